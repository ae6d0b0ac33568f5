#include "profiles/NormsImport.h"
#include "profiles/Change.h"
#include "profiles/Csv.h"
#include "store/Audit.h"
#include "store/FolderLock.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace vorp::profiles {
namespace {

// A norm table has one row per raw score (a few dozen, a few hundred at the very most) of 65 short
// numbers: some tens of kilobytes. Four megabytes leaves room for any padding, quoting or habit of
// the spreadsheet that wrote it, and keeps a wrong file (a register export, a picture, a disk image)
// from being read into memory.
constexpr qint64 MaxNormFileBytes = 4 * 1024 * 1024;

// The codes the lookup can ask for: a raw score written as a plain whole number ("0", "7", "64";
// never "07", "7.0", "-1" or "7e0"). No scale of 113 items reaches 999.
constexpr int MaxCode = 999;
// T-scores have a mean of 50 and a standard deviation of 10; published tables run from about 20 to
// 100, and a clinic's own table may go a little higher at the top (the chart draws those points
// above its frame). A number outside 0..120 is a typing or export error, not a T-score.
constexpr int MaxTScore = 120;

enum class ColumnKind { Code, TScore, Percentile };

QHash<QString, ColumnKind> columnKinds() {
  QHash<QString, ColumnKind> kinds{{QLatin1String(store::schema::field::NormCode), ColumnKind::Code}};
  for (auto code : store::schema::ScaleCodes)
    for (bool older : {false, true}) {
      const auto cols = store::schema::normColumns(QLatin1String(code), older);
      kinds.insert(cols.tScore, ColumnKind::TScore);
      kinds.insert(cols.percentile, ColumnKind::Percentile);
    }
  return kinds;
}

bool allDigits(QStringView s) {
  for (QChar c : s)
    if (c.unicode() < '0' || c.unicode() > '9')
      return false;
  return !s.isEmpty();
}

// The code as the lookup writes it, or nothing.
std::optional<int> codeOf(QStringView text) {
  if (!allDigits(text) || text.size() > 3 || (text.size() > 1 && text.front() == QLatin1Char('0')))
    return std::nullopt;
  const int v = text.toInt();
  return v <= MaxCode ? std::optional<int>(v) : std::nullopt;
}

// A T-score: a whole number in range (blanks around it allowed), or nothing.
std::optional<int> tScoreOf(QStringView text) {
  const QStringView t = text.trimmed();
  if (!allDigits(t) || t.size() > 3)
    return std::nullopt;
  const int v = t.toInt();
  return v <= MaxTScore ? std::optional<int>(v) : std::nullopt;
}

// A percentile is shown as stored, so tables write it their own way: "98", "97.5", "<=50", ">97",
// "≤50". What is checked is that it is one of those: a percentage from 0 to 100, optionally after a
// comparison sign, or nothing at all.
bool isPercentile(QStringView text) {
  QStringView t = text.trimmed();
  if (t.isEmpty())
    return true;
  for (QStringView sign : {u"<=", u">=", u"<", u">", u"\u2264", u"\u2265"})
    if (t.startsWith(sign)) {
      t = t.mid(sign.size()).trimmed();
      break;
    }
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  const QStringView whole = dot < 0 ? t : t.left(dot);
  const QStringView fraction = dot < 0 ? QStringView() : t.mid(dot + 1);
  if (!allDigits(whole) || whole.size() > 3 || (dot >= 0 && !allDigits(fraction)) || fraction.size() > 6)
    return false;
  const int w = whole.toInt();
  return w < 100 || (w == 100 && fraction.count(QLatin1Char('0')) == fraction.size());
}

QString where(const QString &name, int line, qsizetype column, const QString &header) {
  return QStringLiteral("%1: line %2, column %3 (%4)").arg(name).arg(line).arg(column + 1).arg(header);
}

} // namespace

Result<QList<store::Row>> readNormFile(const QString &path) {
  using R = Result<QList<store::Row>>;
  const QString name = QFileInfo(path).fileName();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return R::failure(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
  const QString tooLarge = QStringLiteral("%1: the file is larger than %2 MB, more than any norm table could be")
                               .arg(name)
                               .arg(MaxNormFileBytes / (1024 * 1024));
  if (!f.isSequential() && f.size() > MaxNormFileBytes)
    return R::failure(tooLarge);

  csv::RecordReader reader(f, MaxNormFileBytes);
  auto readFailure = [&] {
    return R::failure(reader.tooLarge() ? tooLarge : QStringLiteral("%1: %2").arg(name, reader.error()));
  };
  QStringList header;
  int headerLine = 1;
  if (!reader.next(header, headerLine))
    return reader.error().isEmpty() ? R::failure(QStringLiteral("%1: the file is empty").arg(name)) : readFailure();

  const QHash<QString, ColumnKind> kinds = columnKinds();
  QSet<QString> seen;
  for (const QString &h : header) {
    if (!kinds.contains(h))
      return R::failure(QStringLiteral("%1: line %2: \"%3\" is not a norm column").arg(name).arg(headerLine).arg(h));
    if (seen.contains(h))
      return R::failure(QStringLiteral("%1: line %2: the column %3 appears twice").arg(name).arg(headerLine).arg(h));
    seen.insert(h);
  }
  for (const QString &e : store::schema::normFields())
    if (!seen.contains(e))
      return R::failure(QStringLiteral("%1: line %2: the column %3 is missing").arg(name).arg(headerLine).arg(e));
  QList<ColumnKind> kindOf;
  for (const QString &h : header)
    kindOf << kinds.value(h);

  QSet<QString> codes;
  QList<store::Row> rows;
  QStringList cells;
  int line = 0;
  while (reader.next(cells, line)) {
    if (cells.size() != header.size())
      return R::failure(QStringLiteral("%1: line %2: %3 fields where the header has %4")
                            .arg(name)
                            .arg(line)
                            .arg(cells.size())
                            .arg(header.size()));
    store::Row row;
    for (qsizetype c = 0; c < header.size(); ++c) {
      const QString &cell = cells[c];
      switch (kindOf[c]) {
      case ColumnKind::Code:
        // Lookups compare the raw score written as a number with `code` as text, so any other
        // spelling ("07", " 7", "7.0") could never be found.
        if (!codeOf(cell))
          return R::failure(
              where(name, line, c, header[c]) +
              QStringLiteral(": the code \"%1\" is not a raw score written as a whole number from 0 to %2")
                  .arg(cell)
                  .arg(MaxCode));
        if (codes.contains(cell))
          return R::failure(where(name, line, c, header[c]) + QStringLiteral(": the code %1 appears twice").arg(cell));
        codes.insert(cell);
        row.insert(header[c], cell);
        break;
      case ColumnKind::TScore: {
        // Profiles read the number a T-score starts with, so "7e1" would be read as 7 and a
        // clinical score called normal: only plain whole numbers are taken.
        const auto t = tScoreOf(cell);
        if (!t)
          return R::failure(
              where(name, line, c, header[c]) +
              QStringLiteral(": the T-score \"%1\" is not a number a T-score can be (a whole number from 0 to %2)")
                  .arg(cell)
                  .arg(MaxTScore));
        row.insert(header[c], QString::number(*t));
        break;
      }
      case ColumnKind::Percentile:
        if (!isPercentile(cell))
          return R::failure(where(name, line, c, header[c]) +
                            QStringLiteral(": the percentile \"%1\" is not a percentage from 0 to 100").arg(cell));
        row.insert(header[c], cell.trimmed());
        break;
      }
    }
    rows << row;
  }
  if (!reader.error().isEmpty())
    return readFailure();
  if (rows.isEmpty())
    return R::failure(QStringLiteral("%1: the file has no norm rows").arg(name));
  return rows;
}

Result<QHash<QString, QString>> readReliabilityFile(const QString &path) {
  using R = Result<QHash<QString, QString>>;
  const QString name = QFileInfo(path).fileName();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return R::failure(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
  // Sixteen short lines; anything much larger is the wrong file.
  constexpr qint64 MaxBytes = 64 * 1024;
  csv::RecordReader reader(f, MaxBytes);
  QStringList cells;
  int line = 0;
  if (!reader.next(cells, line))
    return R::failure(reader.error().isEmpty() ? QStringLiteral("%1: the file is empty").arg(name)
                                               : QStringLiteral("%1: %2").arg(name, reader.error()));
  if (cells != QStringList{QStringLiteral("scale"), QStringLiteral("reliability")})
    return R::failure(QStringLiteral("%1: line %2: the header must be \"scale,reliability\"").arg(name).arg(line));
  QHash<QString, QString> out;
  while (reader.next(cells, line)) {
    if (cells.size() != 2)
      return R::failure(
          QStringLiteral("%1: line %2: %3 fields where the header has 2").arg(name).arg(line).arg(cells.size()));
    const QString scale = cells[0].trimmed();
    if (!scoring::findScale(scale))
      return R::failure(QStringLiteral("%1: line %2: \"%3\" is not a scale code").arg(name).arg(line).arg(scale));
    if (out.contains(scale))
      return R::failure(QStringLiteral("%1: line %2: the scale %3 appears twice").arg(name).arg(line).arg(scale));
    const auto r = reliabilityOf(cells[1]);
    if (!r)
      return R::failure(QStringLiteral("%1: line %2: the reliability \"%3\" of %4 is not a number greater than 0 and "
                                       "less than 1")
                            .arg(name)
                            .arg(line)
                            .arg(cells[1], scale));
    out.insert(scale, QString::number(*r));
  }
  if (!reader.error().isEmpty())
    return R::failure(QStringLiteral("%1: %2").arg(name, reader.error()));
  return out;
}

Status importNorms(const ProgramDir &dir, const QString &boysPath, const QString &girlsPath,
                   const QString &reliabilitiesPath, bool *importedUnrecorded) {
  // Not while a program has the folder open, and no program opens it until the import is done.
  store::FolderLock lock(dir.path(), QStringLiteral("a norms import"), store::FolderLock::Share::WithOwnProcess,
                         store::FolderLock::Kind::Operation, store::FolderLock::Wait::WhileWorking);
  if (!lock.acquired())
    return lock.failure();
  auto boys = readNormFile(boysPath);
  if (!boys)
    return boys.status();
  auto girls = readNormFile(girlsPath);
  if (!girls)
    return girls.status();
  QHash<QString, QString> reliabilities;
  if (!reliabilitiesPath.isEmpty()) {
    auto read = readReliabilityFile(reliabilitiesPath);
    if (!read)
      return read.status();
    reliabilities = std::move(*read);
  }

  auto conn = store::Connection::open(dir, store::schema::file::Norms);
  if (!conn)
    return conn.status();
  store::Connection &c = *conn.value();
  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  if (auto s = store::nameChange(c, QStringLiteral("importing norms")); !s)
    return s;
  // One entry in the audit trail for the whole import, not one per row it writes; in the trail only
  // once the import has committed.
  store::AuditedBulkChange entry(c, store::AuditedAction::NormsImport);
  if (auto s = entry.recorded(); !s)
    return s;
  if (auto s = store::replaceRows(c, store::schema::table::BoysNorms, *boys); !s)
    return s;
  if (auto s = store::replaceRows(c, store::schema::table::GirlsNorms, *girls); !s)
    return s;
  const QString source = QStringLiteral("imported from %1 (boys) and %2 (girls)")
                             .arg(QFileInfo(boysPath).fileName(), QFileInfo(girlsPath).fileName());
  if (auto s = store::markNormsClinical(c, source); !s)
    return s;
  if (auto s = store::setNormReliabilities(c, reliabilities); !s)
    return s;
  if (auto s = tx.commit(); !s)
    return s;
  if (auto s = entry.commit(); !s) {
    if (importedUnrecorded)
      *importedUnrecorded = true;
    return Failure(
        QStringLiteral("the norms were imported, but the audit trail could not record the import: %1").arg(s.error()),
        s.failure().kind());
  }
  return Status::success();
}

} // namespace vorp::profiles
