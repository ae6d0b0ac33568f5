#pragma once
// Inside the store only: what the store's row operations (Database.cpp, RowReads.cpp, RowWrites.cpp)
// build their statements from: the schema's names checked and quoted, the engine's spelling of a
// table's fields and order, and the statements run with their values bound.

#include "store/Engine.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <functional>

namespace vorp::store::rows {

QString quoted(const QString &identifier);
detail::Engine &engineOf(Connection &c);
QString codeFieldOf(const QString &table);
bool hasId(const QString &table);
// What keeps a table's insertion order: its ID, else the engine's own order.
QString orderKey(Connection &c, const QString &table);
QString orderClause(Connection &c, const QString &table);
QString allFields(Connection &c, const QString &table);
QString field(Connection &c, const QString &table, const QString &name);
// Names that reach SQL must come from the schema; anything else is a programming error
// reported as a failure instead of being spliced into a statement.
Status checkNames(const QString &table, const QStringList &fields);
// Runs a statement that returns rows and reads them all.
Result<QList<Row>> run(Connection &c, const QString &sql, const QVariantList &binds);
// Runs a statement that changes rows; returns how many it changed. Views gathered on the connection
// go into the trail ahead of a change made outside a transaction, so that the trail keeps the order
// things happened in.
Result<int> exec(Connection &c, const QString &sql, const QVariantList &binds);
void viewsFirst(Connection &c);
// The column named "v" of a result, for statements that select one value per row.
QStringList valuesOfV(const QList<Row> &rows);
bool isSubjects(const QString &table);

// A change of subjects takes their search rows with it, all in one transaction, when the register
// has a search table: `before` runs ahead of the change (for rows about to go), `after` behind it
// with the change's result. Any other change runs as it is.
template <class T>
Result<T> changingSubjects(Connection &c, const QString &table, const std::function<Result<T>()> &change,
                           const std::function<Status()> &before, const std::function<Status(const T &)> &after) {
  if (!isSubjects(table))
    return change();
  auto searched = hasSubjectSearch(c);
  if (!searched)
    return searched.failure();
  if (!*searched)
    return change();
  ChangeScope scope(c);
  if (!scope.begun())
    return scope.begun().failure();
  if (before)
    if (auto s = before(); !s)
      return s.failure();
  auto r = change();
  if (!r)
    return r;
  if (after)
    if (auto s = after(*r); !s)
      return s.failure();
  if (auto s = scope.commit(); !s)
    return s.failure();
  return r;
}

} // namespace vorp::store::rows
