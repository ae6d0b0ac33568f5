// The register on a PostgreSQL server, through Qt Sql's QPSQL driver: opening a connection,
// running statements with their values bound, and saying what went wrong in the program's words.

#include "store/Database.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>
#include <QVarLengthArray>

#ifdef VORP_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace vorp::store {

namespace {
QAtomicInteger<quint64> s_serverCounter;

// What every session of the program sets once connected.
const QByteArray &sessionSetup() {
  // A change waits for another workstation's as long as one on the files waits for another program.
  static const QByteArray sql = "SET lock_timeout = " + QByteArray::number(BusyWaitMs);
  return sql;
}

} // namespace

#ifdef VORP_HAVE_LIBPQ

namespace {

QAtomicInteger<quint64> s_statementCounter;

// SQLSTATEs of a change that had to give way to another workstation's: nothing was changed, and
// the same step may well succeed a moment later.
bool isBusy(const QString &sqlState) {
  return sqlState == QLatin1String("55P03")    // lock_not_available: waited past lock_timeout
         || sqlState == QLatin1String("40001") // serialization_failure
         || sqlState == QLatin1String("40P01"); // deadlock_detected
}

// What a command on a database without the register's tables is told: that there is no register
// there yet, and the two ways to make one. `why` is the server's message, naming the missing table.
QString noRegisterText(const detail::ConnectionState &st, const QString &why) {
  const qsizetype open = why.indexOf(QLatin1Char('"')), close = why.indexOf(QLatin1Char('"'), open + 1);
  const QString table = open >= 0 && close > open ? why.mid(open + 1, close - open - 1) : QString();
  const QString url = st.url.isEmpty() ? QStringLiteral("URL") : st.url;
  return QStringLiteral("the database %1 holds no register yet%2: make one with vorp-cli --server \"%3\" init, or "
                        "move a folder's register onto it with vorp-cli --dir FOLDER server-migrate \"%3\"")
      .arg(st.path, table.isEmpty() ? QString() : QStringLiteral(" (it has no table %1)").arg(table), url);
}

// What the server said of a statement that failed: its SQLSTATE and message, or libpq's own when
// no answer came.
Failure failureOf(const detail::ConnectionState &st, const PGresult *result) {
  const QString state = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
  if (isBusy(state))
    return Failure(QStringLiteral("another workstation is writing to the register on %1 and did not finish within %2 "
                                  "seconds; nothing was changed here, try again when it has finished")
                       .arg(st.path)
                       .arg(BusyWaitMs / 1000),
                   Failure::Kind::Busy);
  QString text = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)).trimmed() : QString();
  if (text.isEmpty())
    text = QString::fromUtf8(PQerrorMessage(st.pg)).trimmed();
  if (text.isEmpty())
    text = QStringLiteral("unknown database error");
  // A table of the register missing: the database was never made a register. Every command says
  // so, and how to make one, rather than the server's words.
  if (state == QLatin1String("42P01"))
    return Failure(noRegisterText(st, text));
  // A lost connection (the server restarted, the network gone) is said as such, naming the server.
  if (PQstatus(st.pg) == CONNECTION_BAD || state.startsWith(QLatin1String("08")) ||
      state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
    return Failure(QStringLiteral("the connection to the server %1 failed: %2").arg(st.path, text));
  return Failure(text);
}

// The program's statements mark values with `?`; the server's with $1, $2, ... A `?` inside a
// quoted name or a text literal is left as it is.
QByteArray numbered(const QString &sql) {
  const QByteArray in = sql.toUtf8();
  QByteArray out;
  out.reserve(in.size() + 16);
  int n = 0;
  char quote = 0;
  for (const char ch : in) {
    if (quote) {
      if (ch == quote)
        quote = 0;
      out += ch;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
      out += ch;
    } else if (ch == '?') {
      out += '$';
      out += QByteArray::number(++n);
    } else {
      out += ch;
    }
  }
  return out;
}

struct ResultDeleter {
  void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

bool succeeded(const PGresult *r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

} // namespace

int ServerRow::count() const { return PQnfields(m_result); }
QString ServerRow::name(int column) const { return QString::fromUtf8(PQfname(m_result, column)); }
QString ServerRow::text(int column) const {
  if (PQgetisnull(m_result, m_row, column))
    return QString();
  return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}
qint64 ServerRow::number(int column) const { return QByteArray(PQgetvalue(m_result, m_row, column)).toLongLong(); }

namespace {

// Whether a failure may be the connection's rather than the statement's: the server's own errors
// carry a SQLSTATE, a connection that went away (or never came back) does not.
bool mayBeConnection(const detail::ConnectionState &st, const PGresult *result) {
  const QString state = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
  return PQstatus(st.pg) == CONNECTION_BAD || state.isEmpty() || state.startsWith(QLatin1String("08")) ||
         state.startsWith(QLatin1String("57P"));
}

// Whether the connection still reaches the server. A transaction that failed refuses the probe
// with an error of its own, which the server sends: it is still there.
bool connectionAlive(const detail::ConnectionState &st) {
  if (PQstatus(st.pg) != CONNECTION_OK)
    return false;
  ResultPtr probe(PQexec(st.pg, "SELECT 1"));
  return probe && (succeeded(probe.get()) || !mayBeConnection(st, probe.get()));
}

// Connects again after the connection was lost, with the same parameters (password included), on
// the same libpq connection the driver holds. Statements prepared on the old one are gone with it.
bool reconnect(detail::ConnectionState &st) {
  st.serverStatements.clear();
  PQreset(st.pg);
  if (PQstatus(st.pg) != CONNECTION_OK)
    return false;
  ResultPtr setup(PQexec(st.pg, sessionSetup().constData()));
  return setup && succeeded(setup.get());
}

Failure lostFailure(const detail::ConnectionState &st, const QString &why) {
  return Failure(st.inTransaction
                     ? QStringLiteral("the connection to the server %1 was lost before the change was confirmed: %2")
                           .arg(st.path, why)
                     : QStringLiteral("the connection to the server %1 was lost and could not be made again: %2")
                           .arg(st.path, why),
                 Failure::Kind::ConnectionLost);
}

Result<int> runOnServer(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow, bool mayReconnect);

// A statement whose connection was lost is run once more on a new connection, unless it was part
// of a transaction: that transaction is gone with the connection, and the rest of it cannot be
// made on its own. Either way the failure then says the connection was lost.
Result<int> lostConnection(detail::ConnectionState &st, const PGresult *result, const QString &sql,
                           const QVariantList &binds, const std::function<void(const ServerRow &)> &perRow,
                           bool mayReconnect) {
  if (!mayBeConnection(st, result) || connectionAlive(st)) {
    Failure f = failureOf(st, result);
    // Outside a transaction the server still answers: say who holds the register, when someone does.
    if (f.busy() && !st.inTransaction)
      if (const auto holder = registerHolder(st); holder && !holder->name.isEmpty())
        return heldFailure(st, holder->name);
    return f;
  }
  QString why = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : QString();
  if (why.isEmpty())
    why = QString::fromUtf8(PQerrorMessage(st.pg)).trimmed();
  if (st.inTransaction || !mayReconnect)
    return lostFailure(st, why);
  if (!reconnect(st)) {
    const QString text = QString::fromUtf8(PQerrorMessage(st.pg)).trimmed();
    return lostFailure(st, text.isEmpty() ? why : text);
  }
  return runOnServer(st, sql, binds, perRow, false);
}

Result<int> runOnServer(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow, bool mayReconnect) {
  if (!st.pg)
    return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
  ResultPtr result;
  if (binds.isEmpty()) {
    // Statements without values (transactions, the schema, whole-table reads) go as they are: one
    // round trip, and some of them cannot be prepared at all.
    result.reset(PQexec(st.pg, sql.toUtf8().constData()));
  } else {
    auto it = st.serverStatements.constFind(sql);
    if (it == st.serverStatements.constEnd()) {
      auto s = std::make_shared<detail::ServerStatement>();
      s->name = "vorp_" + QByteArray::number(s_statementCounter.fetchAndAddRelaxed(1));
      ResultPtr prepared(PQprepare(st.pg, s->name.constData(), numbered(sql).constData(), 0, nullptr));
      if (!prepared || !succeeded(prepared.get()))
        return lostConnection(st, prepared.get(), sql, binds, perRow, mayReconnect);
      it = st.serverStatements.insert(sql, s);
    }
    // Every value goes as text; a null text as NULL, as on the files.
    QVarLengthArray<QByteArray, 16> texts(binds.size());
    QVarLengthArray<const char *, 16> values(binds.size());
    for (qsizetype i = 0; i < binds.size(); ++i) {
      const QVariant &v = binds[i];
      if (v.isNull()) {
        values[i] = nullptr;
        continue;
      }
      texts[i] = v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->toUtf8()
                                                  : v.toString().toUtf8();
      values[i] = texts[i].constData();
    }
    result.reset(PQexecPrepared(st.pg, (*it)->name.constData(), int(binds.size()), values.constData(), nullptr,
                                nullptr, 0));
  }
  if (!result || !succeeded(result.get()))
    return lostConnection(st, result.get(), sql, binds, perRow, mayReconnect);
  const int changed = QByteArray(PQcmdTuples(result.get())).toInt();
  if (perRow) {
    const int rows = PQntuples(result.get());
    for (int i = 0; i < rows; ++i)
      perRow(ServerRow(result.get(), i));
  }
  return std::max(0, changed);
}

} // namespace

Result<int> serverQuery(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow) {
  return runOnServer(st, sql, binds, perRow, true);
}

// The failure of a COPY: the server's answer when it gave one, libpq's own otherwise.
Failure copyFailure(detail::ConnectionState &st, const PGresult *result) {
  if (result && !mayBeConnection(st, result))
    return failureOf(st, result);
  return lostFailure(st, QString::fromUtf8(PQerrorMessage(st.pg)).trimmed());
}

// Once a COPY's data has gone either way, the server's answers: the first failure among them, if any.
Status copyOutcome(detail::ConnectionState &st) {
  Status out = Status::success();
  while (PGresult *r = PQgetResult(st.pg)) {
    ResultPtr result(r);
    if (out && !succeeded(r))
      out = copyFailure(st, r);
  }
  return out;
}

ServerCopy::ServerCopy(detail::ConnectionState &st, const QString &table, const QStringList &fields) : m_st(st) {
  if (!st.pg) {
    m_begun = Status::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
    return;
  }
  QStringList cols;
  for (const QString &f : fields)
    cols << quotedIdentifier(f);
  const QString sql = QStringLiteral("COPY ") + quotedIdentifier(table) + QStringLiteral(" (") +
                      cols.join(QLatin1Char(',')) + QStringLiteral(") FROM STDIN");
  ResultPtr r(PQexec(st.pg, sql.toUtf8().constData()));
  if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN) {
    m_begun = copyFailure(st, r.get());
    return;
  }
  m_open = true;
}

ServerCopy::~ServerCopy() {
  if (!m_open)
    return;
  // Unfinished: the server is told to throw away what it was sent, and its answer read.
  PQputCopyEnd(m_st.pg, "the copy was abandoned");
  while (PGresult *r = PQgetResult(m_st.pg))
    PQclear(r);
}

Status ServerCopy::add(QByteArrayView lines) {
  if (!m_open)
    return m_begun.ok() ? Status::failure(QStringLiteral("the copy was ended already")) : m_begun;
  if (!lines.isEmpty() && PQputCopyData(m_st.pg, lines.data(), int(lines.size())) != 1)
    return copyFailure(m_st, nullptr);
  return Status::success();
}

Status ServerCopy::finish() {
  if (!m_open)
    return m_begun.ok() ? Status::failure(QStringLiteral("the copy was ended already")) : m_begun;
  m_open = false;
  if (PQputCopyEnd(m_st.pg, nullptr) != 1) {
    const Failure f = copyFailure(m_st, nullptr);
    while (PGresult *r = PQgetResult(m_st.pg))
      PQclear(r);
    return f;
  }
  return copyOutcome(m_st);
}

Status serverCopyOut(detail::ConnectionState &st, const QString &select,
                     const std::function<bool(QByteArrayView line)> &perLine) {
  if (!st.pg)
    return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
  ResultPtr r(PQexec(st.pg, (QStringLiteral("COPY (") + select + QStringLiteral(") TO STDOUT")).toUtf8().constData()));
  if (!r || PQresultStatus(r.get()) != PGRES_COPY_OUT)
    return copyFailure(st, r.get());
  bool wanted = true;
  for (;;) {
    char *data = nullptr;
    const int n = PQgetCopyData(st.pg, &data, 0);
    if (n < 0)
      break;
    // Once the caller has stopped, the rest is read and let go: the connection is usable only after.
    if (wanted)
      wanted = perLine(QByteArrayView(data, n > 0 && data[n - 1] == '\n' ? n - 1 : n));
    PQfreemem(data);
  }
  return copyOutcome(st);
}

#else
// A build without PostgreSQL's client library (the Windows build, until it has one) reaches no
// server; openServerState says so before anything else is tried.
int ServerRow::count() const { return 0; }
QString ServerRow::name(int) const { return {}; }
QString ServerRow::text(int) const { return {}; }
qint64 ServerRow::number(int) const { return 0; }
Result<int> serverQuery(detail::ConnectionState &st, const QString &, const QVariantList &,
                        const std::function<void(const ServerRow &)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
ServerCopy::ServerCopy(detail::ConnectionState &st, const QString &, const QStringList &) : m_st(st) {
  m_begun = Status::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
ServerCopy::~ServerCopy() = default;
Status ServerCopy::add(QByteArrayView) { return m_begun; }
Status ServerCopy::finish() { return m_begun; }
Status serverCopyOut(detail::ConnectionState &st, const QString &, const std::function<bool(QByteArrayView)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
#endif

void appendCopyValue(QByteArray &line, const char *utf8, qsizetype size, bool null) {
  if (null) {
    line += "\\N";
    return;
  }
  qsizetype from = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char ch = utf8[i];
    char escaped = 0;
    switch (ch) {
    case '\\': escaped = '\\'; break;
    case '\b': escaped = 'b'; break;
    case '\f': escaped = 'f'; break;
    case '\n': escaped = 'n'; break;
    case '\r': escaped = 'r'; break;
    case '\t': escaped = 't'; break;
    case '\v': escaped = 'v'; break;
    default: continue;
    }
    line.append(utf8 + from, i - from);
    line += '\\';
    line += escaped;
    from = i + 1;
  }
  line.append(utf8 + from, size - from);
}

Failure heldFailure(const detail::ConnectionState &st, const QString &holder) {
  return Failure(QStringLiteral("the register on %1 is in use by %2, which did not finish within %3 seconds; nothing "
                                "was changed here, try again when it has finished")
                     .arg(st.path, holder)
                     .arg(BusyWaitMs / 1000),
                 Failure::Kind::Busy, holder);
}

QString workstationName() {
  // What other workstations see when this one holds the register: the computer and its user, in
  // the characters a server keeps in a session's name (printable ASCII, at most 63).
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty())
    user = qEnvironmentVariable("USERNAME");
  QString name = QStringLiteral("vorp on %1").arg(QSysInfo::machineHostName());
  if (!user.isEmpty())
    name += QStringLiteral(" (%1)").arg(user);
  QString out;
  for (const QChar ch : std::as_const(name))
    if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f && ch != QLatin1Char('\\') && ch != QLatin1Char(';') &&
        ch != QLatin1Char('\''))
      out += ch;
  return out.left(63);
}

Result<RegisterHolder> registerHolder(detail::ConnectionState &st) {
  RegisterHolder holder;
  const qint64 key = RegisterWriteLockKey;
  auto r = serverQuery(
      st,
      QStringLiteral("SELECT a.application_name, a.usename, coalesce(host(a.client_addr), ''), a.state, a.pid, "
                     "a.state_change FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                     "WHERE l.locktype = 'advisory' AND l.granted "
                     "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                     "AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 1 LIMIT 1")
          .arg(key >> 32)
          .arg(key & 0xffffffff),
      {}, [&](const ServerRow &q) {
        holder.name = q.text(0);
        if (holder.name.isEmpty())
          holder.name = q.text(1) + (q.text(2).isEmpty() ? QString() : QLatin1Char('@') + q.text(2));
        holder.running = q.text(3) == QLatin1String("active");
        holder.activity = q.text(4) + QLatin1Char('|') + q.text(5);
      });
  if (!r)
    return r.failure();
  return holder;
}

ServerSnapshot::ServerSnapshot(Connection &c) : m_conn(c) {
  detail::ConnectionState &st = detail_state(c);
  if (st.inTransaction)
    return;
  m_begun = execute(c, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
  if (m_begun) {
    m_own = true;
    st.inTransaction = true;
  }
}

ServerSnapshot::~ServerSnapshot() {
  if (!m_own)
    return;
  execute(m_conn, QStringLiteral("ROLLBACK"));
  detail_state(m_conn).inTransaction = false;
}

Result<std::unique_ptr<detail::ConnectionState>> openServerState(const QString &url) {
  using R = Result<std::unique_ptr<detail::ConnectionState>>;
  auto address = parseServerUrl(url);
  if (!address)
    return address.failure();
  const ServerAddress &a = *address;
#ifndef VORP_HAVE_LIBPQ
  return R::failure(QStringLiteral("cannot reach the register on %1: this build of the program has no PostgreSQL "
                                   "client library")
                        .arg(a.display()));
#endif
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
    return R::failure(QStringLiteral("cannot reach the register on %1: Qt's PostgreSQL driver is not installed "
                                     "(Debian: libqt6sql6-psql)")
                          .arg(a.display()));
  auto state = std::make_unique<detail::ConnectionState>();
  state->name = QStringLiteral("vorp-server-%1").arg(s_serverCounter.fetchAndAddRelaxed(1));
  state->path = a.display();
  state->url = url;
  state->server = true;
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), state->name);
    if (!a.host.isEmpty())
      d.setHostName(a.host);
    d.setPort(a.port);
    d.setDatabaseName(a.database);
    d.setUserName(a.user);
    // The password: libpq's own sources (PGPASSWORD, .pgpass) first, then ours (ServerLogin.h).
    QStringList options{QStringLiteral("sslmode=") + a.sslmode, QStringLiteral("connect_timeout=10"),
                        QStringLiteral("application_name='") + workstationName() + QLatin1Char('\''),
                        // A network that went away without a word is noticed within half a minute.
                        QStringLiteral("keepalives_idle=10"), QStringLiteral("keepalives_interval=5"),
                        QStringLiteral("keepalives_count=3"), QStringLiteral("tcp_user_timeout=30000")};
    if (!a.sslrootcert.isEmpty()) {
      QString quotedPath = a.sslrootcert;
      quotedPath.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
      options << QStringLiteral("sslrootcert='") + quotedPath + QLatin1Char('\'');
    }
    d.setConnectOptions(options.join(QLatin1Char(';')));
    if (!detail::openWithLogin(d, a)) {
      QString why = d.lastError().databaseText().trimmed();
      if (why.isEmpty())
        why = d.lastError().text().trimmed();
      return R::failure(QStringLiteral("cannot reach the register on %1: %2").arg(a.display(), why));
    }
    // The statements run on the driver's own libpq connection.
    const QVariant handle = d.driver()->handle();
    // (Qt names the type after the typedef or after the struct, depending on how it registered it.)
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
      state->pg = *static_cast<pg_conn *const *>(handle.constData());
    if (!state->pg)
      return R::failure(QStringLiteral("cannot use the register on %1: Qt's PostgreSQL driver gave no connection")
                            .arg(a.display()));
  }
  if (auto r = serverQuery(*state, QString::fromLatin1(sessionSetup()), {}); !r)
    return R::failure(QStringLiteral("cannot use the register on %1: %2").arg(a.display(), r.error()));
  // Persian text needs a database that stores Unicode; any other would mangle names on the way in.
  QString encoding;
  auto enc = serverQuery(*state, QStringLiteral("SHOW server_encoding"), {},
                         [&](const ServerRow &q) { encoding = q.text(0); });
  if (!enc)
    return R::failure(QStringLiteral("cannot use the register on %1: %2").arg(a.display(), enc.error()));
  if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
    return R::failure(QStringLiteral("the database %1 stores text as %2, which cannot hold Persian names; create it "
                                     "with ENCODING 'UTF8'")
                          .arg(a.display(), encoding));
  return R(std::move(state));
}

} // namespace vorp::store
