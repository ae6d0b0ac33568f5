#include "store/Database.h"
#include "store/Schema.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vorp::store {
namespace {

QAtomicInteger<quint64> s_counter;

QString quoted(const QString &identifier) {
  QString s = identifier;
  s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

QString codeFieldOf(const QString &table) {
  return (table == schema::table::QUS || table == schema::table::BoysNorms ||
          table == schema::table::GirlsNorms)
             ? QString::fromLatin1(schema::field::QusCode)
             : QString::fromLatin1(schema::field::Code);
}

bool hasId(const QString &table) { return schema::fieldsOf(table).contains(QLatin1String(schema::field::ID)); }

QString orderClause(const QString &table) {
  return hasId(table) ? QStringLiteral(" ORDER BY ") + quoted(schema::field::ID) : QStringLiteral(" ORDER BY rowid");
}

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

QString describe(const QSqlError &e) {
  QString t = e.text().trimmed();
  return t.isEmpty() ? QStringLiteral("unknown database error") : t;
}

Result<QList<Row>> readRows(QSqlQuery &q) {
  QList<Row> rows;
  const QSqlRecord rec = q.record();
  const int n = rec.count();
  QStringList names;
  names.reserve(n);
  for (int i = 0; i < n; ++i)
    names << rec.fieldName(i);
  while (q.next()) {
    Row r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
      const QVariant v = q.value(i);
      r.insert(names[i], v.isNull() ? QString() : v.toString());
    }
    rows.append(std::move(r));
  }
  if (q.lastError().isValid())
    return Result<QList<Row>>::failure(describe(q.lastError()));
  return rows;
}

// The column named "v" of a result, for statements that select one value per row.
QStringList valuesOfV(const QList<Row> &rows) {
  QStringList out;
  out.reserve(rows.size());
  for (const Row &row : rows)
    out << row.value(QStringLiteral("v"));
  return out;
}

Result<QList<Row>> run(Connection &c, const QString &sql, const QVariantList &binds) {
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    return Result<QList<Row>>::failure(describe(q.lastError()));
  for (const QVariant &b : binds)
    q.addBindValue(b);
  if (!q.exec())
    return Result<QList<Row>>::failure(describe(q.lastError()));
  return readRows(q);
}

Result<int> exec(Connection &c, const QString &sql, const QVariantList &binds) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql))
    return Result<int>::failure(describe(q.lastError()));
  for (const QVariant &b : binds)
    q.addBindValue(b);
  if (!q.exec())
    return Result<int>::failure(describe(q.lastError()));
  return q.numRowsAffected();
}

} // namespace

Connection::~Connection() {
  {
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (d.isOpen())
      d.close();
  }
  QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::db() const { return QSqlDatabase::database(m_name, false); }

Result<std::unique_ptr<Connection>> Connection::openFile(const QString &path) {
  using R = Result<std::unique_ptr<Connection>>;
  if (!QFileInfo(path).isFile())
    return R::failure(QStringLiteral("the data file %1 does not exist").arg(path));
  const QString name = QStringLiteral("vorp-%1").arg(s_counter.fetchAndAddRelaxed(1));
  std::unique_ptr<Connection> conn(new Connection(name, path));
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(path);
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!d.open())
      return R::failure(QStringLiteral("cannot open %1: %2").arg(path, describe(d.lastError())));
  }
  // A file that is not a database opens fine and fails at the first read: probe it now so the
  // caller hears about it where the file is named.
  QSqlQuery probe(conn->db());
  if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
    return R::failure(QStringLiteral("%1 is not a readable database: %2").arg(path, describe(probe.lastError())));
  probe.finish();
  QSqlQuery fk(conn->db());
  fk.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
  return R(std::move(conn));
}

Result<std::unique_ptr<Connection>> Connection::open(const ProgramDir &dir, const QString &file) {
  return openFile(dir.file(file));
}

Transaction::Transaction(Connection &c) : m_conn(c) {
  if (!m_conn.db().transaction())
    m_begun = Status::failure(describe(m_conn.db().lastError()));
}

Transaction::~Transaction() {
  if (!m_done && m_begun.ok())
    m_conn.db().rollback();
}

Status Transaction::commit() {
  if (!m_begun.ok())
    return m_begun;
  m_done = true;
  if (!m_conn.db().commit()) {
    const QString err = describe(m_conn.db().lastError());
    m_conn.db().rollback();
    return Status::failure(err);
  }
  return Status::success();
}

Result<QList<Row>> selectAll(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  return run(c, QStringLiteral("SELECT * FROM ") + quoted(table) + orderClause(table), {});
}

Result<QList<Row>> selectByCode(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  // Every column is declared TEXT and values are bound as text, so this is an exact text match
  // (012 is not 12) that still uses the code index.
  return run(c,
             QStringLiteral("SELECT * FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                 quoted(codeFieldOf(table)) + QStringLiteral(" = ?") + orderClause(table),
             {code});
}

Result<std::optional<Row>> firstByCode(Connection &c, const QString &table, const QString &code) {
  auto rows = selectByCode(c, table, code);
  if (!rows)
    return rows.status();
  if (rows->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(rows->first());
}

Result<bool> codeExists(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  auto r = run(c,
               QStringLiteral("SELECT 1 FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                   quoted(codeFieldOf(table)) + QStringLiteral(" = ? LIMIT 1"),
               {code});
  if (!r)
    return r.status();
  return !r->isEmpty();
}

Result<QSet<QString>> presentCodes(Connection &c, const QString &table, const QStringList &codes) {
  if (auto s = checkNames(table, {}); !s)
    return s;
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
      return r.status();
    for (const QString &code : valuesOfV(*r))
      present.insert(code);
  }
  return present;
}

Result<std::optional<Row>> lastRow(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  const QString order = hasId(table) ? quoted(schema::field::ID) : QStringLiteral("rowid");
  auto r = run(c, QStringLiteral("SELECT * FROM ") + quoted(table) + QStringLiteral(" ORDER BY ") + order +
                      QStringLiteral(" DESC LIMIT 1"),
               {});
  if (!r)
    return r.status();
  if (r->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(r->first());
}

Result<qint64> rowCount(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  auto r = run(c, QStringLiteral("SELECT count(*) AS n FROM ") + quoted(table), {});
  if (!r)
    return r.status();
  return r->first().value(QStringLiteral("n")).toLongLong();
}

Result<QStringList> column(Connection &c, const QString &table, const QString &field) {
  if (auto s = checkNames(table, {field}); !s)
    return s;
  auto r = run(c, QStringLiteral("SELECT ") + quoted(field) + QStringLiteral(" AS v FROM ") + quoted(table) +
                      orderClause(table),
               {});
  if (!r)
    return r.status();
  return valuesOfV(*r);
}

Result<qint64> insertRow(Connection &c, const QString &table, const Row &values) {
  QStringList fields = values.keys();
  fields.removeAll(QLatin1String(schema::field::ID));
  fields.sort();
  if (auto s = checkNames(table, fields); !s)
    return s;
  QString sql;
  QVariantList binds;
  if (fields.isEmpty()) {
    sql = QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" DEFAULT VALUES");
  } else {
    QStringList cols, marks;
    for (const QString &f : fields) {
      cols << quoted(f);
      marks << QStringLiteral("?");
      binds << values.value(f);
    }
    sql = QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") + cols.join(QLatin1Char(',')) +
          QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  QSqlQuery q(c.db());
  if (!q.prepare(sql))
    return Result<qint64>::failure(describe(q.lastError()));
  for (const QVariant &b : binds)
    q.addBindValue(b);
  if (!q.exec())
    return Result<qint64>::failure(describe(q.lastError()));
  return q.lastInsertId().toLongLong();
}

namespace {
Result<int> update(Connection &c, const QString &table, const Row &values, const QString &where,
                   const QVariant &key) {
  QStringList fields = values.keys();
  fields.removeAll(QLatin1String(schema::field::ID));
  fields.sort();
  if (auto s = checkNames(table, fields); !s)
    return s;
  if (fields.isEmpty())
    return 0;
  QStringList sets;
  QVariantList binds;
  for (const QString &f : fields) {
    sets << quoted(f) + QStringLiteral(" = ?");
    binds << values.value(f);
  }
  binds << key;
  return exec(c, QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                     QStringLiteral(" WHERE ") + where,
              binds);
}
} // namespace

Status updateById(Connection &c, const QString &table, qint64 id, const Row &values) {
  auto n = update(c, table, values, quoted(schema::field::ID) + QStringLiteral(" = ?"), id);
  if (!n)
    return n.status();
  if (*n == 0 && !values.isEmpty())
    return Status::failure(QStringLiteral("the row being saved no longer exists in %1").arg(table));
  return Status::success();
}

Result<int> updateByCode(Connection &c, const QString &table, const QString &code, const Row &values) {
  return update(c, table, values, quoted(codeFieldOf(table)) + QStringLiteral(" = ?"),
                code);
}

Result<int> deleteByCode(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  return exec(c,
              QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                  quoted(codeFieldOf(table)) + QStringLiteral(" = ?"),
              {code});
}

Result<Page> selectPage(Connection &c, const QString &table, const QStringList &fields, qint64 afterId, int limit,
                        const QString &whereField, const QString &whereValue) {
  QStringList names = fields;
  if (!whereField.isEmpty())
    names << whereField;
  if (auto s = checkNames(table, names); !s)
    return s;
  if (!hasId(table))
    return Result<Page>::failure(QStringLiteral("table %1 has no ID").arg(table));
  QStringList cols{quoted(schema::field::ID)};
  for (const QString &f : fields)
    cols << quoted(f);
  QString sql = QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoted(table) +
                QStringLiteral(" WHERE ");
  QVariantList binds;
  if (!whereField.isEmpty()) {
    sql += quoted(whereField) + QStringLiteral(" = ? AND ");
    binds << whereValue;
  }
  // Continuing after the last ID seen (rather than skipping an offset) keeps every page an index seek.
  sql += quoted(schema::field::ID) + QStringLiteral(" > ? ORDER BY ") + quoted(schema::field::ID) +
         QStringLiteral(" LIMIT ?");
  binds << afterId << limit;
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  if (!q.prepare(sql))
    return Result<Page>::failure(describe(q.lastError()));
  for (const QVariant &b : binds)
    q.addBindValue(b);
  if (!q.exec())
    return Result<Page>::failure(describe(q.lastError()));
  Page page;
  const int n = static_cast<int>(fields.size());
  while (q.next()) {
    page.ids.append(q.value(0).toLongLong());
    QStringList row;
    row.reserve(n);
    for (int i = 1; i <= n; ++i)
      row.append(q.value(i).toString());
    page.values.append(std::move(row));
  }
  if (q.lastError().isValid())
    return Result<Page>::failure(describe(q.lastError()));
  return page;
}

Result<QStringList> distinctValues(Connection &c, const QString &table, const QString &field, const QString &after,
                                   int limit) {
  if (auto s = checkNames(table, {field}); !s)
    return s;
  QString sql = QStringLiteral("SELECT DISTINCT ") + quoted(field) + QStringLiteral(" AS v FROM ") + quoted(table) +
                QStringLiteral(" WHERE ") + quoted(field) + QStringLiteral(" <> ''");
  QVariantList binds;
  if (!after.isNull()) {
    sql += QStringLiteral(" AND ") + quoted(field) + QStringLiteral(" > ?");
    binds << after;
  }
  sql += QStringLiteral(" ORDER BY ") + quoted(field) + QStringLiteral(" LIMIT ?");
  binds << limit;
  auto r = run(c, sql, binds);
  if (!r)
    return r.status();
  return valuesOfV(*r);
}

Result<std::optional<Row>> rowById(Connection &c, const QString &table, qint64 id) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  if (!hasId(table))
    return Result<std::optional<Row>>::failure(QStringLiteral("table %1 has no ID").arg(table));
  auto r = run(c, QStringLiteral("SELECT * FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                      quoted(schema::field::ID) + QStringLiteral(" = ?"),
               {id});
  if (!r)
    return r.status();
  if (r->isEmpty())
    return std::optional<Row>();
  return std::optional<Row>(r->first());
}

Status deleteById(Connection &c, const QString &table, qint64 id) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  if (!hasId(table))
    return Status::failure(QStringLiteral("table %1 has no ID").arg(table));
  auto n = exec(c, QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") +
                       quoted(schema::field::ID) + QStringLiteral(" = ?"),
                {id});
  if (!n)
    return n.status();
  if (*n == 0)
    return Status::failure(QStringLiteral("the row being deleted no longer exists in %1").arg(table));
  return Status::success();
}

qint64 rowId(const Row &r) { return r.value(QLatin1String(schema::field::ID)).toLongLong(); }

} // namespace vorp::store
