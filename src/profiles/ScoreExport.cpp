#include "profiles/ScoreExport.h"
#include "profiles/Csv.h"
#include "profiles/Profile.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QSaveFile>
#include <optional>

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

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return R::failure(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
  // Written a megabyte at a time from one buffer that keeps its room between writes.
  constexpr qsizetype Chunk = 1 << 20;
  QByteArray buffer;
  buffer.reserve(Chunk + 64 * 1024);
  buffer += "\xEF\xBB\xBF";
  // Every cell goes to a spreadsheet program: names and codes as typed must not become formulas.
  csv::RecordWriter row(buffer, true);
  for (const QString &h : exportHeader())
    row.text(h);
  row.end();
  bool writeFailed = false;
  auto flush = [&] {
    if (file.write(buffer) != buffer.size())
      writeFailed = true;
    buffer.resize(0);
  };

  const QStringList codes(schema::ScaleCodes.begin(), schema::ScaleCodes.end());
  // Where each exported scale stands in the two profiles (profile, line), found once.
  const ProfileKind kinds[2] = {ProfileKind::Syndrome, ProfileKind::Dsm};
  QList<std::pair<int, qsizetype>> lineOf;
  for (const QString &c : codes) {
    std::pair<int, qsizetype> at{0, -1};
    for (int k = 0; k < 2 && at.second < 0; ++k)
      if (const qsizetype i = profileCodes(kinds[k]).indexOf(c); i >= 0)
        at = {k, i};
    lineOf << at;
  }
  // A scale's line depends only on the table, the age group, the scale and its raw score, and a
  // register repeats those few combinations thousands of times: each is looked up once.
  constexpr int MemoRaws = 512;
  QList<std::optional<ScaleLine>> memo(2 * 2 * codes.size() * MemoRaws);
  ScaleLine beyond; // the line of a raw score too large to keep
  auto lineFor = [&](int tableIndex, bool older, qsizetype k, int raw) -> const ScaleLine & {
    const auto &[kind, i] = lineOf[k];
    const NormTable &table = tableIndex == 0 ? boys.value() : girls.value();
    if (raw < 0 || raw >= MemoRaws)
      return beyond = scaleLine(profileCodes(kinds[kind])[i], raw, table, older);
    std::optional<ScaleLine> &slot = memo[((tableIndex * 2 + older) * codes.size() + k) * MemoRaws + raw];
    if (!slot)
      slot = scaleLine(profileCodes(kinds[kind])[i], raw, table, older);
    return *slot;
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

    row.text(subject.code).text(subject.firstName).text(subject.surname).text(subject.gender).text(subject.age);
    row.text(subject.completionDate).number(subject.unanswered);
    // The raw scores as the profiles show them (the composites summed from the syndrome scores).
    const QList<int> raws[2] = {profileRaws(kinds[0], subject.scores), profileRaws(kinds[1], subject.scores)};
    for (qsizetype k = 0; k < codes.size(); ++k) {
      const auto &[kind, i] = lineOf[k];
      row.number(i >= 0 ? raws[kind][i] : subject.scores.byCode(codes[k]));
    }
    // T-score and percentile of each scale, as the profiles show them; empty where there is none.
    const auto table = normTableFor(subject.gender);
    const auto older = twelveOrOverFor(subject.age);
    const bool profiled = table && older;
    const int tableIndex = profiled && *table == QLatin1String(schema::table::GirlsNorms) ? 1 : 0;
    for (qsizetype k = 0; k < codes.size(); ++k) {
      const auto &[kind, i] = lineOf[k];
      if (!profiled || i < 0) {
        row.text({}).text({});
        continue;
      }
      const ScaleLine &l = lineFor(tableIndex, *older, k, raws[kind][i]);
      row.text(l.hasNorm ? l.tText : QString()).text(l.hasNorm ? l.percentileText : QString());
    }
    row.end();
    if (buffer.size() > Chunk)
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
