#include "profiles/ScoreExport.h"
#include "profiles/Csv.h"
#include "profiles/Profile.h"
#include "base/SafeFile.h"
#include "store/Administrations.h"
#include "store/ProgramFiles.h"
#include "store/Database.h"
#include "store/Audit.h"
#include "store/Schema.h"

#include <optional>

namespace vorp::profiles {
namespace {

// The particulars the export shows, read from each subject's IDE row.
const QStringList &subjectFields() {
  using namespace schema::field;
  static const QStringList fields{Code, FName, LName, Jens, Sen, Nesbat, Tahsil, DateTakmil, Takmilkonandeh};
  return fields;
}

} // namespace

QStringList exportHeader(ExportScope scope) {
  QStringList h{QStringLiteral("code")};
  if (scope == ExportScope::AllAdministrations)
    h << QStringLiteral("administration") << QStringLiteral("informant") << QStringLiteral("relation")
      << QStringLiteral("entry");
  h << QStringLiteral("firstName") << QStringLiteral("lastName") << QStringLiteral("sex") << QStringLiteral("age")
    << QStringLiteral("date") << QStringLiteral("unanswered");
  for (const scoring::Scale &s : scoring::Scales)
    h << QLatin1String(s.code);
  for (const scoring::Scale &s : scoring::Scales)
    h << QLatin1String(s.code) + QStringLiteral("_t") << QLatin1String(s.code) + QStringLiteral("_percentile");
  return h;
}

Result<qint64> exportScores(const ProgramDir &dir, const QString &path, ExportScope scope) {
  using R = Result<qint64>;
  if (auto s = store::refuseProgramFile(dir, path); !s)
    return s.failure();
  auto subjects = store::Connection::open(dir, schema::file::Subjects);
  if (!subjects)
    return subjects.failure();
  if (auto s = store::recordAudit(*subjects.value(), store::AuditedAction::Export); !s)
    return s.failure();
  auto normsConn = store::Connection::open(dir, schema::file::Norms);
  if (!normsConn)
    return normsConn.failure();
  auto boys = NormTable::load(*normsConn.value(), schema::table::BoysNorms);
  if (!boys)
    return boys.failure();
  auto girls = NormTable::load(*normsConn.value(), schema::table::GirlsNorms);
  if (!girls)
    return girls.failure();

  SafeFile file(path, FileAccess::OwnerOnly);
  if (!file.open(QIODevice::WriteOnly))
    return R::failure(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  // Written a megabyte at a time from one buffer that keeps its room between writes.
  constexpr qsizetype Chunk = 1 << 20;
  QByteArray buffer;
  buffer.reserve(Chunk + 64 * 1024);
  buffer += "\xEF\xBB\xBF";
  // Every cell goes to a spreadsheet program: names and codes as typed must not become formulas.
  csv::RecordWriter row(buffer, true);
  for (const QString &h : exportHeader(scope))
    row.text(h);
  row.end();
  bool writeFailed = false;
  auto flush = [&] {
    if (file.write(buffer) != buffer.size())
      writeFailed = true;
    buffer.resize(0);
  };

  // A scale's line depends only on the table, the age group, the scale and its raw score, and a
  // register repeats those few combinations thousands of times: each is looked up once.
  constexpr int MemoRaws = 512;
  QList<std::optional<ScaleLine>> memo(2 * 2 * scoring::ScaleCount * MemoRaws);
  ScaleLine beyond; // the line of a raw score too large to keep
  auto lineFor = [&](scoring::Sex sex, bool older, const scoring::Scale &scale, int raw) -> const ScaleLine & {
    const int tableIndex = sex == scoring::Sex::Boy ? 0 : 1;
    const NormTable &table = tableIndex == 0 ? boys.value() : girls.value();
    if (raw < 0 || raw >= MemoRaws)
      return beyond = scaleLine(scale, raw, table, older);
    std::optional<ScaleLine> &slot =
        memo[((tableIndex * 2 + older) * scoring::ScaleCount + scoring::scaleIndex(scale)) * MemoRaws + raw];
    if (!slot)
      slot = scaleLine(scale, raw, table, older);
    return *slot;
  };

  const bool every = scope == ExportScope::AllAdministrations;
  QHash<QString, store::LatestOfCode> latest;
  if (every) {
    auto l = store::latestOfEveryCode(*subjects.value());
    if (!l)
      return l.failure();
    latest = std::move(*l);
  }
  // One line: the subject, the administration it is (with every administration), the scores.
  qint64 count = 0;
  auto writeLine = [&](const scoring::ScoringResult &subject, const store::AdministrationRecord *a) {
    row.text(subject.code);
    if (every)
      row.number(a->id).text(a->informant).text(a->relation).text(store::entryName(a->entry));
    row.text(subject.firstName).text(subject.surname).text(subject.gender).text(subject.age);
    row.text(subject.completionDate).number(subject.unanswered);
    for (const scoring::Scale &sc : scoring::Scales)
      row.number(subject.scores[sc]);
    // T-score and percentile of each scale, as the profiles show them; empty where there is none.
    const bool profiled = problemOf(subject) == ProfileProblem::None;
    const bool older = profiled && twelveOrOver(*subject.ageYears);
    for (const scoring::Scale &sc : scoring::Scales) {
      if (!profiled) {
        row.text({}).text({});
        continue;
      }
      const ScaleLine &l = lineFor(*subject.sex, older, sc, subject.scores[sc]);
      row.text(l.hasNorm ? l.tText : QString()).text(l.hasNorm ? l.percentileText : QString());
    }
    row.end();
    if (buffer.size() > Chunk)
      flush();
    ++count;
  };

  const QStringList &fields = subjectFields();
  store::Row ide;
  scoring::AnswerTexts answers;
  store::AdministrationRecord current;
  current.latest = true;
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
    if (every) {
      const store::LatestOfCode l = latest.value(subject.code);
      current.id = l.id;
      current.entry = l.entry;
      current.informant = ide.value(schema::field::Takmilkonandeh);
      current.relation = ide.value(schema::field::Nesbat);
    }
    writeLine(subject, &current);
  });
  // The earlier administrations follow the latest ones, in the order they were set aside.
  if (s && every)
    s = store::forEachEarlierAdministration(*subjects.value(), [&](const store::AdministrationRecord &a) {
      scoring::ScoringResult subject = scoring::particulars(a.subject);
      const scoring::AnswerTexts texts = scoring::answerTexts(a.answers);
      subject.scores = scoring::compute(texts);
      subject.unanswered = static_cast<int>(scoring::unansweredItems(texts).size());
      writeLine(subject, &a);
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
