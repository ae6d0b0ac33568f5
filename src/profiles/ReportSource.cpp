/*
 * Builds the hand-over that reports take from a profile. profileOutput copies the title, subject
 * line, interpretation and scale rows, and keeps a painter over its own copy of the profile.
 * profileOutputFor reads the subject and records the report's view in the audit trail. It then
 * picks the syndrome or DSM profile and renders the window picture through that same painter.
 */
#include "profiles/ReportSource.h"
#include "administration/Competence.h"
#include "profiles/ProfileChart.h"
#include "profiles/SubjectProfiles.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Views.h"

#include <QPainter>

namespace vorp::profiles {

ProfileOutput profileOutput(const profiles::Profile &profile, const scoring::ScoringResult &subject,
                            const QString &interpretation) {
  ProfileOutput out;
  out.kind = profile.kind;
  out.title = profiles::profileTitle(profile.kind);
  out.subjectLine = profiles::subjectLine(subject);
  out.interpretation = interpretation;
  out.subject = subject;
  for (const profiles::ScaleLine &l : profile.scales)
    out.scales << ScaleRow{l.code, QString::number(l.raw), l.tText, l.percentileText};
  out.demonstrationNorms = profile.demonstrationNorms;
  // The lambda captures the profile by value, so the painter still draws after the caller's
  // profile is gone. Save and restore hand the painter back in the state the caller left it.
  out.paintPicture = [profile](QPainter &p, const QRectF &target) {
    p.save();
    p.fillRect(target, Qt::white);
    profiles::paintProfileInto(p, profile, target, true);
    p.restore();
  };
  return out;
}

Result<QList<CompetencePart>> competenceParts(store::Connection &c, const QString &code) {
  auto row = administration::competence::load(c, code);
  if (!row)
    return row.failure();
  // A load that succeeds but finds no row falls back to an empty Row.
  return competencePartsOf(row->value_or(store::Row()));
}

QList<CompetencePart> competencePartsOf(const store::Row &activity) {
  QList<CompetencePart> parts;
  for (const auto &s : administration::competence::summary(activity))
    parts << CompetencePart{s.title, s.lines};
  return parts;
}

Result<ProfileOutput> profileOutputFor(const ProgramDir &dir, const QString &code, ProfileKind kind) {
  auto subject = profiles::profileSubject(dir, code);
  if (!subject)
    return subject.failure();
  // The stored interpretation, as the profile window last read it from the record.
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  // What the report shows of the record (the interpretation, the competence answers), read for its
  // view: nobody takes a report away without its entry in the audit trail.
  auto record =
      store::readForView(*conn.value(), store::AuditedAction::ViewReport, code, store::ViewedRecord::Competence);
  if (!record)
    return viewNotRecorded(code, record.status());
  if (auto s = profiles::endViewNow(*conn.value(), store::AuditedAction::ViewReport, code); !s)
    return s.failure();
  // Only ProfileKind::Dsm selects the DSM profile; any other kind gets the syndrome profile.
  const profiles::Profile &profile = kind == ProfileKind::Dsm ? subject->dsm : subject->syndrome;
  ProfileOutput out =
      profileOutput(profile, subject->run.result,
                    store::ViewedRecord::first(record->subjects)
                        .value_or(store::Row())
                        .value(kind == ProfileKind::Dsm ? store::schema::field::DsmInterpretation
                                                        : store::schema::field::SyndromeInterpretation));
  out.competence = competencePartsOf(store::ViewedRecord::first(record->competence).value_or(store::Row()));
  // The window picture at the window's size on a 96 dpi screen (15 twips to the pixel).
  const QSize window = profiles::chartGeometry(kind).window / 15;
  out.picture = QImage(window, QImage::Format_RGB32);
  out.picture.fill(Qt::white);
  QPainter painter(&out.picture);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // The picture uses the painter that printed pages use, aimed at a target of the image's own
  // pixel size. paintProfileInto then scales the twips drawing to fill it.
  out.paintPicture(painter, QRectF(QPointF(0, 0), QSizeF(window)));
  return out;
}

} // namespace vorp::profiles
