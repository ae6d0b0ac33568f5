#include "profiles/NormsImport.h"
#include "profiles/Csv.h"
#include "profiles/Profile.h"
#include "store/FolderLock.h"
#include "store/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace vorp::profiles {
namespace {

// The T-score columns (the percentile columns end in "D" and are shown as stored).
QSet<QString> tScoreColumns() {
  QSet<QString> cols;
  for (auto code : schema::ScaleCodes)
    for (bool older : {false, true})
      cols.insert(schema::normColumns(QLatin1String(code), older).tScore);
  return cols;
}

Status execSql(store::Connection &c, const QString &sql, const QVariantList &binds = {}) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql))
    return Status::failure(q.lastError().text());
  for (const QVariant &b : binds)
    q.addBindValue(b);
  if (!q.exec())
    return Status::failure(q.lastError().text());
  return Status::success();
}

QString quotedName(const char *name) { return QStringLiteral("\"%1\"").arg(QLatin1String(name)); }

Status replaceTable(store::Connection &c, const char *table, const QList<store::Row> &rows) {
  if (auto s = execSql(c, QStringLiteral("DELETE FROM ") + quotedName(table)); !s)
    return Status::failure(QStringLiteral("cannot empty %1: %2").arg(QLatin1String(table), s.error()));
  for (const store::Row &r : rows)
    if (auto id = store::insertRow(c, table, r); !id)
      return Status::failure(QStringLiteral("cannot write %1: %2").arg(QLatin1String(table), id.error()));
  return Status::success();
}

} // namespace

Result<QList<store::Row>> readNormFile(const QString &path) {
  using R = Result<QList<store::Row>>;
  const QString name = QFileInfo(path).fileName();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return R::failure(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
  auto parsed = csv::parse(f.readAll());
  if (!parsed)
    return R::failure(QStringLiteral("%1: %2").arg(name, parsed.error()));
  const QList<QStringList> &records = parsed->rows;
  if (records.isEmpty())
    return R::failure(QStringLiteral("%1: the file is empty").arg(name));

  const QStringList expected = schema::normFields();
  const QStringList header = records.first();
  QSet<QString> seen;
  for (const QString &h : header) {
    if (!expected.contains(h))
      return R::failure(QStringLiteral("%1: line 1: \"%2\" is not a norm column").arg(name, h));
    if (seen.contains(h))
      return R::failure(QStringLiteral("%1: line 1: the column %2 appears twice").arg(name, h));
    seen.insert(h);
  }
  for (const QString &e : expected)
    if (!seen.contains(e))
      return R::failure(QStringLiteral("%1: line 1: the column %2 is missing").arg(name, e));
  if (records.size() < 2)
    return R::failure(QStringLiteral("%1: the file has no norm rows").arg(name));

  const QSet<QString> tCols = tScoreColumns();
  const QString codeField = QLatin1String(schema::field::NormCode);
  QSet<QString> codes;
  QList<store::Row> rows;
  for (qsizetype r = 1; r < records.size(); ++r) {
    const QStringList &cells = records[r];
    const int line = parsed->lines[r];
    if (cells.size() != header.size())
      return R::failure(QStringLiteral("%1: line %2: %3 fields where the header has %4")
                            .arg(name)
                            .arg(line)
                            .arg(cells.size())
                            .arg(header.size()));
    store::Row row;
    for (qsizetype c = 0; c < header.size(); ++c)
      row.insert(header[c], cells[c]);
    // Lookups compare the raw score written as a number with `code` as text, so any other
    // spelling ("07", " 7") could never be found.
    const QString code = row.value(codeField);
    const auto value = leadingNumber(code);
    if (!value || numberText(*value) != code)
      return R::failure(QStringLiteral("%1: line %2: the code \"%3\" is not a raw score written as a number")
                            .arg(name)
                            .arg(line)
                            .arg(code));
    if (codes.contains(code))
      return R::failure(QStringLiteral("%1: line %2: the code %3 appears twice").arg(name).arg(line).arg(code));
    codes.insert(code);
    for (const QString &col : header) {
      if (!tCols.contains(col))
        continue;
      bool ok = false;
      row.value(col).trimmed().toDouble(&ok);
      if (!ok)
        return R::failure(QStringLiteral("%1: line %2: the T-score %3 \"%4\" is not a number")
                              .arg(name)
                              .arg(line)
                              .arg(col, row.value(col)));
    }
    rows << row;
  }
  return rows;
}

Status importNorms(const ProgramDir &dir, const QString &boysPath, const QString &girlsPath) {
  // Not while a program has the folder open, and no program opens it until the import is done.
  store::FolderLock lock(dir.path(), QStringLiteral("a norms import"), store::FolderLock::Share::WithOwnProcess);
  if (!lock.acquired())
    return Status::failure(lock.error());
  auto boys = readNormFile(boysPath);
  if (!boys)
    return boys.status();
  auto girls = readNormFile(girlsPath);
  if (!girls)
    return girls.status();

  auto conn = store::Connection::open(dir, schema::file::Norms);
  if (!conn)
    return conn.status();
  store::Connection &c = *conn.value();
  // A norms file from elsewhere may lack our info table; it is then taken as clinical already and
  // its schema is left as it is.
  const bool hasInfo = c.db().tables().contains(QLatin1String(schema::table::NormsInfo));

  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  if (auto s = replaceTable(c, schema::table::BoysNorms, *boys); !s)
    return s;
  if (auto s = replaceTable(c, schema::table::GirlsNorms, *girls); !s)
    return s;
  if (hasInfo) {
    const QString keyField = QLatin1String(schema::field::InfoKey);
    for (const char *key : {schema::normsinfo::KindKey, schema::normsinfo::SourceKey})
      if (auto s = execSql(c,
                           QStringLiteral("DELETE FROM ") + quotedName(schema::table::NormsInfo) +
                               QStringLiteral(" WHERE \"%1\" = ?").arg(keyField),
                           {QString::fromLatin1(key)});
          !s)
        return s;
    const QString source = QStringLiteral("imported from %1 (boys) and %2 (girls)")
                               .arg(QFileInfo(boysPath).fileName(), QFileInfo(girlsPath).fileName());
    for (auto [k, v] : {std::pair{QString::fromLatin1(schema::normsinfo::KindKey),
                                  QString::fromLatin1(schema::normsinfo::KindClinical)},
                        std::pair{QString::fromLatin1(schema::normsinfo::SourceKey), source}})
      if (auto id = store::insertRow(c, schema::table::NormsInfo,
                                     {{schema::field::InfoKey, k}, {schema::field::InfoValue, v}});
          !id)
        return id.status();
  }
  return tx.commit();
}

} // namespace vorp::profiles
