// A workstation's connection to the register on a PostgreSQL server, opened through Qt Sql's QPSQL
// driver with the login's password, and the password's verifier a new login is given.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerEngine.h"
#include "store/ServerLibpq.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Waiting.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>

namespace vorp::store {

namespace {
QAtomicInteger<quint64> s_serverCounter;
} // namespace

const QByteArray &sessionSetup() {
  // A change waits for another workstation's as long as one on the files waits for another program.
  // The server's notices (a table or trigger that is there already) are not the user's business:
  // they would reach the terminal of every command.
  static const QByteArray sql =
      "SET lock_timeout = " + QByteArray::number(BusyWaitMs) + "; SET client_min_messages = warning";
  return sql;
}

Result<QByteArray> serverPasswordVerifier(detail::ConnectionState &st, const QString &login, const QString &password) {
  // Made by libpq as the server wants it (SCRAM, salted): the clear password never leaves here.
  char *made =
      PQencryptPasswordConn(pgOf(st), password.toUtf8().constData(), login.toUtf8().constData(), "scram-sha-256");
  if (!made)
    return Result<QByteArray>::failure(QStringLiteral("cannot make the password's verifier: %1")
                                           .arg(QString::fromUtf8(PQerrorMessage(pgOf(st))).trimmed()));
  QByteArray out(made);
  PQfreemem(made);
  return out;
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
  state->url = url;
  auto engine = std::make_unique<detail::ServerEngine>(*state);
  detail::ServerEngine &server = *engine;
  state->engine = std::move(engine);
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
      server.pg = *static_cast<pg_conn *const *>(handle.constData());
    if (!server.pg)
      return R::failure(
          QStringLiteral("cannot use the register on %1: Qt's PostgreSQL driver gave no connection").arg(a.display()));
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
