#pragma once
// The printed profile: a one-page designed report of the syndrome profile with the clinic header,
// the subject's particulars, the unanswered count, the profile, the stored interpretation and the
// clinic's address and contact lines. Laid out in twips and painted by one function, so the print
// preview, the printer and the PDF show the same page.

#include "base/Result.h"
#include "reports/ProfileHandOver.h"
#include "store/Clinic.h"

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;

namespace vorp::reports {

// The design, in twips: the body section above the page-footer section.
inline constexpr double DataReportWidth = 10727;
inline constexpr double DataReportBodyHeight = 13372;
inline constexpr double DataReportFooterHeight = 1448;

// One element of the page. Boxes are in twips from the top-left corner of the body section.
struct ReportElement {
  enum class Kind { Text, Logo, Profile, Rule, Band };
  Kind kind = Kind::Text;
  QString name;
  QRectF box;
  QString text;         // Text: what is printed
  bool caption = false; // a fixed caption (printed bold)
};

// Every element of the filled page in the order the report fills them after the fixed parts.
// The logo element is present only when the clinic prints its logo and there is one.
QList<ReportElement> dataReportElements(const ProfileOutput &profile, const store::clinic::Header &clinic);

// The clinic header as the reports print it, read from the Theme row and the logo file. A settings
// file that cannot be read is refused with the message the user sees.
Result<store::clinic::Header> readClinic(const ProgramDir &dir);

// The page the printed profile is laid out for (A4 upright, no printer margins: the design places
// itself in the middle of the page).
QPageLayout dataReportLayout();

// Paints the page on a painter in twips whose page is `page` twips large.
void paintDataReport(QPainter &painter, const QSizeF &page, const ProfileOutput &profile,
                     const store::clinic::Header &clinic);

// The page as a PDF (vector text; the profile painted at the PDF's resolution).
Result<QByteArray> dataReportPdf(const ProfileOutput &profile, const store::clinic::Header &clinic);

} // namespace vorp::reports
