// The register on a PostgreSQL server, through Qt Sql's QPSQL driver: opening a connection,
// running statements with their values bound, and saying what went wrong in the program's words.

#include "store/Database.h"
#include "store/ServerAddress.h"
#include "store/SqlAccess.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSysInfo>

namespace vorp::store {

namespace {

QAtomicInteger<quint64> s_serverCounter;

// SQLSTATEs of a change that had to give way to another workstation's: nothing was changed, and
// the same step may well succeed a moment later.
bool isBusy(const QString &sqlState) {
  return sqlState == QLatin1String("55P03")    // lock_not_available: waited past lock_timeout
         || sqlState == QLatin1String("40001") // serialization_failure
         || sqlState == QLatin1String("40P01"); // deadlock_detected
}

Failure failureOf(const detail::ConnectionState &st, const QSqlError &e) {
  const QString state = e.nativeErrorCode();
  if (isBusy(state))
    return Failure(QStringLiteral("another workstation is writing to the register on %1 and did not finish within %2 "
                                  "seconds; nothing was changed here, try again when it has finished")
                       .arg(st.path)
                       .arg(BusyWaitMs / 1000),
                   Failure::Kind::Busy);
  QString text = e.databaseText().trimmed();
  if (text.isEmpty())
    text = e.driverText().trimmed();
  if (text.isEmpty())
    text = QStringLiteral("unknown database error");
  // A lost connection (the server restarted, the network gone) is said as such, naming the server.
  if (e.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08")) ||
      state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
    return Failure(QStringLiteral("the connection to the server %1 failed: %2").arg(st.path, text));
  return Failure(text);
}

// Whether a failure may be the connection's rather than the statement's: the server's own errors
// carry a SQLSTATE, a connection that went away (or never came back) mostly does not.
bool mayBeConnection(const QSqlError &e) {
  const QString state = e.nativeErrorCode();
  return e.type() == QSqlError::ConnectionError || state.isEmpty() || state.startsWith(QLatin1String("08")) ||
         state.startsWith(QLatin1String("57P"));
}

// Whether the connection still reaches the server. A transaction that failed refuses the probe
// with an error of its own, which the server sends: it is still there.
bool connectionAlive(const detail::ConnectionState &st) {
  const QSqlDatabase db = QSqlDatabase::database(st.name, false);
  if (!db.isOpen())
    return false;
  QSqlQuery probe(db);
  return probe.exec(QStringLiteral("SELECT 1")) || !mayBeConnection(probe.lastError());
}

// What every session of the program sets once connected.
const QString &sessionSetup() {
  // A change waits for another workstation's as long as one on the files waits for another program.
  static const QString sql = QStringLiteral("SET lock_timeout = %1").arg(BusyWaitMs);
  return sql;
}

// Connects again after the connection was lost. Statements prepared on the old one are gone with it.
bool reconnect(detail::ConnectionState &st) {
  for (const auto &s : std::as_const(st.serverStatements))
    if (s->inUse)
      return false; // a caller further up is still reading a result of the old connection
  st.serverStatements.clear();
  QSqlDatabase db = QSqlDatabase::database(st.name, false);
  db.close();
  if (!db.open())
    return false;
  QSqlQuery setup(db);
  return setup.exec(sessionSetup());
}

} // namespace

Failure heldFailure(const detail::ConnectionState &st, const QString &holder) {
  return Failure(QStringLiteral("the register on %1 is in use by %2, which did not finish within %3 seconds; nothing "
                                "was changed here, try again when it has finished")
                     .arg(st.path, holder)
                     .arg(BusyWaitMs / 1000),
                 Failure::Kind::Busy, holder);
}

namespace {

Failure lostFailure(const detail::ConnectionState &st, const QString &why) {
  return Failure(st.inTransaction
                     ? QStringLiteral("the connection to the server %1 was lost before the change was confirmed: %2")
                           .arg(st.path, why)
                     : QStringLiteral("the connection to the server %1 was lost and could not be made again: %2")
                           .arg(st.path, why),
                 Failure::Kind::ConnectionLost);
}

// A null text is stored as NULL, as on the files; every other value as itself.
QVariant boundValue(const QVariant &v) {
  if (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())
    return QVariant(QMetaType::fromType<QString>());
  return v;
}

} // namespace

namespace {
Result<int> runOnServer(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const QSqlQuery &)> &perRow, bool mayReconnect);
}

Result<int> serverQuery(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const QSqlQuery &)> &perRow) {
  return runOnServer(st, sql, binds, perRow, true);
}

namespace {
// A statement whose connection was lost is run once more on a new connection, unless it was part
// of a transaction: that transaction is gone with the connection, and the rest of it cannot be
// made on its own. Either way the failure then says the connection was lost.
Result<int> lostConnection(detail::ConnectionState &st, const QSqlError &e, const QString &sql,
                           const QVariantList &binds, const std::function<void(const QSqlQuery &)> &perRow,
                           bool mayReconnect) {
  if (!mayBeConnection(e) || connectionAlive(st)) {
    Failure f = failureOf(st, e);
    // Outside a transaction the server still answers: say who holds the register, when someone does.
    if (f.busy() && !st.inTransaction)
      if (const QString holder = registerHolder(st); !holder.isEmpty())
        return heldFailure(st, holder);
    return f;
  }
  QString why = e.databaseText().trimmed();
  if (why.isEmpty())
    why = e.driverText().trimmed();
  if (st.inTransaction || !mayReconnect)
    return lostFailure(st, why);
  if (!reconnect(st)) {
    const QSqlError again = QSqlDatabase::database(st.name, false).lastError();
    const QString text = again.databaseText().trimmed();
    return lostFailure(st, text.isEmpty() ? why : text);
  }
  return runOnServer(st, sql, binds, perRow, false);
}

Result<int> runOnServer(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const QSqlQuery &)> &perRow, bool mayReconnect) {
  const QSqlDatabase db = QSqlDatabase::database(st.name, false);
  std::shared_ptr<detail::ServerStatement> s;
  bool ran = false;
  if (binds.isEmpty()) {
    // Statements without values (transactions, the schema, whole-table reads) go as they are: one
    // round trip, and some of them cannot be prepared at all.
    s = std::make_shared<detail::ServerStatement>();
    s->query = QSqlQuery(db);
    ran = s->query.exec(sql);
  } else {
    auto it = st.serverStatements.constFind(sql);
    if (it != st.serverStatements.constEnd() && !(*it)->inUse) {
      s = *it;
    } else {
      s = std::make_shared<detail::ServerStatement>();
      s->query = QSqlQuery(db);
      if (!s->query.prepare(sql))
        return lostConnection(st, s->query.lastError(), sql, binds, perRow, mayReconnect);
      if (it == st.serverStatements.constEnd())
        st.serverStatements.insert(sql, s);
    }
    for (int i = 0; i < binds.size(); ++i)
      s->query.bindValue(i, boundValue(binds[i]));
    ran = s->query.exec();
  }
  if (!ran) {
    const QSqlError e = s->query.lastError();
    s->query.finish();
    return lostConnection(st, e, sql, binds, perRow, mayReconnect);
  }
  s->inUse = true;
  const int changed = s->query.numRowsAffected();
  if (perRow)
    while (s->query.next())
      perRow(s->query);
  s->query.finish();
  s->inUse = false;
  return std::max(0, changed);
}
} // namespace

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

QString registerHolder(detail::ConnectionState &st) {
  QString holder;
  const qint64 key = RegisterWriteLockKey;
  serverQuery(st,
              QStringLiteral("SELECT a.application_name, a.usename, coalesce(host(a.client_addr), '') FROM pg_locks l "
                             "JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted "
                             "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                             "AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 1 LIMIT 1")
                  .arg(key >> 32)
                  .arg(key & 0xffffffff),
              {}, [&](const QSqlQuery &q) {
                holder = q.value(0).toString();
                if (holder.isEmpty())
                  holder = q.value(1).toString() + (q.value(2).toString().isEmpty()
                                                        ? QString()
                                                        : QLatin1Char('@') + q.value(2).toString());
              });
  return holder;
}

Result<std::unique_ptr<detail::ConnectionState>> openServerState(const QString &url) {
  using R = Result<std::unique_ptr<detail::ConnectionState>>;
  auto address = parseServerUrl(url);
  if (!address)
    return address.failure();
  const ServerAddress &a = *address;
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
    return R::failure(QStringLiteral("cannot reach the register on %1: Qt's PostgreSQL driver is not installed "
                                     "(Debian: libqt6sql6-psql)")
                          .arg(a.display()));
  auto state = std::make_unique<detail::ConnectionState>();
  state->name = QStringLiteral("vorp-server-%1").arg(s_serverCounter.fetchAndAddRelaxed(1));
  state->path = a.display();
  state->server = true;
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), state->name);
    if (!a.host.isEmpty())
      d.setHostName(a.host);
    d.setPort(a.port);
    d.setDatabaseName(a.database);
    d.setUserName(a.user);
    // No password is set here: libpq takes it from PGPASSWORD or the user's .pgpass file.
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
    if (!d.open()) {
      QString why = d.lastError().databaseText().trimmed();
      if (why.isEmpty())
        why = d.lastError().text().trimmed();
      return R::failure(QStringLiteral("cannot reach the register on %1: %2").arg(a.display(), why));
    }
  }
  // (Qt's driver sends bound values as quoted literals, escaped for how the server read backslashes
  // when the connection opened: that setting must stay as it was then.)
  if (auto r = serverQuery(*state, sessionSetup(), {}); !r)
    return R::failure(QStringLiteral("cannot use the register on %1: %2").arg(a.display(), r.error()));
  // Persian text needs a database that stores Unicode; any other would mangle names on the way in.
  QString encoding;
  auto enc = serverQuery(*state, QStringLiteral("SHOW server_encoding"), {},
                         [&](const QSqlQuery &q) { encoding = q.value(0).toString(); });
  if (!enc)
    return R::failure(QStringLiteral("cannot use the register on %1: %2").arg(a.display(), enc.error()));
  if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
    return R::failure(QStringLiteral("the database %1 stores text as %2, which cannot hold Persian names; create it "
                                     "with ENCODING 'UTF8'")
                          .arg(a.display(), encoding));
  return R(std::move(state));
}

} // namespace vorp::store
