#include "store/Database.h"
#include "store/Engine.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <algorithm>
#include <optional>

namespace vorp::store {

namespace detail {
ConnectionState::~ConnectionState() {
  // Views gathered for the trail go in before the file is closed; one that cannot be written now
  // (the file gone read-only, held past the wait) is said where the program's messages go.
  if (!gatheredViews.isEmpty() && engine)
    if (Status s = writeGatheredViews(*this); !s)
      qWarning("%s: %lld views could not be written to the audit trail: %s", qPrintable(path),
               qint64(gatheredViews.size()), qPrintable(s.error()));
  // The engine's statements go before the file or the server's connection is closed: a statement
  // left behind would keep a file open.
  engine.reset();
  {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    if (d.isOpen())
      d.close();
  }
  QSqlDatabase::removeDatabase(name);
}
} // namespace detail

namespace {

QString quoted(const QString &identifier) { return quotedIdentifier(identifier); }

detail::Engine &engineOf(Connection &c) { return detail::engine(detail_state(c)); }

QString codeFieldOf(const QString &table) {
  return (table == schema::table::QUS || table == schema::table::BoysNorms || table == schema::table::GirlsNorms)
             ? QString::fromLatin1(schema::field::QusCode)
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

// Runs a statement that changes rows; returns how many it changed.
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

bool isSubjects(const QString &table) { return table == QLatin1String(schema::table::IDE); }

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

} // namespace

detail::ConnectionState &detail_state(Connection &c) { return *c.m_state; }

QSqlDatabase sqlDatabase(Connection &c) { return QSqlDatabase::database(detail_state(c).name, false); }

Status execute(Connection &c, const QString &sql, const QVariantList &binds) { return exec(c, sql, binds).status(); }

Result<bool> tableExists(Connection &c, const QString &table) { return engineOf(c).tableExists(table); }

Result<QList<QStringList>> queryRows(Connection &c, const QString &sql, const QVariantList &binds) {
  QList<QStringList> rows;
  auto r = engineOf(c).run(sql, binds, [&](const detail::EngineRow &row) {
    QStringList values;
    values.reserve(row.count());
    for (int i = 0; i < row.count(); ++i)
      values << row.text(i);
    rows.append(std::move(values));
  });
  if (!r)
    return r.failure();
  return rows;
}

Connection::Connection(std::unique_ptr<detail::ConnectionState> state) : m_state(std::move(state)) {}

Connection::~Connection() = default;

QString Connection::path() const { return m_state->path; }

Result<std::unique_ptr<Connection>> Connection::openFile(const QString &path) {
  using R = Result<std::unique_ptr<Connection>>;
  if (!QFileInfo(path).isFile())
    return R::failure(QStringLiteral("the data file %1 does not exist").arg(path));
  auto state = detail::openFileState(path);
  if (!state)
    return state.failure();
  return R(std::unique_ptr<Connection>(new Connection(std::move(state.value()))));
}

Result<std::unique_ptr<Connection>> Connection::open(const ProgramDir &dir, const QString &file) {
  if (!RegisterAddress::onServer(dir))
    return openFile(dir.file(file));
  // The three files' tables live in the one database of the server.
  using R = Result<std::unique_ptr<Connection>>;
  if (file != QLatin1String(schema::file::Subjects) && file != QLatin1String(schema::file::Settings) &&
      file != QLatin1String(schema::file::Norms))
    return R::failure(QStringLiteral("the data file %1 is not part of a register on a server").arg(file));
  auto state = openServerState(RegisterAddress::serverUrl(dir));
  if (!state)
    return state.failure();
  return R(std::unique_ptr<Connection>(new Connection(std::move(state.value()))));
}

Transaction::Transaction(Connection &c) : m_conn(c) {
  detail::ConnectionState &st = detail_state(c);
  if (st.inTransaction) {
    m_begun = Status::failure(QStringLiteral("a change is already under way on this connection"));
    return;
  }
  m_begun = engineOf(c).begin();
  if (m_begun) {
    st.inTransaction = true;
    // Views gathered on the connection go in first, with this change: the trail keeps the order
    // things happened in. (One the trail refuses stays gathered; the change itself then says why.)
    (void)writeGatheredViews(st);
  }
}

Transaction::~Transaction() {
  if (!m_done && m_begun.ok()) {
    engineOf(m_conn).rollback();
    detail_state(m_conn).inTransaction = false;
  }
}

Status Transaction::commit() {
  if (!m_begun.ok())
    return m_begun;
  if (m_done)
    return Status::failure(QStringLiteral("the change was ended already"));
  m_done = true;
  const Status committed = engineOf(m_conn).commit();
  if (!committed)
    engineOf(m_conn).rollback();
  detail_state(m_conn).inTransaction = false;
  return committed;
}

Result<QList<Row>> selectAll(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  return run(c,
             QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                 orderClause(c, table),
             {});
}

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

Result<std::optional<Row>> firstByCode(Connection &c, const QString &table, const QString &code) {
  auto rows = selectByCode(c, table, code);
  if (!rows)
    return rows.failure();
  if (rows->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(rows->first());
}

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
  return r->first().value(QStringLiteral("n")).toLongLong();
}

Result<QStringList> column(Connection &c, const QString &table, const QString &field) {
  if (auto s = checkNames(table, {field}); !s)
    return s.failure();
  auto r = run(c,
               QStringLiteral("SELECT ") + store::field(c, table, field) + QStringLiteral(" AS v FROM ") +
                   quoted(table) + orderClause(c, table),
               {});
  if (!r)
    return r.failure();
  return valuesOfV(*r);
}

namespace {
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
  viewsFirst(c);
  return engineOf(c).insert(sql, binds, hasId(table) ? QString::fromLatin1(schema::field::ID) : QString());
}
} // namespace

Result<qint64> insertRow(Connection &c, const QString &table, const Row &values) {
  return changingSubjects<qint64>(
      c, table, [&] { return insertOne(c, table, values); }, {},
      [&](const qint64 &id) {
        return resyncSubjectSearch(c, quoted(schema::field::ID) + QStringLiteral(" = ?"), {id});
      });
}

namespace {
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
  const bool searched = std::any_of(fields.cbegin(), fields.cend(), [](const QString &f) {
    for (const char *name : {schema::field::FName, schema::field::LName, schema::field::Group})
      if (f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return true;
    return false;
  });
  if (!searched)
    return change();
  return changingSubjects<int>(c, table, change, {}, [&](const int &) { return resyncSubjectSearch(c, where, {key}); });
}
} // namespace

Status updateById(Connection &c, const QString &table, qint64 id, const Row &values) {
  auto n = update(c, table, values, quoted(schema::field::ID) + QStringLiteral(" = ?"), id);
  if (!n)
    return n.failure();
  if (*n == 0 && !values.isEmpty())
    return Status::failure(QStringLiteral("the row being saved no longer exists in %1").arg(table));
  return Status::success();
}

Result<int> updateByCode(Connection &c, const QString &table, const QString &code, const Row &values) {
  return update(c, table, values, quoted(codeFieldOf(table)) + QStringLiteral(" = ?"), code);
}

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

Result<Page> selectPage(Connection &c, const QString &table, const QStringList &fields, qint64 afterId, int limit,
                        const QString &whereField, const QString &whereValue) {
  QStringList names = fields;
  if (!whereField.isEmpty())
    names << whereField;
  if (auto s = checkNames(table, names); !s)
    return s.failure();
  if (!hasId(table))
    return Result<Page>::failure(QStringLiteral("table %1 has no ID").arg(table));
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
  const QString name = store::field(c, table, field);
  QString sql = QStringLiteral("SELECT DISTINCT ") + name + QStringLiteral(" AS v FROM ") + quoted(table) +
                QStringLiteral(" WHERE ") + name + QStringLiteral(" <> ''");
  QVariantList binds;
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
  if (counter->isEmpty())
    return R(nullptr);
  detail::ConnectionState &st = detail_state(c);
  auto it = st.held.constFind(table);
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
    if (!held.firstByCode.contains(key))
      held.firstByCode.insert(key, std::move(spelled));
  }
  return R(&*st.held.insert(table, std::move(held)));
}
} // namespace

Result<QList<std::optional<QStringList>>> firstFieldsByCode(Connection &c, const QString &table,
                                                            const QList<FieldsOfCode> &asked) {
  using R = Result<QList<std::optional<QStringList>>>;
  QList<std::optional<QStringList>> out(asked.size());
  qsizetype width = 0;
  for (const FieldsOfCode &a : asked) {
    if (auto s = checkNames(table, a.fields); !s)
      return s.failure();
    width = std::max(width, a.fields.size());
  }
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
  for (qsizetype from = 0; from < asked.size(); from += PartsPerStatement) {
    QStringList parts;
    QVariantList binds;
    for (qsizetype k = from; k < std::min(asked.size(), from + PartsPerStatement); ++k) {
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
      if (k < 0 || k >= asked.size()) {
        outOfOrder = QStringLiteral("a row of %1 came back out of order").arg(table);
        return;
      }
      QStringList values;
      values.reserve(asked[k].fields.size());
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
  auto r = run(c, QStringLiteral("SELECT 1 AS v FROM ") + quoted(table) + QStringLiteral(" LIMIT 1"), {});
  if (!r)
    return r.failure();
  return !r->isEmpty();
}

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
  if (!row->has_value())
    return out;
  out.found = true;
  const Row &stored = **row;
  for (const QString &f : std::as_const(fields)) {
    const QString now = stored.value(f);
    if (now != asRead.value(f) && now != values.value(f))
      out.theirs.insert(f, now);
  }
  if (!out.theirs.isEmpty())
    return out;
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
  if (!hasId(table))
    return Result<CheckedUpdate>::failure(QStringLiteral("table %1 has no ID").arg(table));
  return updateIfUnchanged(c, table, asRead, values, [&] { return firstByCode(c, table, code); });
}

Status nameChange(Connection &c, const QString &what) { return engineOf(c).nameChange(what); }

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

namespace {
// A subject as the engine streams it: its fields, then its answers.
class StreamedSubject final : public SubjectView {
public:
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
  if (auto s = checkNames(schema::table::IDE, subjectFields); !s)
    return s;
  if (auto s = checkNames(schema::table::Answer, answerFields); !s)
    return s;
  QStringList cols;
  for (const QString &f : subjectFields)
    cols << QStringLiteral("s.") + field(c, schema::table::IDE, f);
  for (const QString &f : answerFields)
    cols << QStringLiteral("a.") + field(c, schema::table::Answer, f);
  const bool none = cols.isEmpty();
  if (none)
    cols << QStringLiteral("1");
  const QString select = QStringLiteral("SELECT ") + cols.join(QLatin1Char(','));
  // One statement, so the whole read sees one state of the register.
  const QString sql =
      engineOf(c).subjectsWithFirstAnswer(select, quoted(schema::table::IDE), quoted(schema::table::Answer));
  StreamedSubject view(static_cast<int>(subjectFields.size()));
  return engineOf(c).stream(sql, none ? 1 : static_cast<int>(cols.size()), [&](const detail::StreamRow &row) {
    view.row = &row;
    fn(view);
  });
}

qint64 rowId(const Row &r) { return r.value(QLatin1String(schema::field::ID)).toLongLong(); }

} // namespace vorp::store
