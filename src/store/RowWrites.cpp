// Writing a table's rows: inserted, updated (unless another workstation changed them), deleted,
// replaced; a change of subjects takes their search rows with it.

#include "store/Database.h"
#include "store/RowStatements.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <algorithm>
#include <optional>

namespace vorp::store {

using namespace rows;

namespace {
// Builds one INSERT from the row's keys without ID, which is left for the table to assign. The
// names are sorted, so the same set of fields always gives the same statement text and bind order.
// A row holding nothing but ID becomes INSERT ... DEFAULT VALUES. The ID field is named to the
// engine's insert only when the table has one; otherwise an empty name is passed.
Result<qint64> insertOne(Connection &c, const QString &table, const Row &values) {
  QStringList fields = values.keys();
  fields.removeAll(QLatin1String(schema::field::ID));
  fields.sort();
  if (auto s = checkNames(table, fields); !s)
    return s.failure();
  QString sql;
  QVariantList binds;
  if (fields.isEmpty()) {
    sql = QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList cols, marks;
    for (const QString &f : fields) {
      cols << field(c, table, f);
      marks << QStringLiteral("?");
      binds << values.value(f);
    }
    sql = QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
          QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  // The insert goes straight to the engine rather than through exec, so the views gathered on the
  // connection are written to the trail here first, as exec does before its own changes.
  viewsFirst(c);
  return engineOf(c).insert(sql, binds, hasId(table) ? QString::fromLatin1(schema::field::ID) : QString());
}
} // namespace

// For the subjects' table with a search table, the new row's search row is rebuilt in the same
// transaction. It is found by the ID the insert returned. Any other insert runs alone.
Result<qint64> insertRow(Connection &c, const QString &table, const Row &values) {
  return changingSubjects<qint64>(
      c, table, [&] { return insertOne(c, table, values); }, {},
      [&](const qint64 &id) {
        return resyncSubjectSearch(c, quoted(schema::field::ID) + QStringLiteral(" = ?"), {id});
      });
}

namespace {
// Shared by the ID, code and first-by-code updates. `where` holds exactly one placeholder, which
// is bound last, after the SET values, to `key`. When `values` holds only ID or nothing, it
// returns 0 without running a statement.
Result<int> update(Connection &c, const QString &table, const Row &values, const QString &where, const QVariant &key) {
  QStringList fields = values.keys();
  fields.removeAll(QLatin1String(schema::field::ID));
  fields.sort();
  if (auto s = checkNames(table, fields); !s)
    return s.failure();
  if (fields.isEmpty())
    return 0;
  QStringList sets;
  QVariantList binds;
  for (const QString &f : fields) {
    sets << field(c, table, f) + QStringLiteral(" = ?");
    binds << values.value(f);
  }
  binds << key;
  const auto change = [&] {
    return exec(c,
                QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                    QStringLiteral(" WHERE ") + where,
                binds);
  };
  // Only a change to first name, last name or group (matched without regard to case) can alter a
  // search row. Those changes go through changingSubjects and are resynced by the same `where` and
  // `key`. Other saves skip the search-table lookup and the transaction.
  const bool searched = std::any_of(fields.cbegin(), fields.cend(), [](const QString &f) {
    for (const char *name : {schema::field::FirstName, schema::field::LastName, schema::field::Group})
      if (f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return true;
    return false;
  });
  if (!searched)
    return change();
  return changingSubjects<int>(c, table, change, {}, [&](const int &) { return resyncSubjectSearch(c, where, {key}); });
}
} // namespace

// An empty `values` succeeds with nothing done. Otherwise, zero changed rows means the ID no
// longer exists, and that is reported as a failure.
Status updateById(Connection &c, const QString &table, qint64 id, const Row &values) {
  auto n = update(c, table, values, quoted(schema::field::ID) + QStringLiteral(" = ?"), id);
  if (!n)
    return n.failure();
  if (*n == 0 && !values.isEmpty())
    return Status::failure(QStringLiteral("the row being saved no longer exists in %1").arg(table));
  return Status::success();
}

// Changes every row carrying the code and returns how many changed, zero included; no row is not a
// failure here.
Result<int> updateByCode(Connection &c, const QString &table, const QString &code, const Row &values) {
  return update(c, table, values, quoted(codeFieldOf(table)) + QStringLiteral(" = ?"), code);
}

// With no fields given, checkNames checks only the table. For subjects, the search rows are
// dropped by the same condition before the delete, while the rows are still there to match.
Result<int> deleteByCode(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  const QString where = quoted(codeFieldOf(table)) + QStringLiteral(" = ?");
  return changingSubjects<int>(
      c, table,
      [&] {
        return exec(c, QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + where, {code});
      },
      [&] { return dropSubjectSearch(c, where, {code}); }, {});
}

// A table without ID is refused before any statement is built. Zero deleted rows is a failure: the
// row had already gone.
Status deleteById(Connection &c, const QString &table, qint64 id) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  if (!hasId(table))
    return Status::failure(QStringLiteral("table %1 has no ID").arg(table));
  const QString where = quoted(schema::field::ID) + QStringLiteral(" = ?");
  auto n = changingSubjects<int>(
      c, table,
      [&] { return exec(c, QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + where, {id}); },
      [&] { return dropSubjectSearch(c, where, {id}); }, {});
  if (!n)
    return n.failure();
  if (*n == 0)
    return Status::failure(QStringLiteral("the row being deleted no longer exists in %1").arg(table));
  return Status::success();
}

// orderKey is the ID or else the engine's own row order, and the subselect takes the first row
// with the code in that order. It returns true when a row changed. When none changed, for example
// because `values` held only ID, the answer is whether a row with the code exists at all.
Result<bool> updateFirstByCode(Connection &c, const QString &table, const QString &code, const Row &values) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  // One statement finds and changes the row, so no other program's change can come in between.
  const QString key = orderKey(c, table);
  auto n = update(c, table, values,
                  key + QStringLiteral(" = (SELECT ") + key + QStringLiteral(" FROM ") + quoted(table) +
                      QStringLiteral(" WHERE ") + quoted(codeFieldOf(table)) + QStringLiteral(" = ?") +
                      orderClause(c, table) + QStringLiteral(" LIMIT 1)"),
                  code);
  if (!n)
    return n.failure();
  if (*n > 0)
    return true;
  // Nothing to change is not the same as no row: ask.
  return codeExists(c, table, code);
}

namespace {

// Writes `values` into the row `find` gives, unless another workstation changed one of their
// fields since `asRead` was read. Reading, comparing and writing are one transaction, which holds
// the register's write lock throughout, so no other save can come in between.
Result<CheckedUpdate> updateIfUnchanged(Connection &c, const QString &table, const Row &asRead, const Row &values,
                                        const std::function<Result<std::optional<Row>>()> &find) {
  QStringList fields = values.keys();
  fields.removeAll(QLatin1String(schema::field::ID));
  if (auto s = checkNames(table, fields); !s)
    return s.failure();
  ChangeScope change(c);
  if (!change.begun())
    return change.begun().failure();
  auto row = find();
  if (!row)
    return row.failure();
  CheckedUpdate out;
  // No row was found: `found` stays false and the function returns without committing or writing.
  if (!row->has_value())
    return out;
  out.found = true;
  const Row &stored = **row;
  // A field conflicts only when the stored value differs both from what the caller read and from
  // what it now writes. For example, if 'A' was read and 'C' is being written, a stored 'B'
  // conflicts. A stored 'A' (untouched) or 'C' (the same change made elsewhere) does not.
  for (const QString &f : std::as_const(fields)) {
    const QString now = stored.value(f);
    if (now != asRead.value(f) && now != values.value(f))
      out.theirs.insert(f, now);
  }
  // Any conflict returns the stored values of those fields in `theirs` and writes nothing.
  if (!out.theirs.isEmpty())
    return out;
  // The write is addressed by the found row's ID, so a row found by its code is changed by ID
  // inside the same transaction.
  if (auto s = updateById(c, table, rowId(stored), values); !s)
    return s.failure();
  if (auto s = change.commit(); !s)
    return s.failure();
  return out;
}

} // namespace

Result<CheckedUpdate> updateByIdIfUnchanged(Connection &c, const QString &table, qint64 id, const Row &asRead,
                                            const Row &values) {
  return updateIfUnchanged(c, table, asRead, values, [&] { return rowById(c, table, id); });
}

Result<CheckedUpdate> updateFirstByCodeIfUnchanged(Connection &c, const QString &table, const QString &code,
                                                   const Row &asRead, const Row &values) {
  // Checked up front because the write after a successful comparison goes through updateById with
  // the found row's ID.
  if (!hasId(table))
    return Result<CheckedUpdate>::failure(QStringLiteral("table %1 has no ID").arg(table));
  return updateIfUnchanged(c, table, asRead, values, [&] { return firstByCode(c, table, code); });
}

Status nameChange(Connection &c, const QString &what) { return engineOf(c).nameChange(what); }

// Empties the table and writes `rows` back in one transaction. For subjects, the search table is
// emptied first ("1 = 1" matches every row). If that fails, or whether a search table exists
// cannot be learnt, the function stops before anything is deleted. Each row then goes through
// insertRow, which rebuilds the subjects' search rows one at a time.
Status replaceRows(Connection &c, const QString &table, const QList<Row> &rows) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  if (isSubjects(table))
    if (auto searched = hasSubjectSearch(c);
        !searched || (*searched && !dropSubjectSearch(c, QStringLiteral("1 = 1"), {})))
      return Status::failure(QStringLiteral("cannot empty the search table of %1").arg(table));
  if (auto n = exec(c, QStringLiteral("DELETE FROM ") + quoted(table), {}); !n)
    return n.failure().withContext(QStringLiteral("cannot empty %1").arg(table));
  for (const Row &r : rows)
    if (auto id = insertRow(c, table, r); !id)
      return id.failure().withContext(QStringLiteral("cannot write %1").arg(table));
  return change.commit();
}

} // namespace vorp::store
