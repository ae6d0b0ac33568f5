#include "profiles/ScoreExport.h"
#include "base/SafeFile.h"
#include "profiles/Csv.h"
#include "profiles/Profile.h"
#include "store/Administrations.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Deidentified.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vorp::profiles {
namespace {

// The particulars the export shows, read from each subject's IDE row.
const QStringList &subjectFields() {
  using namespace store::schema::field;
  static const QStringList fields{Code,      FirstName,      LastName, Sex, Age, InformantRelation,
                                  Education, CompletionDate, Informant};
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

namespace {

// What every score export shares: the norm tables, the file written through a buffer, and each
// scale's raw score, T-score and percentile for a line.
class ScoreFile {
public:
  explicit ScoreFile(const QString &path) : m_file(path, FileAccess::OwnerOnly), m_row(m_buffer, true) {}

  Status open(const ProgramDir &dir) {
    auto normsConn = store::Connection::open(dir, store::schema::file::Norms);
    if (!normsConn)
      return normsConn.status();
    auto boys = NormTable::load(*normsConn.value(), store::schema::table::BoysNorms);
    if (!boys)
      return boys.status();
    auto girls = NormTable::load(*normsConn.value(), store::schema::table::GirlsNorms);
    if (!girls)
      return girls.status();
    m_boys = std::move(*boys);
    m_girls = std::move(*girls);
    if (!m_file.open(QIODevice::WriteOnly))
      return Status::failure(QStringLiteral("%1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    m_buffer.reserve(Chunk + 64 * 1024);
    m_buffer += "\xEF\xBB\xBF";
    return Status::success();
  }
  // Every cell goes to a spreadsheet program: names and codes as typed must not become formulas.
  csv::RecordWriter &row() { return m_row; }
  void header(const QStringList &names) {
    for (const QString &h : names)
      m_row.text(h);
    m_row.end();
  }
  // The raw scores, then the T-score and percentile of each scale as the profiles show them (empty
  // where there is none); ends the line, written by `row` (the file's own, or one of a line kept
  // aside).
  void scales(const scoring::ScoringResult &subject) {
    scales(m_row, subject);
    if (m_buffer.size() > Chunk)
      flush();
  }
  void scales(csv::RecordWriter &row, const scoring::ScoringResult &subject) {
    for (const scoring::Scale &sc : scoring::Scales)
      row.number(subject.scores[sc]);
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
  }
  // Lines written elsewhere, whole.
  void append(QByteArrayView lines) {
    m_buffer += lines;
    if (m_buffer.size() > Chunk)
      flush();
  }
  void cancel() { m_file.cancelWriting(); }
  // Every line written out to the temporary file, or why not (then nothing will be kept).
  Status written() {
    flush();
    if (m_writeFailed) {
      m_file.cancelWriting();
      return Status::failure(QStringLiteral("%1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    }
    return Status::success();
  }
  Status commit() {
    if (auto s = written(); !s)
      return s;
    if (!m_file.commit())
      return Status::failure(QStringLiteral("%1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    return Status::success();
  }

private:
  // Written a megabyte at a time from one buffer that keeps its room between writes.
  static constexpr qsizetype Chunk = 1 << 20;
  void flush() {
    if (m_file.write(m_buffer) != m_buffer.size())
      m_writeFailed = true;
    m_buffer.resize(0);
  }
  // A scale's line depends only on the table, the age group, the scale and its raw score, and a
  // register repeats those few combinations thousands of times: each is looked up once.
  static constexpr int MemoRaws = 512;
  const ScaleLine &lineFor(scoring::Sex sex, bool older, const scoring::Scale &scale, int raw) {
    const int tableIndex = sex == scoring::Sex::Boy ? 0 : 1;
    const NormTable &table = tableIndex == 0 ? m_boys : m_girls;
    if (raw < 0 || raw >= MemoRaws)
      return m_beyond = scaleLine(scale, raw, table, older);
    std::optional<ScaleLine> &slot =
        m_memo[((tableIndex * 2 + older) * scoring::ScaleCount + scoring::scaleIndex(scale)) * MemoRaws + raw];
    if (!slot)
      slot = scaleLine(scale, raw, table, older);
    return *slot;
  }

  SafeFile m_file;
  QByteArray m_buffer;
  csv::RecordWriter m_row;
  bool m_writeFailed = false;
  NormTable m_boys, m_girls;
  QList<std::optional<ScaleLine>> m_memo = QList<std::optional<ScaleLine>>(2 * 2 * scoring::ScaleCount * MemoRaws);
  ScaleLine m_beyond; // the line of a raw score too large to keep
};

} // namespace

Result<qint64> exportScores(const ProgramDir &dir, const QString &path, ExportScope scope) {
  auto subjects = store::Connection::open(dir, store::schema::file::Subjects);
  if (!subjects)
    return subjects.failure();
  // The trail says what became of the export: refused, failed on the way, or made.
  const auto recorded = [&](store::AuditOutcome outcome) {
    return store::recordAudit(*subjects.value(), store::AuditedAction::Export, QString(), outcome);
  };
  const auto failedWith = [&](store::AuditOutcome outcome, const Failure &why) {
    (void)recorded(outcome);
    return why;
  };
  if (auto s = store::refuseProgramFile(dir, path); !s)
    return failedWith(store::AuditOutcome::Refused, s.failure());
  ScoreFile file(path);
  if (auto s = file.open(dir); !s)
    return failedWith(store::AuditOutcome::Failed, s.failure());
  file.header(exportHeader(scope));
  csv::RecordWriter &row = file.row();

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
    file.scales(subject);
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
      current.informant = ide.value(store::schema::field::Informant);
      current.relation = ide.value(store::schema::field::InformantRelation);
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
  if (s)
    s = file.written();
  if (!s) {
    file.cancel();
    return failedWith(store::AuditOutcome::Failed, s.failure());
  }
  // The entry goes in once every line is written and before the file takes its name: a file the
  // trail cannot name is not kept.
  if (auto r = recorded(store::AuditOutcome::Done); !r) {
    file.cancel();
    return Failure(
        QStringLiteral("%1 was not written: the audit trail could not record the export: %2").arg(path, r.error()),
        r.failure().kind());
  }
  if (auto c = file.commit(); !c)
    return failedWith(store::AuditOutcome::Failed, c.failure());
  return count;
}

void recordRefusedExport(const ProgramDir &dir) {
  if (auto subjects = store::Connection::open(dir, store::schema::file::Subjects))
    (void)store::recordAudit(*subjects.value(), store::AuditedAction::Export, QString(), store::AuditOutcome::Refused);
}

QStringList deidentifiedHeader() {
  QStringList h{QStringLiteral("pseudonym"), QStringLiteral("sex"), QStringLiteral("age"),
                QStringLiteral("unanswered")};
  const QStringList all = exportHeader();
  // The scores' columns, as the export of every subject names them.
  return h + all.mid(all.indexOf(QStringLiteral("unanswered")) + 1);
}

Result<DeidentifiedExport> exportDeidentifiedScores(const ProgramDir &dir, const QString &path) {
  if (auto s = store::refuseProgramFile(dir, path); !s)
    return s.failure();
  auto subjects = store::Connection::open(dir, store::schema::file::Subjects);
  if (!subjects)
    return subjects.failure();
  ScoreFile file(path);
  if (auto s = file.open(dir); !s)
    return s.failure();
  file.header(deidentifiedHeader());
  // Where each scored field stands in a de-identified row.
  QList<int> at;
  for (const QString &f : scoring::scoredFields())
    at << static_cast<int>(store::deidentifiedAnswerFields().indexOf(f));
  // The lines in the order of their pseudonyms: the register's order would tell who came when.
  std::vector<std::pair<QString, QByteArray>> lines;
  QByteArray line;
  csv::RecordWriter row(line, true);
  scoring::AnswerTexts answers;
  auto read = store::forEachDeidentifiedChild(*subjects.value(), [&](const store::DeidentifiedChild &child) {
    scoring::ScoringResult subject;
    subject.sex = scoring::sexOf(child.sex);
    // A sex the profiles do not read is no sex but free text: left out.
    subject.gender = subject.sex ? child.sex : QString();
    if (child.ageYears)
      subject.ageYears = *child.ageYears;
    for (int i = 0; i < scoring::ScoredFieldCount; ++i)
      answers[i] = at[i] >= 0 ? child.answers[at[i]] : QString();
    subject.scores = scoring::compute(answers);
    subject.unanswered = static_cast<int>(scoring::unansweredItems(answers).size());
    line.resize(0);
    row.text(child.pseudonym).text(subject.gender);
    if (child.ageYears)
      row.number(*child.ageYears);
    else
      row.text({});
    row.number(subject.unanswered);
    file.scales(row, subject);
    lines.emplace_back(child.pseudonym, line);
  });
  if (!read) {
    file.cancel();
    return read.failure();
  }
  std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &kept : lines)
    file.append(kept.second);
  if (auto c = file.commit(); !c)
    return c.failure();
  return DeidentifiedExport{read->children, read->keyKeptIn};
}

} // namespace vorp::profiles
