#pragma once
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace vorp::test {

// The register's owner: on a server a login of its own (not the cluster's superuser) that owns the
// database and may make roles, as `clinic` does in the README; in a folder, whoever may write its file.
class Owner {
public:
  explicit Owner(const ProgramDirFixture &fx) : m_fx(fx) {
    if (!fx.server())
      return;
    m_login = fx.server()->name() + QStringLiteral("_clinic");
    fx.server()->sql(QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE PASSWORD '%2'").arg(m_login, password()));
    fx.server()->sql(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"").arg(fx.server()->name(), m_login));
    m_url = fx.server()->url().replace(QStringLiteral("://vorp@"), QStringLiteral("://%1@").arg(m_login));
  }
  ~Owner() {
    if (!m_login.isEmpty()) {
      QSqlDatabase::database(m_login, false).close();
      QSqlDatabase::removeDatabase(m_login);
    }
  }
  QString login() const { return m_login; }
  ProgramDir dir() const { return m_url.isEmpty() ? m_fx.dir() : ProgramDir(m_fx.path()).withServer(m_url); }
  // Runs `f` at the owner's workstation: its connections log in with the owner's password (as its
  // PGPASSWORD would give it).
  template <class F> auto as(F f) const {
    const QByteArray saved = qgetenv("PGPASSWORD");
    if (!m_login.isEmpty())
      qputenv("PGPASSWORD", password().toUtf8());
    struct Restore {
      QByteArray saved;
      ~Restore() { qputenv("PGPASSWORD", saved); }
    } restore{saved};
    return f();
  }
  // vorp-cli at the owner's workstation.
  CliRun cli(const QStringList &args) const {
    QStringList all{QStringLiteral("--dir"), m_fx.path()};
    if (!m_url.isEmpty())
      all << QStringLiteral("--server") << m_url;
    return as([&] { return runCli(all + args); });
  }
  std::unique_ptr<store::Connection> connection() const {
    auto c = as([&] { return store::Connection::open(dir(), store::schema::file::Subjects); });
    return c ? std::move(c.value()) : nullptr;
  }
  // A statement past the program, with the owner's own rights (psql as `clinic`; another tool on the
  // folder's file).
  bool sql(const QString &statement) {
    if (m_login.isEmpty())
      return m_fx.sql(store::schema::file::Subjects, statement);
    QSqlDatabase db = QSqlDatabase::database(m_login, false);
    if (!db.isValid()) {
      auto a = store::parseServerUrl(m_url);
      db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_login);
      db.setHostName(a->host);
      db.setPort(a->port);
      db.setDatabaseName(a->database);
      db.setUserName(m_login);
      db.setPassword(password());
    }
    if (!db.isOpen() && !db.open()) {
      qWarning("%s", qPrintable(db.lastError().text()));
      return false;
    }
    QSqlQuery q(db);
    if (q.exec(statement))
      return true;
    qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return false;
  }

private:
  static QString password() { return QStringLiteral("clinic-pw-7Yt"); }
  const ProgramDirFixture &m_fx;
  QString m_login, m_url;
};

} // namespace vorp::test
