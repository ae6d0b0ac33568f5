#include "profiles/ReportSource.h"
#include "administration/Competence.h"
#include "profiles/ProfileChart.h"
#include "profiles/SubjectProfiles.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Schema.h"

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
  if (auto s = profiles::recordViewNow(*conn.value(), store::AuditedAction::ViewReport, code); !s)
    return s.failure();
  auto ide = store::firstByCode(*conn.value(), store::schema::table::Subject, code);
  if (!ide)
    return ide.failure();
  auto competence = competenceParts(*conn.value(), code);
  if (!competence)
    return competence.failure();
  const profiles::Profile &profile = kind == ProfileKind::Dsm ? subject->dsm : subject->syndrome;
  ProfileOutput out =
      profileOutput(profile, subject->run.result,
                    ide->value_or(store::Row())
                        .value(kind == ProfileKind::Dsm ? store::schema::field::DsmInterpretation
                                                        : store::schema::field::SyndromeInterpretation));
  out.competence = *competence;
  // The window picture at the window's size on a 96 dpi screen (15 twips to the pixel).
  const QSize window = profiles::chartGeometry(kind).window / 15;
  out.picture = QImage(window, QImage::Format_RGB32);
  out.picture.fill(Qt::white);
  QPainter painter(&out.picture);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  out.paintPicture(painter, QRectF(QPointF(0, 0), QSizeF(window)));
  return out;
}

} // namespace vorp::profiles
