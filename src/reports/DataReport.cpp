/*
 * Builds and paints the one-page printed profile. dataReportElements turns a ProfileOutput and the
 * clinic header into a flat list of elements placed in twips: first the fixed band, rules and
 * captions, then the filled values, the interpretation, and the optional competence block and
 * notices. paintDataReport fits the design onto the page with page::placeContent and draws each
 * element by its kind; styleOf picks each text style by the element's name. dataReportPdf runs
 * that same painter through page::renderPdf, and readClinic loads the header the page needs.
 */
#include "reports/DataReport.h"
#include "base/Texts.h"
#include "reports/Page.h"
#include "reports/Texts.h"
#include "scoring/Texts.h"

#include <QPainter>
#include <QPainterPath>

namespace vorp::reports {

namespace {

using Kind = ReportElement::Kind;

ReportElement text(const char *name, double l, double top, double w, double h, const QString &value,
                   bool caption = false) {
  return {Kind::Text, QString::fromLatin1(name), QRectF(l, top, w, h), value, caption};
}
// A rule's box has zero height and spans the full design width; only its top edge is drawn, from
// left to right.
ReportElement rule(const char *name, double top) {
  return {Kind::Rule, QString::fromLatin1(name), QRectF(0, top, DataReportWidth, 0), QString(), false};
}

const QColor BandFill(0xee, 0xf2, 0xf7);
const QColor BandEdge(0xb8, 0xc4, 0xd2);
const QColor NoticeColour(0xb0, 0x00, 0x20);

// Default text is 10 points, may shrink to 7, and is bold only for captions. A name matched below
// overrides these defaults, and an element renamed in dataReportElements falls back to the default
// style.
page::TextStyle styleOf(const ReportElement &e) {
  page::TextStyle s;
  s.points = 10;
  s.minPoints = 7;
  s.bold = e.caption;
  if (e.name == QLatin1String("clinicName")) {
    s.points = 18;
    s.minPoints = 11;
    s.bold = true;
    s.align = Qt::AlignCenter;
  } else if (e.name == QLatin1String("title")) {
    s.points = 13;
    s.minPoints = 9;
    s.bold = true;
    s.align = Qt::AlignCenter;
  } else if (e.name == QLatin1String("demoNotice") || e.name == QLatin1String("validityNotice")) {
    s.points = 10;
    s.minPoints = 7;
    s.bold = true;
    s.align = Qt::AlignCenter;
    s.color = NoticeColour;
  } else if (e.name == QLatin1String("interpretation") || e.name == QLatin1String("competence")) {
    s.points = 10;
    s.minPoints = 6.5;
    s.wrap = true;
    s.maxColumns = 2;
    s.align = Qt::AlignRight | Qt::AlignTop;
  } else if (e.name == QLatin1String("address") || e.name == QLatin1String("contacts")) {
    s.points = 9.5;
    s.minPoints = 7;
    s.wrap = true;
    s.align = Qt::AlignRight | Qt::AlignTop;
  }
  return s;
}

// The competence answers on the page: the heading, then a paragraph per part, its answers in a run.
QString competenceText(const QList<CompetencePart> &parts) {
  // No parts give an empty string, which dataReportElements reads as having no competence block.
  if (parts.isEmpty())
    return QString();
  QStringList paragraphs{t(texts::CompetenceHeading)};
  for (const CompetencePart &p : parts)
    paragraphs << p.title + QStringLiteral(": ") + p.lines.join(t(texts::CompetenceJoin));
  return paragraphs.join(QLatin1Char('\n'));
}

} // namespace

QList<ReportElement> dataReportElements(const ProfileOutput &profile, const store::clinic::Header &clinic) {
  const scoring::ScoringResult &s = profile.subject;
  // Footer elements are placed by offset from the bottom of the body, so they sit just under it.
  const double foot = DataReportBodyHeight;
  QList<ReportElement> e;
  // The fixed design: the band behind the header, the two rules and the captions.
  e.append({Kind::Band, QStringLiteral("headerBand"), QRectF(322, 149, 10425, 1740), QString(), false});
  e.append(rule("rule1", 1798));
  e.append(rule("rule2", 1836));
  e.append(text("captionTestDate", 2000, 1908, 1813, 345, t(texts::CaptionTestDate), true));
  e.append(text("captionCode", 8882, 2210, 1575, 330, t(texts::CaptionCode), true));
  e.append(text("captionFirstName", 7249, 2200, 405, 333, t(texts::CaptionFirstName), true));
  e.append(text("captionSurname", 4309, 2200, 1200, 333, t(texts::CaptionSurname), true));
  e.append(text("captionSex", 1763, 2200, 650, 333, t(texts::CaptionSex), true));
  e.append(text("captionAge", 632, 2200, 471, 333, t(texts::CaptionAge), true));
  e.append(text("captionEducation", 9334, 2578, 1176, 333, t(texts::CaptionEducation), true));
  e.append(text("captionCompletedBy", 6315, 2578, 1339, 330, t(texts::CaptionCompletedBy), true));
  e.append(text("captionUnanswered", 1649, 2588, 2280, 330, t(texts::CaptionUnanswered), true));
  e.append(rule("footerRule1", foot + 29));
  e.append(rule("footerRule2", foot + 67));

  // Filled in the report's order.
  if (clinic.printLogo && !clinic.logo.isNull())
    e.append({Kind::Logo, QStringLiteral("logo"), QRectF(114, 149, 1515, 1395), QString(), false});
  e.append({Kind::Profile, QStringLiteral("profile"), QRectF(1013, 3029, 8955, 6615), QString(), false});
  e.append(text("code", 7703, 2200, 1155, 333, s.code));
  e.append(text("firstName", 5601, 2200, 1626, 333, s.firstName));
  e.append(text("surname", 2438, 2200, 1909, 333, s.surname));
  e.append(text("sex", 1261, 2200, 510, 270, s.gender));
  e.append(text("age", 237, 2200, 345, 333, s.age));
  e.append(text("completedBy", 3860, 2578, 2447, 330, s.relation));
  e.append(text("education", 7686, 2578, 1602, 333, s.education));
  e.append(text("testDate", 200, 1908, 1738, 270, s.completionDate));
  e.append(text("unanswered", 1027, 2606, 525, 333, QString::number(s.unanswered)));
  // Filled competence answers take the lower part of the interpretation's room; without them the
  // interpretation keeps all of it.
  const QString competence = competenceText(profile.competence);
  // With competence answers, the interpretation keeps 2160 of the 3540 twips. The competence block
  // starts 60 twips lower and gets 3540 - 2160 - 60 = 1320, so both blocks end at 9832 + 3540.
  const double interpretationHeight = competence.isEmpty() ? 3540 : 2160;
  e.append(text("interpretation", 320, 9832, 10395, interpretationHeight, profile.interpretation));
  e.append(text("clinicName", 1819, 262, 8853, 555, clinic.name));
  e.append(text("title", 1638, 1013, 9012, 435, profile.title));
  e.append(text("address", 5448, foot + 103, 5146, 1343, clinic.address));
  e.append(text("contacts", 29, foot + 103, 5302, 1343, clinic.contactBlock));
  // Our addition: the page says plainly when its T-scores come from the demonstration norms. It
  // sits between the title and the rules, where the design leaves room.
  if (profile.demonstrationNorms)
    e.append(text("demoNotice", 322, 1455, 10425, 330, t(texts::DemoNormsNotice)));
  if (!competence.isEmpty())
    e.append(
        text("competence", 320, 9832 + interpretationHeight + 60, 10395, 3540 - interpretationHeight - 60, competence));
  // And when too many items are unanswered or invalid, under the profile they make unreliable.
  if (s.tooManyUnanswered())
    e.append(text("validityNotice", 322, 9644, 10425, 188, t(scoring::texts::TooManyUnanswered)));
  return e;
}

Result<store::clinic::Header> readClinic(const ProgramDir &dir) {
  // Only the Theme row read is checked here, so that its error becomes the user's message;
  // otherwise the result of store::clinic::load is returned as it stands.
  if (auto row = store::clinic::readThemeRow(dir); !row)
    return Result<store::clinic::Header>::failure(t(texts::ClinicReadFailed).arg(row.error()));
  return store::clinic::load(dir);
}

// A4 upright in twips, as the header says: 11906 by 16838.
QPageLayout dataReportLayout() { return page::layoutOf(11906, 16838); }

void paintDataReport(QPainter &painter, const QSizeF &pageSize, const ProfileOutput &profile,
                     const store::clinic::Header &clinic) {
  // save and restore undo whatever placeContent sets on the painter, so the caller gets the
  // painter back unchanged.
  painter.save();
  // The content size is the body plus the footer, so the whole design is fitted to the page at
  // once.
  page::placeContent(painter, pageSize, QSizeF(DataReportWidth, DataReportBodyHeight + DataReportFooterHeight));
  // The rule pen is 15 twips wide with flat caps, so each rule ends exactly at the design's edges.
  QPen rulePen(Qt::black, 15);
  rulePen.setCapStyle(Qt::FlatCap);
  // Elements are drawn in list order, so the header band, which comes first, sits behind the
  // header text.
  for (const ReportElement &e : dataReportElements(profile, clinic)) {
    switch (e.kind) {
    case Kind::Band: {
      QPainterPath band;
      band.addRoundedRect(e.box, 120, 120);
      painter.fillPath(band, BandFill);
      painter.strokePath(band, QPen(BandEdge, 12));
      break;
    }
    case Kind::Rule:
      painter.setPen(rulePen);
      painter.drawLine(e.box.topLeft(), e.box.topRight());
      break;
    case Kind::Logo:
      page::drawImage(painter, e.box, clinic.logo);
      break;
    case Kind::Profile:
      page::drawProfile(painter, e.box, profile);
      break;
    case Kind::Text:
      page::drawText(painter, e.box, e.text, styleOf(e));
      break;
    }
  }
  painter.restore();
}

Result<QByteArray> dataReportPdf(const ProfileOutput &profile, const store::clinic::Header &clinic) {
  // The PDF uses the same paintDataReport as the preview and the printer, with the profile's title
  // as the document title.
  return page::renderPdf(dataReportLayout(), profile.title,
                         [&](QPainter &p, const QSizeF &pageSize) { paintDataReport(p, pageSize, profile, clinic); });
}

} // namespace vorp::reports
