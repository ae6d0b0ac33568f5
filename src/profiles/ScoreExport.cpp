#include "profiles/ScoreExport.h"
#include "profiles/Csv.h"
#include "profiles/Profile.h"
#include "base/SafeFile.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace vorp::profiles {
namespace {

// The particulars the export shows, read from each subject's IDE row.
const QStringList &subjectFields() {
  using namespace schema::field;
  static const QStringList fields{Code, FName, LName, Jens, Sen, Nesbat, Tahsil, DateTakmil};
  return fields;
}

} // namespace

QStringList exportHeader() {
  QStringList h{QStringLiteral("code"),      QStringLiteral("firstName"), QStringLiteral("lastName"),
                QStringLiteral("sex"),       QStringLiteral("age"),       QStringLiteral("date"),
                QStringLiteral("unanswered")};
  for (const scoring::Scale &s : scoring::Scales)
    h << QLatin1String(s.code);
  for (const scoring::Scale &s : scoring::Scales)
    h << QLatin1String(s.code) + QStringLiteral("_t") << QLatin1String(s.code) + QStringLiteral("_percentile");
  return h;
}

Result<qint64> exportScores(const ProgramDir &dir, const QString &path) {
  using R = Result<qint64>;
  auto subjects = store::Connection::open(dir, schema::file::Subjects);
  if (!subjects)
    return subjects.failure();
  auto normsConn = store::Connection::open(dir, schema::file::Norms);
  if (!normsConn)
    return normsConn.failure();
  auto boys = NormTable::load(*normsConn.value(), schema::table::BoysNorms);
  if (!boys)
    return boys.failure();
  auto girls = NormTable::load(*normsConn.value(), schema::table::GirlsNorms);
  if (!girls)
    return girls.failure();

  SafeFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return R::failure(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  QByteArray buffer("\xEF\xBB\xBF");
  buffer += csv::record(exportHeader()).toUtf8();
  bool writeFailed = false;
  auto flush = [&] {
    if (file.write(buffer) != buffer.size())
      writeFailed = true;
    buffer.clear();
  };

  qint64 count = 0;
  const QStringList &fields = subjectFields();
  store::Row ide;
  scoring::AnswerTexts answers;
  // A subject's answers are its first Answer row, as in the scoring window; read in the same pass
  // as its particulars, one subject at a time, so that no register of many thousands is ever held.
  auto s = store::forEachSubject(*subjects.value(), fields, scoring::scoredFields(), [&](const store::SubjectView &v) {
    for (int i = 0; i < fields.size(); ++i)
      ide[fields[i]] = v.subject(i).toString();
    for (int i = 0; i < scoring::ScoredFieldCount; ++i)
      answers[i] = v.answer(i);
    scoring::ScoringResult subject = scoring::particulars(ide);
    subject.scores = scoring::compute(answers);
    subject.unanswered = static_cast<int>(scoring::unansweredItems(answers).size());

    QStringList cells{subject.code,   subject.firstName,      subject.surname,
                      subject.gender, subject.age,            subject.completionDate,
                      QString::number(subject.unanswered)};
    for (const scoring::Scale &sc : scoring::Scales)
      cells << QString::number(subject.scores[sc]);
    // T-score and percentile by scale code; empty where there is none.
    QHash<QString, const ScaleLine *> lines;
    Profile profiles[2];
    if (problemOf(subject) == ProfileProblem::None) {
      const NormTable &table = *subject.sex == scoring::Sex::Boy ? boys.value() : girls.value();
      const bool older = twelveOrOver(*subject.ageYears);
      profiles[0] = buildProfile(ProfileKind::Syndrome, subject.scores, table, older);
      profiles[1] = buildProfile(ProfileKind::Dsm, subject.scores, table, older);
      for (const Profile &p : profiles)
        for (const ScaleLine &l : p.scales)
          if (l.hasNorm)
            lines.insert(l.code, &l);
    }
    for (const scoring::Scale &sc : scoring::Scales) {
      const ScaleLine *l = lines.value(QLatin1String(sc.code));
      cells << (l ? l->tText : QString()) << (l ? l->percentileText : QString());
    }
    buffer += csv::record(cells).toUtf8();
    if (buffer.size() > (1 << 20))
      flush();
    ++count;
  });
  if (!s) {
    file.cancelWriting();
    return s.failure();
  }
  flush();
  if (writeFailed) {
    file.cancelWriting();
    return R::failure(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  }
  if (!file.commit())
    return R::failure(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  return count;
}

} // namespace vorp::profiles
