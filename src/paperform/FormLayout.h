#pragma once
// Where everything sits on the paper answer form, in PDF points from each page's top-left corner.
// The layout is recorded while the form is painted (see FormDrawing.h), so the printed page and
// the positions the reader looks at cannot part. It depends only on the layout version, never on
// the child or the question texts: the reader rebuilds it from the version in the QR code.

#include "store/Schema.h"

#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>

namespace vorp::paperform {

// The version of the drawing a form was printed with; a page of another version is refused.
inline constexpr int LayoutVersion = 1;

// A4 in points.
inline constexpr double PageWidthPt = 595.2756;
inline constexpr double PageHeightPt = 841.8898;
inline constexpr double PointsPerMm = 72.0 / 25.4;

struct BoxPlace {
  QString item;  // the answer's field name: "1".."113", "56" for 56a, "56b".."56g"
  int value = 0; // 0, 1 or 2
  QRectF rect;
};

struct WriteInPlace {
  QString item; // "56dT", "113T"
  QRectF rect;  // the inside of the frame
};

struct PageLayout {
  int page = 1;
  QList<QRectF> markers;
  QRectF code;           // the QR symbol without its quiet zone
  QList<BoxPlace> boxes; // by item, value 0, 1, 2 in turn
  QList<WriteInPlace> writeIns;
};

struct FormLayout {
  QString formId;
  int version = LayoutVersion;
  QList<PageLayout> pages;
};

// {"formId", "pages": [{"page", "widthPt", "heightPt", "markers", "code", "boxes", "writeIns"}]}.
QJsonObject toJson(const FormLayout &layout);

// Every answer field the form asks for, in form order ("1".."55", "56", "56b".."56g", "57".."113").
QStringList answerItems();
// The write-in areas: the description of 56d (the Answer field that holds it) and the text of
// item 113, which the register has no field for.
inline constexpr auto WriteIn56d = store::schema::field::Item56Description;
inline constexpr auto WriteIn113 = "113T";

} // namespace vorp::paperform
