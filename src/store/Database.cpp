#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"
#include "store/FileWait.h"
#include "store/Waiting.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <sqlite3.h>

namespace vorp::store {

namespace detail {
ConnectionState::~ConnectionState() {
  // Every statement goes before the file is closed; a statement left behind would keep it open.
  for (const auto &s : std::as_const(statements))
    sqlite3_finalize(s->stmt);
  statements.clear();
  serverStatements.clear(); // before the connection they were prepared on goes
  {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    if (d.isOpen())
      d.close();
  }
  QSqlDatabase::removeDatabase(name);
}
} // namespace detail

namespace {

QAtomicInteger<quint64> s_counter;

QString quoted(const QString &identifier) { return quotedIdentifier(identifier); }

QString codeFieldOf(const QString &table) {
  return (table == schema::table::QUS || table == schema::table::BoysNorms ||
          table == schema::table::GirlsNorms)
             ? QString::fromLatin1(schema::field::QusCode)
             : QString::fromLatin1(schema::field::Code);
}

bool hasId(const QString &table) { return schema::hasField(table, QLatin1String(schema::field::ID)); }

// What keeps a table's insertion order: its ID, else SQLite's rowid, or on a server the column made
// for it (a server table has no rowid).
QString orderKey(Connection &c, const QString &table) {
  if (hasId(table))
    return quoted(schema::field::ID);
  return onServer(c) ? quoted(QLatin1String(ServerRowOrder)) : QStringLiteral("rowid");
}

QString orderClause(Connection &c, const QString &table) { return QStringLiteral(" ORDER BY ") + orderKey(c, table); }

// Every field of a table. A file's own columns are all the program's (a file from an older tool
// may spell them differently, and SQLite does not mind); a server table also holds its order column.
QString allFields(Connection &c, const QString &table) {
  if (!onServer(c))
    return QStringLiteral("*");
  QStringList cols;
  for (const QString &f : schema::fieldsOf(table))
    cols << quoted(f);
  return cols.join(QLatin1Char(','));
}

// A field as a statement names it. A server's names are exact where SQLite ignores case, so a field
// named in another case goes to the server spelled as the schema spells it.
QString field(Connection &c, const QString &table, const QString &name) {
  if (!onServer(c))
    return quoted(name);
  // A wide row names over a hundred fields per statement: each spelling is found once per thread.
  thread_local QHash<QString, QHash<QString, QString>> spelled;
  QHash<QString, QString> &ofTable = spelled[table];
  auto it = ofTable.constFind(name);
  if (it != ofTable.constEnd())
    return *it;
  QString q = quoted(name);
  for (const QString &f : schema::fieldsOf(table))
    if (f.compare(name, Qt::CaseInsensitive) == 0) {
      q = quoted(f);
      break;
    }
  ofTable.insert(name, q);
  return q;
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

// The failure of the last call on the connection. Another program holding the file past the wait
// is said as such, since the cure (wait for it, then try again) is not the cure of a damaged file.
Failure failureOf(const detail::ConnectionState &st, int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    const detail::BusyOutcome wait = detail::lastBusyOutcome();
    const QString file = QFileInfo(st.path).fileName();
    if (wait.cancelled)
      return Failure(QStringLiteral("the wait for %1, which holds %2, was cancelled; nothing was changed here")
                         .arg(wait.holder, file),
                     Failure::Kind::Busy, wait.holder);
    if (wait.stuck)
      return Failure(QStringLiteral("%1 holds %2 and has shown no sign of work for %3 seconds; nothing was changed "
                                    "here, try again when it has finished")
                         .arg(wait.holder, file)
                         .arg(StuckAfterMs / 1000),
                     Failure::Kind::Busy, wait.holder);
    return Failure(QStringLiteral("another program is writing to %1; nothing was changed here, try again when it has "
                                  "finished")
                       .arg(file),
                   Failure::Kind::Busy);
  }
  QString text = st.handle ? QString::fromUtf8(sqlite3_errmsg(st.handle)).trimmed() : QString();
  if (text.isEmpty())
    text = QString::fromUtf8(sqlite3_errstr(rc));
  return Failure(text.isEmpty() ? QStringLiteral("unknown database error") : text);
}

// A value as text, the way every field of the program is read: NULL is the empty text, and the
// numbers an older tool may have stored untyped are written as Qt writes them.
QString textAt(sqlite3_stmt *s, int i) {
  switch (sqlite3_column_type(s, i)) {
  case SQLITE_NULL:
    return QString();
  case SQLITE_INTEGER:
    return QString::number(sqlite3_column_int64(s, i));
  case SQLITE_FLOAT:
    return QString::number(sqlite3_column_double(s, i), 'g', QLocale::FloatingPointShortest);
  case SQLITE_BLOB: {
    const char *p = static_cast<const char *>(sqlite3_column_blob(s, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
  }
  default: {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    if (!p)
      return QString();
    const int n = sqlite3_column_bytes(s, i);
    // Most stored values are one digit (every answer): those texts are made once and shared.
    static const std::array<QString, 128> oneCharacter = [] {
      std::array<QString, 128> a;
      for (int c = 0; c < 128; ++c)
        a[c] = QString(QChar(c));
      return a;
    }();
    if (n == 1 && static_cast<unsigned char>(p[0]) < 128)
      return oneCharacter[static_cast<unsigned char>(p[0])];
    return QString::fromUtf8(p, n);
  }
  }
}

int bindValue(sqlite3_stmt *s, int i, const QVariant &v) {
  if (!v.isValid())
    return sqlite3_bind_null(s, i);
  switch (v.typeId()) {
  case QMetaType::QString: {
    // A null text is stored as NULL and an empty one as the empty text, as Qt Sql always did.
    const QString *t = static_cast<const QString *>(v.constData());
    if (t->isNull())
      return sqlite3_bind_null(s, i);
    return sqlite3_bind_text16(s, i, t->utf16(), static_cast<int>(t->size() * 2), SQLITE_TRANSIENT);
  }
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Bool:
    return sqlite3_bind_int64(s, i, v.toLongLong());
  case QMetaType::Double:
    return sqlite3_bind_double(s, i, v.toDouble());
  case QMetaType::QByteArray: {
    const QByteArray *b = static_cast<const QByteArray *>(v.constData());
    if (b->isNull())
      return sqlite3_bind_null(s, i);
    return sqlite3_bind_blob(s, i, b->constData(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  }
  default: {
    const QString t = v.toString();
    return sqlite3_bind_text16(s, i, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_TRANSIENT);
  }
  }
}

// One use of a statement: taken from the connection's cache (prepared on first use), reset and
// handed back when done. A statement already in use further up the stack (a caller reading rows
// while it asks for more) gets a fresh one of its own.
class Statement {
public:
  Statement(detail::ConnectionState &st, const QString &sql) : m_st(st) {
    auto it = st.statements.constFind(sql);
    if (it != st.statements.constEnd() && !(*it)->inUse) {
      m_cached = *it;
    } else {
      auto fresh = std::make_shared<detail::CachedStatement>();
      const QByteArray text = sql.toUtf8();
      const int rc = sqlite3_prepare_v3(st.handle, text.constData(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &fresh->stmt, nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(fresh->stmt);
        m_failure = failureOf(st, rc);
        return;
      }
      const int n = sqlite3_column_count(fresh->stmt);
      for (int i = 0; i < n; ++i)
        fresh->names << QString::fromUtf8(sqlite3_column_name(fresh->stmt, i));
      if (it == st.statements.constEnd())
        st.statements.insert(sql, fresh);
      else
        m_own = true; // the cached one is busy: this one is used once and finalized
      m_cached = std::move(fresh);
    }
    m_cached->inUse = true;
  }
  ~Statement() {
    if (!m_cached)
      return;
    sqlite3_reset(m_cached->stmt);
    sqlite3_clear_bindings(m_cached->stmt);
    m_cached->inUse = false;
    if (m_own)
      sqlite3_finalize(m_cached->stmt);
  }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;

  // The failure of preparing or binding; ok when the statement can run.
  Status status() const { return m_failure ? Status(*m_failure) : Status::success(); }
  // Fails with status() when the statement could not be prepared.
  Status bind(const QVariantList &binds) {
    if (m_failure)
      return status();
    for (int i = 0; i < binds.size(); ++i)
      if (const int rc = bindValue(m_cached->stmt, i + 1, binds[i]); rc != SQLITE_OK)
        return failureOf(m_st, rc);
    return Status::success();
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(m_cached->stmt); }
  sqlite3_stmt *get() const { return m_cached->stmt; }
  const QStringList &names() const { return m_cached->names; }
  Failure failure(int rc) const { return failureOf(m_st, rc); }

private:
  detail::ConnectionState &m_st;
  std::shared_ptr<detail::CachedStatement> m_cached;
  bool m_own = false;
  std::optional<Failure> m_failure;
};

// Runs a statement that returns rows and hands each one to `fn`: the result's column names and the
// row's values in their order.
Status eachRow(Connection &c, const QString &sql, const QVariantList &binds,
               const std::function<void(const QStringList &names, QStringList &&values)> &fn) {
  if (onServer(c)) {
    QStringList names;
    auto r = serverQuery(detail_state(c), sql, binds, [&](const ServerRow &q) {
      if (names.isEmpty()) {
        for (int i = 0; i < q.count(); ++i)
          names << q.name(i);
      }
      QStringList values;
      values.reserve(names.size());
      for (int i = 0; i < names.size(); ++i)
        values << q.text(i);
      fn(names, std::move(values));
    });
    return r.status();
  }
  Statement s(detail_state(c), sql);
  if (auto st = s.bind(binds); !st)
    return st;
  const QStringList &names = s.names();
  const int n = static_cast<int>(names.size());
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    QStringList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
      values << textAt(s.get(), i);
    fn(names, std::move(values));
  }
  if (rc != SQLITE_DONE)
    return s.failure(rc);
  return Status::success();
}

// Runs a statement that returns rows and reads them all.
Result<QList<Row>> run(Connection &c, const QString &sql, const QVariantList &binds) {
  QList<Row> rows;
  const Status s = eachRow(c, sql, binds, [&](const QStringList &names, QStringList &&values) {
    Row row;
    row.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
      row.insert(names[i], values[i]);
    rows.append(std::move(row));
  });
  if (!s)
    return s.failure();
  return rows;
}

// Runs a statement that changes rows; returns how many it changed.
Result<int> exec(Connection &c, const QString &sql, const QVariantList &binds) {
  detail::ConnectionState &st = detail_state(c);
  if (st.server)
    return serverQuery(st, sql, binds);
  Statement s(st, sql);
  if (auto r = s.bind(binds); !r)
    return r.failure();
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE)
    return s.failure(rc);
  return sqlite3_changes(st.handle);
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

sqlite3 *sqliteHandle(Connection &c) { return detail_state(c).handle; }

Status execute(Connection &c, const QString &sql, const QVariantList &binds) { return exec(c, sql, binds).status(); }

Result<bool> tableExists(Connection &c, const QString &table) {
  auto r = run(c,
               onServer(c) ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                            "current_schema() AND table_name = ?")
                           : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
               {table});
  if (!r)
    return r.failure();
  return !r->isEmpty();
}

Result<QList<QStringList>> queryRows(Connection &c, const QString &sql, const QVariantList &binds) {
  QList<QStringList> rows;
  const Status s =
      eachRow(c, sql, binds, [&](const QStringList &, QStringList &&values) { rows.append(std::move(values)); });
  if (!s)
    return s.failure();
  return rows;
}

Connection::Connection(std::unique_ptr<detail::ConnectionState> state) : m_state(std::move(state)) {}

Connection::~Connection() = default;

QString Connection::path() const { return m_state->path; }

Result<std::unique_ptr<Connection>> Connection::openFile(const QString &path) {
  using R = Result<std::unique_ptr<Connection>>;
  if (!QFileInfo(path).isFile())
    return R::failure(QStringLiteral("the data file %1 does not exist").arg(path));
  auto state = std::make_unique<detail::ConnectionState>();
  state->name = QStringLiteral("vorp-%1").arg(s_counter.fetchAndAddRelaxed(1));
  state->path = path;
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), state->name);
    d.setDatabaseName(path);
    if (!d.open()) {
      const QString why = d.lastError().text().trimmed();
      return R::failure(QStringLiteral("cannot open %1: %2").arg(path, why));
    }
    const QVariant v = d.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
      state->handle = *static_cast<sqlite3 *const *>(v.constData());
    if (!state->handle)
      return R::failure(QStringLiteral("cannot open %1: the database driver is not SQLite").arg(path));
  }
  // Another program (a second window, vorp-cli in a script) may be writing the same file: wait
  // for it while it works rather than fail at once.
  sqlite3_busy_handler(state->handle, &detail::sqliteBusyHandler, &state->path);
  std::unique_ptr<Connection> conn(new Connection(std::move(state)));
  // A file that is not a database opens fine and fails at the first read: probe it now so the
  // caller hears about it where the file is named.
  if (auto probe = run(*conn, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}); !probe)
    return R::failure(QStringLiteral("%1 is not a readable database: %2").arg(path, probe.error()));
  execute(*conn, QStringLiteral("PRAGMA foreign_keys=OFF"));
  return R(std::move(conn));
}

Result<std::unique_ptr<Connection>> Connection::open(const ProgramDir &dir, const QString &file) {
  if (!dir.onServer())
    return openFile(dir.file(file));
  // The three files' tables live in the one database of the server.
  using R = Result<std::unique_ptr<Connection>>;
  if (file != QLatin1String(schema::file::Subjects) && file != QLatin1String(schema::file::Settings) &&
      file != QLatin1String(schema::file::Norms))
    return R::failure(QStringLiteral("the data file %1 is not part of a register on a server").arg(file));
  auto state = openServerState(dir.server());
  if (!state)
    return state.failure();
  return R(std::unique_ptr<Connection>(new Connection(std::move(state.value()))));
}

namespace {
// The register's write lock on a server, waited for while its holder works: a holder runs a
// statement, or starts one now and then (a restore, a norms import, a workstation's page commits).
// One that sits in its transaction doing nothing for StuckAfterMs (a workstation gone from the
// network, a program frozen) is taken as stuck, and the wait gives up naming it.
Status takeServerWriteLock(Connection &c) {
  detail::ConnectionState &st = detail_state(c);
  const qint64 key = RegisterWriteLockKey;
  const QString tryLock = QStringLiteral("SELECT pg_try_advisory_xact_lock(%1) AS got").arg(key);
  QElapsedTimer waited;
  waited.start();
  QString lastSign;
  qint64 lastSignAt = 0;
  for (;;) {
    auto got = run(c, tryLock, {});
    if (!got)
      return got.failure();
    if (!got->isEmpty() && got->first().value(QStringLiteral("got")) == QLatin1String("t"))
      return Status::success();
    auto found = registerHolder(st);
    if (!found)
      return found.failure();
    RegisterHolder &holder = found.value();
    if (holder.name.isEmpty())
      holder.name = QStringLiteral("another workstation");
    if (holder.activity != lastSign || holder.running) {
      lastSign = holder.activity;
      lastSignAt = waited.elapsed();
    }
    if (waited.elapsed() - lastSignAt > StuckAfterMs)
      return Failure(QStringLiteral("the register on %1 is in use by %2, which has shown no sign of work for %3 seconds; "
                                    "nothing was changed here, try again when it has finished")
                         .arg(st.path, holder.name)
                         .arg(StuckAfterMs / 1000),
                     Failure::Kind::Busy, holder.name);
    if (!reportWait({holder.name, waited.elapsed()}))
      return Failure(QStringLiteral("the wait for %1, which holds the register on %2, was cancelled; nothing was "
                                    "changed here")
                         .arg(holder.name, st.path),
                     Failure::Kind::Busy, holder.name);
    QThread::msleep(100);
  }
}
} // namespace

Transaction::Transaction(Connection &c) : m_conn(c) {
  detail::ConnectionState &st = detail_state(c);
  if (st.inTransaction) {
    m_begun = Status::failure(QStringLiteral("a change is already under way on this connection"));
    return;
  }
  // IMMEDIATE: the write lock now, waiting for it if need be. A change that first read under a
  // shared lock and then asked for the write lock could be refused at once, since waiting there
  // could deadlock with another program doing the same.
  if (st.server) {
    // The same on a server: one change of the register at a time, whichever workstation makes it,
    // so that a check and the write that follows it (is this code free? then register it) are
    // never interleaved with another workstation's. Readers are not held up; a writer waits while
    // the one holding the register works, and gives up when it shows no sign of work.
    m_begun = execute(c, QStringLiteral("BEGIN"));
    if (m_begun) {
      // From here on a lost connection takes the transaction with it: nothing may run again alone.
      st.inTransaction = true;
      m_begun = takeServerWriteLock(c);
      if (!m_begun) {
        execute(c, QStringLiteral("ROLLBACK"));
        st.inTransaction = false;
      }
    }
  } else {
    m_begun = execute(c, QStringLiteral("BEGIN IMMEDIATE"));
  }
  if (m_begun)
    st.inTransaction = true;
}

Transaction::~Transaction() {
  if (!m_done && m_begun.ok()) {
    execute(m_conn, QStringLiteral("ROLLBACK"));
    detail_state(m_conn).inTransaction = false;
  }
}

Status Transaction::commit() {
  if (!m_begun.ok())
    return m_begun;
  if (m_done)
    return Status::failure(QStringLiteral("the change was ended already"));
  m_done = true;
  const Status committed = execute(m_conn, QStringLiteral("COMMIT"));
  if (!committed)
    execute(m_conn, QStringLiteral("ROLLBACK"));
  detail_state(m_conn).inTransaction = false;
  return committed;
}

Result<QList<Row>> selectAll(Connection &c, const QString &table) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  return run(c, QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                    orderClause(c, table),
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
  auto r = run(c, QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
                      QStringLiteral(" ORDER BY ") + order +
                      QStringLiteral(" DESC LIMIT 1"),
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
  auto r = run(c, QStringLiteral("SELECT ") + store::field(c, table, field) + QStringLiteral(" AS v FROM ") +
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
  if (onServer(c)) {
    qint64 id = 0;
    if (hasId(table))
      sql += QStringLiteral(" RETURNING ") + quoted(schema::field::ID);
    auto n = serverQuery(detail_state(c), sql, binds, [&](const ServerRow &q) { id = q.number(0); });
    if (!n)
      return n.failure();
    return id;
  }
  auto n = exec(c, sql, binds);
  if (!n)
    return n.failure();
  return static_cast<qint64>(sqlite3_last_insert_rowid(sqliteHandle(c)));
}
} // namespace

Result<qint64> insertRow(Connection &c, const QString &table, const Row &values) {
  return changingSubjects<qint64>(
      c, table, [&] { return insertOne(c, table, values); }, {},
      [&](const qint64 &id) { return resyncSubjectSearch(c, quoted(schema::field::ID) + QStringLiteral(" = ?"), {id}); });
}

namespace {
Result<int> update(Connection &c, const QString &table, const Row &values, const QString &where,
                   const QVariant &key) {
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
    return exec(c, QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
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
  return update(c, table, values, quoted(codeFieldOf(table)) + QStringLiteral(" = ?"),
                code);
}

Result<int> deleteByCode(Connection &c, const QString &table, const QString &code) {
  if (auto s = checkNames(table, {}); !s)
    return s.failure();
  const QString where = quoted(codeFieldOf(table)) + QStringLiteral(" = ?");
  return changingSubjects<int>(
      c, table, [&] { return exec(c, QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + where, {code}); },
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
  if (onServer(c)) {
    auto r = serverQuery(detail_state(c), sql, binds, [&](const ServerRow &q) {
      page.ids.append(q.number(0));
      QStringList row;
      row.reserve(n);
      for (int i = 1; i <= n; ++i)
        row.append(q.text(i));
      page.values.append(std::move(row));
    });
    if (!r)
      return r.failure();
    return page;
  }
  Statement s(detail_state(c), sql);
  if (auto st = s.bind(binds); !st)
    return st.failure();
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    page.ids.append(sqlite3_column_int64(s.get(), 0));
    QStringList row;
    row.reserve(n);
    for (int i = 1; i <= n; ++i)
      row.append(textAt(s.get(), i));
    page.values.append(std::move(row));
  }
  if (rc != SQLITE_DONE)
    return s.failure(rc);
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
  auto r = run(c, QStringLiteral("SELECT ") + allFields(c, table) + QStringLiteral(" FROM ") + quoted(table) +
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
      c, table, [&] { return exec(c, QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE ") + where, {id}); },
      [&] { return dropSubjectSearch(c, where, {id}); }, {});
  if (!n)
    return n.failure();
  if (*n == 0)
    return Status::failure(QStringLiteral("the row being deleted no longer exists in %1").arg(table));
  return Status::success();
}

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
      // A server wants the padding typed as the fields are, and every sub-select named.
      for (qsizetype pad = asked[k].fields.size(); pad < width; ++pad)
        cols << (onServer(c) ? QStringLiteral("NULL::text") : QStringLiteral("NULL"));
      parts << QStringLiteral("SELECT * FROM (SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                   quoted(table) + QStringLiteral(" WHERE ") + quoted(codeFieldOf(table)) + QStringLiteral(" = ?") +
                   orderClause(c, table) + QStringLiteral(" LIMIT 1)") +
                   (onServer(c) ? QStringLiteral(" AS p%1").arg(k) : QString());
      binds << asked[k].code;
    }
    if (onServer(c)) {
      QString outOfOrder;
      auto r = serverQuery(detail_state(c), parts.join(QStringLiteral(" UNION ALL ")), binds, [&](const ServerRow &q) {
        const qsizetype k = q.number(0);
        if (k < 0 || k >= asked.size()) {
          outOfOrder = QStringLiteral("a row of %1 came back out of order").arg(table);
          return;
        }
        QStringList values;
        values.reserve(asked[k].fields.size());
        for (int i = 0; i < asked[k].fields.size(); ++i)
          values << q.text(i + 1);
        out[k] = std::move(values);
      });
      if (!r)
        return r.failure();
      if (!outOfOrder.isEmpty())
        return R::failure(outOfOrder);
      continue;
    }
    Statement s(detail_state(c), parts.join(QStringLiteral(" UNION ALL ")));
    if (auto st = s.bind(binds); !st)
      return st.failure();
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
      const qsizetype k = sqlite3_column_int64(s.get(), 0);
      if (k < 0 || k >= asked.size())
        return R::failure(QStringLiteral("a row of %1 came back out of order").arg(table));
      QStringList values;
      values.reserve(asked[k].fields.size());
      for (int i = 0; i < asked[k].fields.size(); ++i)
        values << textAt(s.get(), i + 1);
      out[k] = std::move(values);
    }
    if (rc != SQLITE_DONE)
      return s.failure(rc);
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

Status nameChange(Connection &c, const QString &what) {
  if (!onServer(c))
    return Status::success();
  // Local to the transaction: the name goes back to the workstation's own when the change ends.
  return execute(c, QStringLiteral("SELECT set_config('application_name', left(current_setting('application_name') || "
                                   "': ' || ?, 63), true)"),
                 {what});
}

Status replaceRows(Connection &c, const QString &table, const QList<Row> &rows) {
  if (auto s = checkNames(table, {}); !s)
    return s;
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  if (isSubjects(table))
    if (auto searched = hasSubjectSearch(c); !searched || (*searched && !dropSubjectSearch(c, QStringLiteral("1 = 1"), {})))
      return Status::failure(QStringLiteral("cannot empty the search table of %1").arg(table));
  if (auto n = exec(c, QStringLiteral("DELETE FROM ") + quoted(table), {}); !n)
    return Failure(QStringLiteral("cannot empty %1: %2").arg(table, n.error()), n.failure().kind());
  for (const Row &r : rows)
    if (auto id = insertRow(c, table, r); !id)
      return Failure(QStringLiteral("cannot write %1: %2").arg(table, id.error()), id.failure().kind());
  return change.commit();
}

namespace {

// A joined row as the statement holds it, decoded at once into one text that is kept from row to
// row, so that reading a long register allocates nothing per value. A value that is not stored as
// text (which only an older tool could have left) is converted as every read converts it.
class StatementSubject final : public SubjectView {
public:
  StatementSubject(sqlite3_stmt *s, int subjectCount, int answerCount)
      : m_s(s), m_subjects(subjectCount), m_count(subjectCount + answerCount), m_columns(m_count),
        m_from(m_count + 1) {}
  QStringView subject(int i) const override { return value(i); }
  QStringView answer(int i) const override { return value(m_subjects + i); }

  void read() {
    // First where each value is and how long, then one text long enough for all of them.
    qsizetype total = 0;
    for (int i = 0; i < m_count; ++i) {
      Column &c = m_columns[i];
      c.type = sqlite3_column_type(m_s, i);
      if (c.type == SQLITE_TEXT) {
        c.utf8 = reinterpret_cast<const unsigned char *>(sqlite3_column_text(m_s, i));
        c.bytes = c.utf8 ? sqlite3_column_bytes(m_s, i) : 0;
        total += c.bytes; // UTF-16 never needs more units than UTF-8 has bytes
      } else if (c.type != SQLITE_NULL) {
        c.other = textAt(m_s, i);
        total += c.other.size();
      }
    }
    m_text.resize(total);
    QChar *out = m_text.data();
    for (int i = 0; i < m_count; ++i) {
      const Column &c = m_columns[i];
      m_from[i] = out - m_text.constData();
      if (c.type == SQLITE_TEXT) {
        int k = 0;
        // Most values are a digit or a few: widen plain ASCII here, decode the rest.
        while (k < c.bytes && c.utf8[k] < 0x80)
          *out++ = QChar(c.utf8[k++]);
        if (k < c.bytes)
          out = m_decode.appendToBuffer(out, QByteArrayView(c.utf8 + k, c.bytes - k));
      } else if (c.type != SQLITE_NULL) {
        out = std::copy(c.other.cbegin(), c.other.cend(), out);
      }
    }
    m_from[m_count] = out - m_text.constData();
  }

private:
  QStringView value(int i) const { return QStringView(m_text).mid(m_from[i], m_from[i + 1] - m_from[i]); }
  sqlite3_stmt *m_s;
  int m_subjects;
  int m_count;
  struct Column {
    int type = SQLITE_NULL;
    const unsigned char *utf8 = nullptr;
    int bytes = 0;
    QString other; // a value not stored as text, written out
  };
  QList<Column> m_columns;
  QString m_text;
  QList<qsizetype> m_from; // where each value starts in m_text (one more for the end)
  QStringDecoder m_decode{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// A row of a server's result, held as texts.
class TextSubject final : public SubjectView {
public:
  explicit TextSubject(int subjectCount) : m_subjects(subjectCount) {}
  QStringView subject(int i) const override { return values[i]; }
  QStringView answer(int i) const override { return values[m_subjects + i]; }
  QStringList values;

private:
  int m_subjects;
};

QAtomicInteger<quint64> s_cursorCounter;

// The register read through a cursor a screenful of rows at a time, so that it is never held whole,
// within one read-only snapshot (the caller's transaction when one is open), so that the whole
// export sees one state of the register.
Status forEachSubjectOnServer(Connection &c, const QString &sql, int subjectCount,
                              const std::function<void(const SubjectView &)> &fn) {
  detail::ConnectionState &st = detail_state(c);
  const ServerSnapshot snapshot(c);
  if (!snapshot.begun())
    return snapshot.begun();
  const QString cursor = QStringLiteral("vorp_subjects_%1").arg(s_cursorCounter.fetchAndAddRelaxed(1));
  if (auto s = execute(c, QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql); !s)
    return s;
  const QString fetch = QStringLiteral("FETCH FORWARD 500 FROM ") + cursor;
  QList<QStringList> batch;
  do {
    batch.clear();
    auto r = serverQuery(st, fetch, {}, [&](const ServerRow &q) {
      const int n = q.count();
      QStringList values;
      values.reserve(n);
      for (int i = 0; i < n; ++i)
        values << q.text(i);
      batch.append(std::move(values));
    });
    if (!r)
      return r.failure();
    TextSubject view(subjectCount);
    for (QStringList &values : batch) {
      view.values = std::move(values);
      fn(view);
    }
  } while (!batch.isEmpty());
  return execute(c, QStringLiteral("CLOSE ") + cursor);
}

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
  const QString id = quoted(schema::field::ID), code = quoted(schema::field::Code);
  const QString answer = quoted(schema::table::Answer);
  const QString select = QStringLiteral("SELECT ") + (cols.isEmpty() ? QStringLiteral("1") : cols.join(QLatin1Char(',')));
  if (onServer(c)) {
    // The first Answer row of each code as a join the server makes in one pass over each table
    // (the lowest ID of each code, then that row by its ID), whatever it knows of the tables: a
    // correlated lookup planned without statistics (a register just moved onto the server) may walk
    // the answers once per subject. One statement, so the whole export reads one state.
    const QString sql = select + QStringLiteral(" FROM ") + quoted(schema::table::IDE) + QStringLiteral(" s LEFT JOIN (SELECT ") +
                        code + QStringLiteral(", min(") + id + QStringLiteral(") AS first FROM ") + answer +
                        QStringLiteral(" GROUP BY ") + code + QStringLiteral(") m ON m.") + code + QStringLiteral(" = s.") +
                        code + QStringLiteral(" LEFT JOIN ") + answer + QStringLiteral(" a ON a.") + id +
                        QStringLiteral(" = m.first ORDER BY s.") + id;
    return forEachSubjectOnServer(c, sql, static_cast<int>(subjectFields.size()), fn);
  }
  // The first Answer row of each code through the code index; one statement, so the whole export
  // reads one consistent state of the register.
  const QString sql = select +
                      QStringLiteral(" FROM ") + quoted(schema::table::IDE) + QStringLiteral(" s LEFT JOIN ") + answer +
                      QStringLiteral(" a ON a.") + id + QStringLiteral(" = (SELECT min(f.") + id +
                      QStringLiteral(") FROM ") + answer + QStringLiteral(" f WHERE f.") + code +
                      QStringLiteral(" = s.") + code + QStringLiteral(") ORDER BY s.") + id;
  Statement s(detail_state(c), sql);
  if (auto st = s.status(); !st)
    return st;
  StatementSubject view(s.get(), static_cast<int>(subjectFields.size()), static_cast<int>(answerFields.size()));
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    view.read();
    fn(view);
  }
  if (rc != SQLITE_DONE)
    return s.failure(rc);
  return Status::success();
}

namespace {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): what
// a server accepts as text. A file from an older tool may hold anything; every read of it gives the
// text Qt decodes, with U+FFFD in place of what is not UTF-8.
bool isUtf8(const unsigned char *p, qsizetype n) {
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0)
        low = 0xA0;
      else if (c == 0xED)
        high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0)
        low = 0x90;
      else if (c == 0xF4)
        high = 0x8F;
    } else {
      return false;
    }
    if (n - i <= more || p[i + 1] < low || p[i + 1] > high)
      return false;
    for (int k = 2; k <= more; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF)
        return false;
    i += more + 1;
  }
  return true;
}

} // namespace

struct FileTableReader::State {
  explicit State(detail::ConnectionState &st, const QString &sql) : statement(st, sql) {}
  Statement statement;
  QList<int> column;       // the statement's column of each schema field, or -1 where the file has none
  QList<const char *> data; // the current row's values
  QList<qsizetype> size;
  QList<QByteArray> converted; // a value that is not UTF-8 text as stored, as every read gives it
};

FileTableReader::FileTableReader(Connection &c, const QString &table) {
  if (m_begun = checkNames(table, {}); !m_begun)
    return;
  if (onServer(c)) {
    m_begun = Status::failure(QStringLiteral("%1 is not a file").arg(c.path()));
    return;
  }
  m_state = std::make_unique<State>(detail_state(c),
                                    QStringLiteral("SELECT * FROM ") + quoted(table) + orderClause(c, table));
  if (m_begun = m_state->statement.status(); !m_begun)
    return;
  const QStringList fields = schema::fieldsOf(table);
  const QStringList &names = m_state->statement.names();
  for (const QString &f : fields) {
    int at = -1;
    for (int i = 0; i < names.size() && at < 0; ++i)
      if (f.compare(names[i], Qt::CaseInsensitive) == 0)
        at = i;
    m_state->column << at;
  }
  m_state->data.resize(fields.size());
  m_state->size.resize(fields.size());
  m_state->converted.resize(fields.size());
}

FileTableReader::~FileTableReader() = default;

Result<bool> FileTableReader::next() {
  if (!m_begun)
    return m_begun.failure();
  State &st = *m_state;
  sqlite3_stmt *s = st.statement.get();
  const int rc = st.statement.step();
  if (rc == SQLITE_DONE)
    return false;
  if (rc != SQLITE_ROW)
    return st.statement.failure(rc);
  for (qsizetype i = 0; i < st.column.size(); ++i) {
    const int col = st.column[i];
    const int type = col < 0 ? SQLITE_NULL : sqlite3_column_type(s, col);
    st.data[i] = nullptr;
    st.size[i] = 0;
    if (type == SQLITE_NULL)
      continue;
    if (type == SQLITE_TEXT) {
      const auto *p = sqlite3_column_text(s, col);
      const int n = sqlite3_column_bytes(s, col);
      if (isUtf8(p, n)) {
        st.data[i] = p ? reinterpret_cast<const char *>(p) : "";
        st.size[i] = n;
        continue;
      }
    }
    st.converted[i] = textAt(s, col).toUtf8();
    st.data[i] = st.converted[i].constData();
    st.size[i] = st.converted[i].size();
  }
  return true;
}

bool FileTableReader::isNull(int i) const { return m_state->data[i] == nullptr; }

QByteArrayView FileTableReader::value(int i) const {
  return m_state->data[i] ? QByteArrayView(m_state->data[i], m_state->size[i]) : QByteArrayView();
}

qint64 rowId(const Row &r) { return r.value(QLatin1String(schema::field::ID)).toLongLong(); }

} // namespace vorp::store
