#pragma once
// Reading a whole form from its photos or scans, in any order: each picture is one page; the pages
// must be of one form; a page photographed twice is read twice and must agree. The result says
// which pages were found and which are missing, what each item reads, and what went wrong with
// which picture. Nothing is stored here.

#include "paperform/PageReader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vorp::paperform {

struct Picture {
  QString name; // names the picture in messages (its file name)
  QByteArray bytes;
};

struct PictureProblem {
  QString name;
  QString message; // names the picture and says why
};

struct FormReading {
  QString formId;
  QList<int> pagesFound;
  QList<int> pagesMissing;
  QList<ItemReading> answers; // every item of the form, in form order
  QList<WriteInReading> writeIns;
  QList<PictureProblem> problems; // pictures that held no page of this form
  QList<PageReading> pages;       // as read, one per page found
  bool complete() const { return !formId.isEmpty() && pagesMissing.isEmpty(); }
};

FormReading readForm(const QList<Picture> &pictures);

// {"formId", "code", "pagesFound", "pagesMissing", "answers": [{"item", "state", "value" | "why"}],
//  "writeIns": [{"item", "written"}]}; `code` is the child's code the register gives the form id.
QJsonObject toJson(const FormReading &reading, const QString &code = QString());

} // namespace vorp::paperform
