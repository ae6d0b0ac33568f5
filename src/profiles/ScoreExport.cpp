#include "profiles/ScoreExport.h"
#include "profiles/Csv.h"
#include "profiles/Profile.h"
#include "base/SafeFile.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace vorp::profiles {
namespace {

// Reads a table row by row in register order without holding it all: a register of many thousands
// of subjects with 124 answer fields each would not fit comfortably in memory.
Status streamRows(store::Connection &c, const char *table, const std::function<void(const store::Row &)> &fn) {
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"")
                  .arg(QLatin1String(table), QLatin1String(schema::field::ID))))
    return Status::failure(QStringLiteral("%1 cannot be read: %2").arg(QLatin1String(table), q.lastError().text()));
  const QSqlRecord rec = q.record();
  QStringList names;
  for (int i = 0; i < rec.count(); ++i)
    names << rec.fieldName(i);
  store::Row row;
  while (q.next()) {
    for (int i = 0; i < names.size(); ++i) {
      const QVariant v = q.value(i);
      row[names[i]] = v.isNull() ? QString() : v.toString();
    }
    fn(row);
  }
  if (q.lastError().isValid())
    return Status::failure(QStringLiteral("%1 cannot be read: %2").arg(QLatin1String(table), q.lastError().text()));
  return Status::success();
}

struct AnswerSummary {
  scoring::Scores scores;
  int unanswered = 0;
};

} // namespace

QStringList exportHeader() {
  QStringList h{QStringLiteral("code"),      QStringLiteral("firstName"), QStringLiteral("lastName"),
                QStringLiteral("sex"),       QStringLiteral("age"),       QStringLiteral("date"),
                QStringLiteral("unanswered")};
  for (auto code : schema::ScaleCodes)
    h << QLatin1String(code);
  for (auto code : schema::ScaleCodes)
    h << QLatin1String(code) + QStringLiteral("_t") << QLatin1String(code) + QStringLiteral("_percentile");
  return h;
}

Result<qint64> exportScores(const ProgramDir &dir, const QString &path) {
  using R = Result<qint64>;
  auto subjects = store::Connection::open(dir, schema::file::Subjects);
  if (!subjects)
    return subjects.status();
  auto normsConn = store::Connection::open(dir, schema::file::Norms);
  if (!normsConn)
    return normsConn.status();
  auto boys = NormTable::load(*normsConn.value(), schema::table::BoysNorms);
  if (!boys)
    return boys.status();
  auto girls = NormTable::load(*normsConn.value(), schema::table::GirlsNorms);
  if (!girls)
    return girls.status();

  // A subject's answers are its first Answer row, as in the scoring window.
  QHash<QString, AnswerSummary> answers;
  const QString codeField = QLatin1String(schema::field::Code);
  if (auto s = streamRows(*subjects.value(), schema::table::Answer,
                          [&](const store::Row &r) {
                            const QString code = r.value(codeField);
                            if (answers.contains(code))
                              return;
                            answers.insert(code, {scoring::compute(r),
                                                  static_cast<int>(scoring::unansweredItems(r).size())});
                          });
      !s)
    return s;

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

  const QStringList codes(schema::ScaleCodes.begin(), schema::ScaleCodes.end());
  qint64 count = 0;
  const AnswerSummary noAnswers{{}, 112};
  auto s = streamRows(*subjects.value(), schema::table::IDE, [&](const store::Row &ide) {
    scoring::ScoringResult subject = scoring::particulars(ide);
    const AnswerSummary a = answers.value(subject.code, noAnswers);
    subject.scores = a.scores;
    subject.unanswered = a.unanswered;

    QStringList cells{subject.code,   subject.firstName,      subject.surname,
                      subject.gender, subject.age,            subject.completionDate,
                      QString::number(subject.unanswered)};
    for (const QString &c : codes)
      cells << QString::number(subject.scores.byCode(c));
    // T-score and percentile by scale code; empty where there is none.
    QHash<QString, const ScaleLine *> lines;
    Profile profiles[2];
    if (problemOf(subject) == ProfileProblem::None) {
      const NormTable &table = *normTableFor(subject.gender) == QLatin1String(schema::table::BoysNorms)
                                   ? boys.value()
                                   : girls.value();
      const bool older = *twelveOrOverFor(subject.age);
      profiles[0] = buildProfile(ProfileKind::Syndrome, subject.scores, table, older);
      profiles[1] = buildProfile(ProfileKind::Dsm, subject.scores, table, older);
      for (const Profile &p : profiles)
        for (const ScaleLine &l : p.scales)
          if (l.hasNorm)
            lines.insert(l.code, &l);
    }
    for (const QString &c : codes) {
      const ScaleLine *l = lines.value(c);
      cells << (l ? l->tText : QString()) << (l ? l->percentileText : QString());
    }
    buffer += csv::record(cells).toUtf8();
    if (buffer.size() > (1 << 20))
      flush();
    ++count;
  });
  if (!s) {
    file.cancelWriting();
    return s;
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
