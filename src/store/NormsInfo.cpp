/*
 * Reads and writes the facts a norms file keeps about itself as key/value rows of its info table:
 * whether its tables are the demonstration set or the clinic's own, where clinical norms came
 * from, and one reliability per scale under a key prefix. Each function first asks whether the
 * info table exists; without it the file counts as the clinic's own with no reliabilities, and the
 * writers either succeed without writing or fail. The writers work inside a ChangeScope, delete
 * the keys they own and then insert the new rows, so repeated calls replace earlier rows rather
 * than add to them.
 */
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

namespace vorp::store {
// Opens the directory's norms file by its schema name and answers through the connection overload;
// a failed open is returned as the failure.
Result<bool> normsAreDemonstration(const ProgramDir &dir) {
  auto conn = Connection::open(dir, schema::file::Norms);
  if (!conn)
    return conn.failure();
  return normsAreDemonstration(*conn.value());
}

Result<bool> normsAreDemonstration(Connection &norms) {
  // A norms file without our info table came from elsewhere: the clinic's own. One that could not
  // be read is not taken for either.
  auto present = tableExists(norms, QLatin1String(schema::table::NormsInfo));
  if (!present)
    return present.failure();
  if (!*present)
    return false;
  auto rows = selectAll(norms, schema::table::NormsInfo);
  if (!rows)
    return rows.failure();
  // The first row with the kind key decides: any kind other than clinical counts as demonstration,
  // and a table with no kind row falls through to false.
  for (const Row &r : *rows)
    if (r.value(schema::field::InfoKey) == QLatin1String(schema::normsinfo::KindKey))
      return r.value(schema::field::InfoValue) != QLatin1String(schema::normsinfo::KindClinical);
  return false;
}

// Both keys are deleted before the inserts, so calling this twice leaves one kind row and one
// source row. Any failed delete or insert returns before commit().
Status markNormsClinical(Connection &norms, const QString &source) {
  const QString table = QLatin1String(schema::table::NormsInfo);
  auto present = tableExists(norms, table);
  if (!present)
    return present.failure();
  if (!*present)
    return Status::success();
  ChangeScope change(norms);
  // begun() is itself a Status, so a transaction that could not begin is returned as it is.
  if (!change.begun())
    return change.begun();
  const QString del =
      QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(table, QLatin1String(schema::field::InfoKey));
  for (const char *key : {schema::normsinfo::KindKey, schema::normsinfo::SourceKey})
    if (auto s = execute(norms, del, {QString::fromLatin1(key)}); !s)
      return s;
  for (auto [k, v] : {std::pair{QString::fromLatin1(schema::normsinfo::KindKey),
                                QString::fromLatin1(schema::normsinfo::KindClinical)},
                      std::pair{QString::fromLatin1(schema::normsinfo::SourceKey), source}})
    if (auto id = insertRow(norms, table, {{schema::field::InfoKey, k}, {schema::field::InfoValue, v}}); !id)
      return id.failure();
  return change.commit();
}
// Keeps only the rows whose key starts with the reliability prefix, keyed by the rest of the key:
// a row keyed prefix + "ABC" gives "ABC" mapped to its stored text. A missing table gives an empty
// hash, not a failure.
Result<QHash<QString, QString>> normReliabilities(Connection &norms) {
  QHash<QString, QString> out;
  auto present = tableExists(norms, QLatin1String(schema::table::NormsInfo));
  if (!present)
    return present.failure();
  if (!*present)
    return out;
  auto rows = selectAll(norms, schema::table::NormsInfo);
  if (!rows)
    return rows.failure();
  const QLatin1String prefix(schema::normsinfo::ReliabilityKeyPrefix);
  for (const Row &r : std::as_const(*rows)) {
    const QString key = r.value(schema::field::InfoKey);
    if (key.startsWith(prefix))
      out.insert(key.mid(prefix.size()), r.value(schema::field::InfoValue));
  }
  return out;
}

Status setNormReliabilities(Connection &norms, const QHash<QString, QString> &byScale) {
  const QString table = QLatin1String(schema::table::NormsInfo);
  auto present = tableExists(norms, table);
  if (!present)
    return present.failure();
  // An empty map succeeds because nothing would have to be stored; a non-empty one fails with the
  // file's path.
  if (!*present)
    return byScale.isEmpty() ? Status::success()
                             : Status::failure(QStringLiteral("the norms file %1 has no table of facts to keep the "
                                                              "reliabilities in")
                                                   .arg(norms.path()));
  ChangeScope change(norms);
  if (!change.begun())
    return change.begun();
  const QLatin1String prefix(schema::normsinfo::ReliabilityKeyPrefix);
  auto rows = selectAll(norms, table);
  if (!rows)
    return rows.failure();
  // Every prefixed row is deleted by its exact key, so reliabilities of scales absent from
  // `byScale` are removed too; then one row per scale is inserted under prefix + code.
  for (const Row &r : std::as_const(*rows))
    if (r.value(schema::field::InfoKey).startsWith(prefix))
      if (auto s = execute(
              norms,
              QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = ?").arg(table, QLatin1String(schema::field::InfoKey)),
              {r.value(schema::field::InfoKey)});
          !s)
        return s;
  for (auto it = byScale.cbegin(); it != byScale.cend(); ++it)
    if (auto id = insertRow(norms, table,
                            {{schema::field::InfoKey, prefix + it.key()}, {schema::field::InfoValue, it.value()}});
        !id)
      return id.failure();
  return change.commit();
}
} // namespace vorp::store
