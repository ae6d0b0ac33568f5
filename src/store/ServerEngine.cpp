// The register on a PostgreSQL server, through Qt Sql's QPSQL driver: opening a connection,
// running statements with their values bound, and saying what went wrong in the program's words.

#include "store/Database.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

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

// A null text is stored as NULL, as on the files; every other value as itself.
QVariant boundValue(const QVariant &v) {
  if (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())
    return QVariant(QMetaType::fromType<QString>());
  return v;
}

} // namespace

Result<int> serverQuery(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const QSqlQuery &)> &perRow) {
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
        return failureOf(st, s->query.lastError());
      if (it == st.serverStatements.constEnd())
        st.serverStatements.insert(sql, s);
    }
    for (int i = 0; i < binds.size(); ++i)
      s->query.bindValue(i, boundValue(binds[i]));
    ran = s->query.exec();
  }
  if (!ran) {
    const Failure f = failureOf(st, s->query.lastError());
    s->query.finish();
    return f;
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
    // The password: libpq's own sources (PGPASSWORD, .pgpass) first, then ours (ServerLogin.h).
    QStringList options{QStringLiteral("sslmode=") + a.sslmode, QStringLiteral("connect_timeout=10"),
                        QStringLiteral("application_name=vorp")};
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
  }
  // A change waits for another workstation's as long as one on the files waits for another program.
  // (Qt's driver sends bound values as quoted literals, escaped for how the server read backslashes
  // when the connection opened: that setting must stay as it was then.)
  if (auto r = serverQuery(*state, QStringLiteral("SET lock_timeout = %1").arg(BusyWaitMs), {}); !r)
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
