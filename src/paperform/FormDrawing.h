#pragma once
// The printable paper answer form: A4, right to left, in Persian, two columns of items per page,
// three empty boxes per item under the heads ۰ ۱ ۲, markers on every page and a QR code with the
// form's id, page and layout version. One drawing function paints the PDF, the pictures the tests
// and the reader use, and records the layout as it paints.

#include "base/Result.h"
#include "paperform/FormId.h"
#include "paperform/FormLayout.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;

namespace vorp::paperform {

struct FormContent {
  QString childName;
  QString code;
  QString formId; // 16 hex digits (newFormId())
  // The register's question texts, item 1 first (113 entries; item 56's entry is not used, its
  // stem and parts are fixed). Missing entries print as the bare number.
  QStringList questions;
  int layoutVersion = LayoutVersion; // what the QR code says (another only to test the refusal)
};

// How many pages the form has.
int pageCount();

// Paints page `page` (1-based) with the painter in points from the page's top-left corner, and
// returns where everything went. A null painter only records the layout.
PageLayout paintPage(QPainter *painter, const FormContent &content, int page);

// The whole layout, as the PDF is painted.
FormLayout formLayout(const FormContent &content);
// The layout of a version's pages whatever the content: what the reader measures against.
const FormLayout &readingLayout();

// Writes the form as a PDF (replacing `path` only once complete).
Status writePdf(const FormContent &content, const QString &path);

// One page painted into a white grey-scale picture at `dpi` (the tests' photographs start here).
QImage renderPage(const FormContent &content, int page, double dpi);

} // namespace vorp::paperform
