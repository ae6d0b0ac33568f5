#include "store/RowStatements.h"

namespace vorp::store::rows {

QString quoted(const QString &identifier) { return quotedIdentifier(identifier); }

detail::Engine &engineOf(Connection &c) { return detail::engine(detail_state(c)); }

QString codeFieldOf(const QString &table) {
  return (table == schema::table::Question || table == schema::table::BoysNorms || table == schema::table::GirlsNorms)
             ? QString::fromLatin1(schema::field::QuestionItem)
             : QString::fromLatin1(schema::field::Code);
}

bool hasId(const QString &table) { return schema::hasField(table, QLatin1String(schema::field::ID)); }

// What keeps a table's insertion order: its ID, else the engine's own order.
QString orderKey(Connection &c, const QString &table) {
  return hasId(table) ? quoted(schema::field::ID) : engineOf(c).orderColumn();
}

QString orderClause(Connection &c, const QString &table) { return QStringLiteral(" ORDER BY ") + orderKey(c, table); }

QString allFields(Connection &c, const QString &table) { return engineOf(c).allFields(table); }

QString field(Connection &c, const QString &table, const QString &name) { return engineOf(c).field(table, name); }

// Names that reach SQL must come from the schema; anything else is a programming error
// reported as a failure instead of being spliced into a statement.
Status checkNames(const QString &table, const QStringList &fields) {
  if (schema::fieldsOf(table).isEmpty())
    return Status::failure(QStringLiteral("unknown table %1").arg(table));
  for (const QString &f : fields)
    if (!schema::hasField(table, f))
      return Status::failure(QStringLiteral("unknown field %1 in table %2").arg(f, table));
  return Status::success();
}

// Runs a statement that returns rows and reads them all.
Result<QList<Row>> run(Connection &c, const QString &sql, const QVariantList &binds) {
  QList<Row> rows;
  QStringList names; // the result's, read from its first row
  auto r = engineOf(c).run(sql, binds, [&](const detail::EngineRow &row) {
    if (names.isEmpty())
      for (int i = 0; i < row.count(); ++i)
        names << row.name(i);
    Row out;
    out.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
      out.insert(names[i], row.text(i));
    rows.append(std::move(out));
  });
  if (!r)
    return r.failure();
  return rows;
}

// Views gathered on the connection go into the trail ahead of a change made outside a transaction,
// so that the trail keeps the order things happened in.
void viewsFirst(Connection &c) {
  detail::ConnectionState &st = detail_state(c);
  if (!st.gatheredViews.isEmpty() && !st.inTransaction)
    (void)writeGatheredViews(st);
}

Result<int> exec(Connection &c, const QString &sql, const QVariantList &binds) {
  viewsFirst(c);
  return engineOf(c).run(sql, binds);
}

// The column named "v" of a result, for statements that select one value per row.
QStringList valuesOfV(const QList<Row> &rows) {
  QStringList out;
  out.reserve(rows.size());
  for (const Row &row : rows)
    out << row.value(QStringLiteral("v"));
  return out;
}

bool isSubjects(const QString &table) { return table == QLatin1String(schema::table::Subject); }

} // namespace vorp::store::rows
