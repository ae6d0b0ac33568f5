#pragma once
// The template report: a profile page laid out by a template file beside the program, "VORP.fr3",
// whose named objects the program fills.
//
// Template format (our own; UTF-8 XML; every measure in twips, 1440 to the inch):
//
//   <vorp-report version="1">
//     <page width="11906" height="16838" left="567" top="567" right="567" bottom="567"/>
//     <picture name="Picture1" left="0" top="2400" width="10772" height="7500" frame="all"/>
//     <memo name="Memo3" left="0" top="1850" width="10772" height="450" size="10" bold="1"
//           background="#f2f2f2" frame="all">fixed text, replaced when the program fills the memo</memo>
//   </vorp-report>
//
// <page>: the paper size (width, height) and its margins (left, top, right, bottom). Objects are
//   placed from the top-left corner inside the margins. Required; all six values.
// <picture> and <memo>: one object each; drawn in file order, so later objects lie on top.
//   name             required, unique; the program fills objects by name
//   left top width height   required, not negative
//   frame            "none" (default), "all", or sides joined by commas: "left,top,right,bottom"
//   frame-color      "#rrggbb" (default black); frame-width in twips (default 15)
//   background       "#rrggbb" or "none" (default)
// <memo> only:
//   font             a font family (default: the program's Persian font)
//   size             points (default 10); min-size: the memo shrinks down to it to fit its text
//   bold             "0" or "1"
//   align            "right" (default), "left", "center"; valign: "top" (default), "center", "bottom"
//   direction        "rtl" (default) or "ltr"
//   wrap             "1" (default) breaks long lines at word ends, "0" keeps each line whole
//   columns          a long text may be set in up to this many columns (default 1)
//   color            the text colour (default black)
//   The element's text is the memo's fixed text.
//
// Objects the program fills, in this order: "Picture1" the profile (painted at the printer's
// resolution), "Picture2" the clinic logo (VORPpic.jpg; left empty when there is none), "Picture4"
// looked up only, "Memo25" the clinic address, "Memo3" the subject line, "Memo1" takes the window
// background colour when there is no interpretation, "Memo4" the stored interpretation, "Memo5" the
// clinic's contact lines, "Memo6" the clinic address, "Memo11" looked up only. Every one of them
// must be in the template. An optional memo "DemoNotice" receives the demonstration-norms notice,
// and an optional memo "ValidityNotice" the warning that too many items are unanswered or invalid;
// a notice whose memo is missing is printed across the top margin.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "reports/Page.h"
#include "reports/ProfileHandOver.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace vorp::reports {

inline constexpr auto TemplateFileName = "VORP.fr3";
// The window background colour of the standard desktop schemes: a fixed white, so the page prints
// the same on every machine whatever colour scheme the screen uses.
inline const QColor WindowBackground = QColor(Qt::white);

struct TemplateObject {
  enum class Kind { Picture, Memo };
  enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };
  Kind kind = Kind::Memo;
  QString name;
  QRectF box;
  int frameSides = 0;
  QColor frameColor = Qt::black;
  double frameWidth = 15;
  QColor background; // invalid: none
  // Memo
  QString text;
  QString fontFamily; // empty: the program's font
  page::TextStyle style;
  // Picture
  QImage image;
  bool profile = false; // paints the profile itself rather than `image`
};

struct ReportTemplate {
  QSizeF page;
  QMarginsF margins;
  QList<TemplateObject> objects;
  TemplateObject *find(const QString &name);
  const TemplateObject *find(const QString &name) const;
  QPageLayout layout() const;
};

// Reads a template; a broken one is refused with what is wrong and where (line and column).
Result<ReportTemplate> parseTemplate(const QByteArray &xml);

// The default template shipped with the program.
QByteArray defaultTemplate();
QString templatePath(const ProgramDir &dir);
// Writes the default template into the program directory when there is none there.
Status ensureDefaultTemplate(const ProgramDir &dir);
// Reads the template file. Failures are the messages the user sees, naming the file.
Result<ReportTemplate> loadTemplate(const QString &path);

struct TemplateData {
  const ProfileOutput *profile = nullptr; // the chart, subject line and stored interpretation
  QImage logo;                            // null when VORPpic.jpg is missing or unreadable
  QString address;
  QString contactLines;
};
// Fills the template's objects by name, in the report's order; a missing object is refused with a
// message naming it.
Result<ReportTemplate> fillTemplate(ReportTemplate report, const TemplateData &data);

// Paints the filled template on a painter in twips whose page is `page` twips large.
void paintTemplate(QPainter &painter, const QSizeF &page, const ReportTemplate &report, const ProfileOutput *profile);

// Everything at once for a program directory: template (the default written when missing), data
// from the Theme row and the logo file, filled. Failures are the messages the user sees.
Result<ReportTemplate> prepareTemplateReport(const ProgramDir &dir, const ProfileOutput &profile);
Result<QByteArray> templateReportPdf(const ReportTemplate &report, const ProfileOutput &profile);

} // namespace vorp::reports
