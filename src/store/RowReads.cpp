// Reading a table's rows: by code, by ID, a page at a time, the held norm tables, every subject.

#include "store/Database.h"
#include "store/RowStatements.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <algorithm>
#include <optional>

namespace vorp::store {

using namespace rows;

// checkNames with an empty field list only checks that the table is known; the rows come back in
// insertion order, by ID or else by the engine's own order column.
Result<QList<Row>> selectAll(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  return run(c,
             QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                 orderClause(c, table),
             {});
}

// The column list is built from the schema's field names for `table`, not from allFields, so every
// row has exactly the schema's fields. `source` is placed after FROM as given and aliased t, with
// the ordering of `table` applied to it.
Result<QList<Row>> selectAllFrom(Connection &c, const QString &table, const QString &source) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  QStringList cols;
  for (const QString &f : schema::fieldsOf(table))
    cols << quoted(f);
  return run(c,
             QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + source +
                 QStringLiteral(" t") + orderClause(c, table),
             {});
}

Result<QList<Row>> selectByCode(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  // Every column is declared TEXT and values are bound as text, so this is an exact text match
  // (012 is not 12) that still uses the code index.
  return run(c,
             QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                 QStringLiteral(" WHERE ") + quoted(codeFieldOf(table)) + QStringLiteral(" = ?") +
                 orderClause(c, table),
             {code});
}

// Built on selectByCode, so the "first" row is the earliest inserted one with that code; no match
// gives an empty optional rather than a failure.
Result<std::optional<Row>> firstByCode(Connection &c, const QString &table, const QString &code) {
  auto rows = selectByCode(c, table, code);
  if (!rows)
    return rows.failure();
  if (rows->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(rows->first());
}

// LIMIT 1 stops at the first match. Any returned row means the code is present, and a failed query
// is passed through as a failure, not as false.
Result<bool> codeExists(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  auto r = run(c,
               QStringLiteral("SELECT 1 FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                   quoted(codeFieldOf(table)) + QStringLiteral(" = ? LIMIT 1"),
               {code});
  if (!r)
    return r.failure();
  return !r->isEmpty();
}

// Codes are asked for in batches of 200 bound values. For example, 450 codes make three statements
// with 200, 200 and 50 placeholders. An empty list runs no statement and gives an empty set. Codes
// repeated in the input collapse into one entry.
Result<QSet<QString>> presentCodes(Connection &c, const QString &table, const QStringList &codes) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  // SQLite allows a few hundred bound values per statement without a second thought.
  constexpr int Batch = 200;
  QSet<QString> present;
  for (qsizetype from = 0; from < codes.size(); from += Batch) {
    const QStringList part = codes.mid(from, Batch);
    QVariantList binds;
    binds.reserve(part.size());
    for (const QString &code : part)
      binds << code;
    // One "?" per code, comma-separated: three codes give "?,?,?" once the trailing comma is
    // chopped.
    const QString marks = QStringLiteral("?,").repeated(part.size()).chopped(1);
    auto r = run(c,
                 QStringLiteral("SELECT DISTINCT ") + quoted(codeFieldOf(table)) + QStringLiteral(" AS v FROM ") +
                     quoted(table) + QStringLiteral(" WHERE ") + quoted(codeFieldOf(table)) + QStringLiteral(" IN (") +
                     marks + QLatin1Char(')'),
                 binds);
    if (!r)
      return r.failure();
    for (const QString &code : valuesOfV(*r))
      present.insert(code);
  }
  return present;
}

// Sorted descending by the same key that keeps insertion order, so this is the newest row; an
// empty table gives an empty optional.
Result<std::optional<Row>> lastRow(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  const QString order = orderKey(c, table);
  auto r = run(c,
               QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                   QStringLiteral(" ORDER BY ") + order + QStringLiteral(" DESC LIMIT 1"),
               {});
  if (!r)
    return r.failure();
  if (r->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(r->first());
}

Result<qint64> rowCount(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  auto r = run(c, QStringLiteral("SELECT count(*) AS n FROM ") + quoted(table), {});
  if (!r)
    return r.failure();
  // count(*) always yields exactly one row, even for an empty table, so first() has a row to read.
  return r->first().value(QStringLiteral("n")).toLongLong();
}

Result<QStringList> column(Connection &c, const QString &table, const QString &field) {
  if (auto s = checkNames(table, {field}); !s)
    return s.failure();
  auto r = run(c,
               QStringLiteral("SELECT ") + rows::field(c, table, field) + QStringLiteral(" AS v FROM ") +
                   quoted(table) + orderClause(c, table),
               {});
  if (!r)
    return r.failure();
  // One value per row in insertion order, with duplicates and empty values kept.
  return valuesOfV(*r);
}

Result<Page> selectPage(Connection &c, const QString &table, const QStringList &fields, qint64 afterId, int limit,
                        const QString &whereField, const QString &whereValue) {
  QStringList names = fields;
  // whereField joins the list only so that it is checked; it is never selected.
  if (!whereField.isEmpty())
    names << whereField;
  if (auto s = checkNames(table, names); !s)
    return s.failure();
  if (!hasId(table))
    return Result<Page>::failure(QStringLiteral("table %1 has no ID").arg(table));
  // ID is column 0 and the asked fields follow it in order, which is how the callback reads
  // number(0) and then text(1..n).
  QStringList cols{quoted(schema::field::ID)};
  for (const QString &f : fields)
    cols << field(c, table, f);
  QString sql = QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoted(table) +
                QStringLiteral(" WHERE ");
  QVariantList binds;
  if (!whereField.isEmpty()) {
    sql += field(c, table, whereField) + QStringLiteral(" = ? AND ");
    binds << whereValue;
  }
  // Continuing after the last ID seen (rather than skipping an offset) keeps every page an index seek.
  sql += quoted(schema::field::ID) + QStringLiteral(" > ? ORDER BY ") + quoted(schema::field::ID) +
         QStringLiteral(" LIMIT ?");
  // Paging works like this: with limit 100 and afterId 250, the page holds up to 100 rows with IDs
  // above 250. The caller passes the last entry of page.ids as the next afterId, and an empty page
  // means nothing is left.
  binds << afterId << limit;
  Page page;
  const int n = static_cast<int>(fields.size());
  auto r = engineOf(c).run(sql, binds, [&](const detail::EngineRow &row) {
    page.ids.append(row.number(0));
    QStringList values;
    values.reserve(n);
    for (int i = 1; i <= n; ++i)
      values.append(row.text(i));
    page.values.append(std::move(values));
  });
  if (!r)
    return r.failure();
  return page;
}

Result<QStringList> distinctValues(Connection &c, const QString &table, const QString &field, const QString &after,
                                   int limit) {
  if (auto s = checkNames(table, {field}); !s)
    return s.failure();
  const QString name = rows::field(c, table, field);
  // Empty values are never listed.
  QString sql = QStringLiteral("SELECT DISTINCT ") + name + QStringLiteral(" AS v FROM ") + quoted(table) +
                QStringLiteral(" WHERE ") + name + QStringLiteral(" <> ''");
  QVariantList binds;
  // A null `after` starts from the lowest value. Otherwise only values sorting after it are given,
  // so passing the last value of one call pages onward in the same way selectPage pages by ID.
  if (!after.isNull()) {
    sql += QStringLiteral(" AND ") + name + QStringLiteral(" > ?");
    binds << after;
  }
  sql += QStringLiteral(" ORDER BY ") + name + QStringLiteral(" LIMIT ?");
  binds << limit;
  auto r = run(c, sql, binds);
  if (!r)
    return r.failure();
  return valuesOfV(*r);
}

Result<std::optional<Row>> rowById(Connection &c, const QString &table, qint64 id) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  // Tables without an ID column are refused here instead of producing SQL that names a missing
  // field.
  if (!hasId(table))
    return Result<std::optional<Row>>::failure(QStringLiteral("table %1 has no ID").arg(table));
  auto r = run(c,
               QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                   QStringLiteral(" WHERE ") + quoted(schema::field::ID) + QStringLiteral(" = ?"),
               {id});
  if (!r)
    return r.failure();
  if (r->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(r->first());
}

namespace {
// The tables a connection keeps in memory: the norm tables, read for every profile and changed only
// by a norms import or a restore.
bool isHeld(const QString &table) {
  return table == QLatin1String(schema::table::BoysNorms) || table == QLatin1String(schema::table::GirlsNorms);
}

// The first row of each code of a held table (its fields as the schema spells them), read again
// only when the engine's change counter says another program, or this one, changed it; null for a
// table not held, or one whose changes the engine cannot tell.
Result<const detail::ConnectionState::HeldTable *> heldTable(Connection &c, const QString &table) {
  using R = Result<const detail::ConnectionState::HeldTable *>;
  if (!isHeld(table))
    return R(nullptr);
  // Asked before the rows are read: a change that lands in between makes the next call read again.
  auto counter = engineOf(c).changeCounter(table);
  if (!counter)
    return counter.failure();
  // An empty counter means the engine cannot tell whether the table changed, so nothing is cached
  // and the caller reads the table directly.
  if (counter->isEmpty())
    return R(nullptr);
  detail::ConnectionState &st = detail_state(c);
  auto it = st.held.constFind(table);
  // Served from memory while the counter is unchanged since the rows were read.
  if (it != st.held.constEnd() && it->counter == *counter)
    return R(&*it);
  auto rows = selectAll(c, table);
  if (!rows)
    return rows.failure();
  detail::ConnectionState::HeldTable held;
  held.counter = *counter;
  const QString code = codeFieldOf(table);
  for (const Row &r : std::as_const(*rows)) {
    Row spelled;
    spelled.reserve(r.size());
    for (auto f = r.constBegin(); f != r.constEnd(); ++f)
      spelled.insert(schema::spelledField(table, f.key()), f.value());
    const QString key = spelled.value(code);
    // The rows arrive in insertion order, so the earliest row for each code is kept, matching what
    // firstByCode would return.
    if (!held.firstByCode.contains(key))
      held.firstByCode.insert(key, std::move(spelled));
  }
  // Inserting under the same table name replaces any stale copy; the pointer returned refers to
  // the entry kept in the connection's state.
  return R(&*st.held.insert(table, std::move(held)));
}
} // namespace

Result<QList<std::optional<QStringList>>> firstFieldsByCode(Connection &c, const QString &table,
                                                            const QList<FieldsOfCode> &asked) {
  using R = Result<QList<std::optional<QStringList>>>;
  // Each result position matches the request at the same position; a code with no row stays an
  // empty optional.
  QList<std::optional<QStringList>> out(asked.size());
  qsizetype width = 0;
  for (const FieldsOfCode &a : asked) {
    if (auto s = checkNames(table, a.fields); !s)
      return s.failure();
    width = std::max(width, a.fields.size());
  }
  // Checks the table on its own too, for when `asked` is empty and the loop above checked nothing.
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  auto held = heldTable(c, table);
  if (!held)
    return held.failure();
  if (*held) {
    for (qsizetype k = 0; k < asked.size(); ++k) {
      auto row = (*held)->firstByCode.constFind(asked[k].code);
      if (row == (*held)->firstByCode.constEnd())
        continue;
      QStringList values;
      values.reserve(asked[k].fields.size());
      for (const QString &f : asked[k].fields)
        values << row->value(schema::spelledField(table, f));
      out[k] = std::move(values);
    }
    return out;
  }
  // One seek through the code index per code asked for, all in one compound statement (SQLite
  // takes up to 500 parts; a profile asks for sixteen). Every part gives its position and as many
  // values as the widest part, the narrower ones padded with NULL.
  constexpr qsizetype PartsPerStatement = 200;
  // For example, sixteen codes whose widest request has three fields make one statement of sixteen
  // parts. Each part has four columns: its position, then up to three fields, with textNull
  // filling the gap.
  for (qsizetype from = 0; from < asked.size(); from += PartsPerStatement) {
    QStringList parts;
    QVariantList binds;
    for (qsizetype k = from; k < std::min(asked.size(), from + PartsPerStatement); ++k) {
      // The part's position is column 0 so that each row can be put back in its slot whatever
      // order UNION ALL returns rows in.
      QStringList cols{QString::number(k)};
      for (const QString &f : asked[k].fields)
        cols << field(c, table, f);
      for (qsizetype pad = asked[k].fields.size(); pad < width; ++pad)
        cols << engineOf(c).textNull();
      parts << QStringLiteral("SELECT * FROM (SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                   quoted(table) + QStringLiteral(" WHERE ") + quoted(codeFieldOf(table)) + QStringLiteral(" = ?") +
                   orderClause(c, table) + QStringLiteral(" LIMIT 1)") + engineOf(c).subqueryName(k);
      binds << asked[k].code;
    }
    QString outOfOrder;
    auto r = engineOf(c).run(parts.join(QStringLiteral(" UNION ALL ")), binds, [&](const detail::EngineRow &row) {
      const qsizetype k = row.number(0);
      // A position outside the request is recorded and turned into a failure once the statement
      // ends, since the callback cannot return one itself.
      if (k < 0 || k >= asked.size()) {
        outOfOrder = QStringLiteral("a row of %1 came back out of order").arg(table);
        return;
      }
      QStringList values;
      values.reserve(asked[k].fields.size());
      // Only the request's own fields are read; the padding columns past them are ignored.
      for (int i = 0; i < asked[k].fields.size(); ++i)
        values << row.text(i + 1);
      out[k] = std::move(values);
    });
    if (!r)
      return r.failure();
    if (!outOfOrder.isEmpty())
      return R::failure(outOfOrder);
  }
  return out;
}

Result<bool> hasRows(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  // LIMIT 1 stops at the first row, so a large table costs no more than one row.
  auto r = run(c, QStringLiteral("SELECT 1 AS v FROM ") + quoted(table) + QStringLiteral(" LIMIT 1"), {});
  if (!r)
    return r.failure();
  return !r->isEmpty();
}

namespace {
// A subject as the engine streams it: its fields, then its answers.
class StreamedSubject final : public SubjectView {
public:
  // Columns are streamed with the subject fields first and the answer fields after them. With two
  // subject fields, answer(0) reads column 2.
  explicit StreamedSubject(int subjectCount) : m_subjects(subjectCount) {}
  QStringView subject(int i) const override { return row->value(i); }
  QStringView answer(int i) const override { return row->value(m_subjects + i); }
  const detail::StreamRow *row = nullptr;

private:
  int m_subjects;
};
} // namespace

Status forEachSubject(Connection &c, const QStringList &subjectFields, const QStringList &answerFields,
                      const std::function<void(const SubjectView &)> &fn) {
  if (auto s = checkNames(schema::table::Subject, subjectFields); !s)
    return s;
  if (auto s = checkNames(schema::table::Answer, answerFields); !s)
    return s;
  QStringList cols;
  for (const QString &f : subjectFields)
    cols << QStringLiteral("s.") + field(c, schema::table::Subject, f);
  for (const QString &f : answerFields)
    cols << QStringLiteral("a.") + field(c, schema::table::Answer, f);
  // With no fields asked for, the constant 1 keeps the SELECT valid and the stream width is 1; fn
  // is still called once per row, with nothing for the view to read.
  const bool none = cols.isEmpty();
  if (none)
    cols << QStringLiteral("1");
  const QString select = QStringLiteral("SELECT ") + cols.join(QLatin1Char(','));
  // One statement, so the whole read sees one state of the register.
  const QString sql =
      engineOf(c).subjectsWithFirstAnswer(select, quoted(schema::table::Subject), quoted(schema::table::Answer));
  StreamedSubject view(static_cast<int>(subjectFields.size()));
  return engineOf(c).stream(sql, none ? 1 : static_cast<int>(cols.size()), [&](const detail::StreamRow &row) {
    // The view is pointed at the current row before each call of fn.
    view.row = &row;
    fn(view);
  });
}

// A row without an ID value gives 0, since the missing value converts to 0.
qint64 rowId(const Row &r) { return r.value(QLatin1String(schema::field::ID)).toLongLong(); }

} // namespace vorp::store
