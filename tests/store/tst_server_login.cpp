#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QTest>

using namespace vorp;
using namespace vorp::store;

namespace {

// The environment of libpq's own password sources, put back when the test ends.
class NoLibpqPassword {
public:
  NoLibpqPassword() : m_password(qgetenv("PGPASSWORD")), m_file(qgetenv("PGPASSFILE")) {
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", "/nonexistent/vorp-pgpass");
  }
  ~NoLibpqPassword() {
    qputenv("PGPASSWORD", m_password);
    if (m_file.isNull())
      qunsetenv("PGPASSFILE");
    else
      qputenv("PGPASSFILE", m_file);
  }
  const QString password() const { return QString::fromUtf8(m_password); }

private:
  QByteArray m_password;
  QByteArray m_file;
};

// A prompt that answers from a script and counts the questions.
struct ScriptedPrompt {
  QList<std::optional<QString>> answers;
  QList<bool> refusedFlags;
  ScriptedPrompt() {
    hooks<LoginHooks>().askPassword = [this](const ServerAddress &, bool refused) -> std::optional<GivenPassword> {
      refusedFlags << refused;
      if (answers.isEmpty())
        return std::nullopt;
      const auto a = answers.takeFirst();
      if (!a)
        return std::nullopt;
      return GivenPassword{*a, false};
    };
  }
  ~ScriptedPrompt() { hooks<LoginHooks>() = {}; }
};

} // namespace

// The login to a register on a server: libpq's own sources come first and a password is asked
// only when they give none the server takes; what worked is used for the rest of the run; and a
// failed connection is read for what stood in the way.
class TestServerLogin : public QObject {
  Q_OBJECT
private slots:
  // A URL made from an address reads back as the same address.
  void urlsReadBack_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("ca");
    QTest::newRow("host and port") << "db.clinic" << 5433 << "clinic"
                                   << "vorp"
                                   << "require"
                                   << "";
    QTest::newRow("socket folder") << "/run/postgresql" << 5432 << "vorp"
                                   << "register"
                                   << "require"
                                   << "";
    QTest::newRow("ipv6") << "::1" << 6000 << "u"
                          << "d"
                          << "require"
                          << "";
    QTest::newRow("odd names") << "db" << 5432 << "dr.a@b c"
                               << "reg/ister ?&="
                               << "require"
                               << "";
    QTest::newRow("verify-full, CA path with comma and space") << "10.0.0.5" << 5432 << "clinic"
                                                               << "vorp"
                                                               << "verify-full"
                                                               << "/home/x/CA files, 2024/root.crt";
    QTest::newRow("disable kept") << "localhost" << 5432 << "u"
                                  << "d"
                                  << "disable"
                                  << "";
  }
  void urlsReadBack() {
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, database);
    QFETCH(QString, sslmode);
    QFETCH(QString, ca);
    ServerAddress a;
    a.host = host;
    a.port = port;
    a.user = user;
    a.database = database;
    a.sslmode = sslmode;
    a.sslrootcert = ca;
    auto back = parseServerUrl(a.url());
    QVERIFY2(back.ok(), qPrintable(a.url() + ": " + back.error()));
    QCOMPARE(back->host, host);
    QCOMPARE(back->port, port);
    QCOMPARE(back->user, user);
    QCOMPARE(back->database, database);
    QCOMPARE(back->sslmode, sslmode);
    QCOMPARE(back->sslrootcert, ca);
    // And through the connection file, whose INI format has characters of its own.
    test::ProgramDirFixture fx(false);
    QVERIFY(setServerOfFolder(fx.path(), a.url()).ok());
    QCOMPARE(serverOfFolder(fx.path()), a.url());
    QVERIFY(setServerOfFolder(fx.path(), QString()).ok());
    QVERIFY(serverOfFolder(fx.path()).isEmpty());
  }

  void connectionFileNeverHoldsAPassword() {
    test::ProgramDirFixture fx(false);
    QVERIFY(!setServerOfFolder(fx.path(), "postgresql://u:secret@db/d").ok());
    QVERIFY(!QFile::exists(fx.dir().file(QLatin1String(ConnectionFile))));
  }

  // What libpq and the server say, read for the window's sentence.
  void readsWhatStoodInTheWay_data() {
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("problem");
    auto row = [](const char *name, const char *reason, ServerProblem p) {
      QTest::newRow(name) << QString::fromLatin1(reason) << int(p);
    };
    row("refused",
        "connection to server at \"127.0.0.1\", port 5999 failed: Connection refused\n\tIs the server "
        "running on that host and accepting TCP/IP connections?",
        ServerProblem::Unreachable);
    row("unknown name", "could not translate host name \"nosuch\" to address: Name or service not known",
        ServerProblem::Unreachable);
    row("no socket", "connection to server on socket \"/x/.s.PGSQL.5432\" failed: No such file or directory",
        ServerProblem::Unreachable);
    row("timeout", "timeout expired", ServerProblem::Unreachable);
    row("no password", "connection to server on socket \"/x/.s.PGSQL.5432\" failed: fe_sendauth: no password supplied",
        ServerProblem::NoPassword);
    row("wrong password", "FATAL:  password authentication failed for user \"clinic\"", ServerProblem::LoginRefused);
    row("not allowed from here",
        "FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"clinic\", database "
        "\"vorp\", SSL encryption",
        ServerProblem::LoginRefused);
    row("no TLS", "server does not support SSL, but SSL was required", ServerProblem::TlsRefused);
    row("no CA file",
        "root certificate file \"/x/root.crt\" does not exist\nEither provide the file or change "
        "sslmode to disable server certificate verification.",
        ServerProblem::TlsCertificate);
    row("wrong CA", "SSL error: certificate verify failed", ServerProblem::TlsCertificate);
    row("wrong name", "server certificate for \"db.clinic\" does not match host name \"10.0.0.5\"",
        ServerProblem::TlsCertificate);
    row("TLS lost", "SSL SYSCALL error: EOF detected", ServerProblem::TlsLost);
    row("no database", "FATAL:  database \"vorp\" does not exist", ServerProblem::NoDatabase);
    row("something else", "FATAL:  sorry, too many clients already", ServerProblem::Other);
  }
  void readsWhatStoodInTheWay() {
    QFETCH(QString, reason);
    QFETCH(int, problem);
    QCOMPARE(int(serverProblemOf("cannot reach the register on u@h:5432/d: " + reason)), problem);
  }

  // PGPASSWORD logs in: nobody is asked.
  void libpqPasswordComesFirst() {
    VORP_REQUIRE_SERVER();
    test::ServerDatabase db;
    ScriptedPrompt prompt;
    auto check = checkServer(db.url());
    QVERIFY2(check.ok(), qPrintable(check.error()));
    QVERIFY(prompt.refusedFlags.isEmpty());
  }

  // Without libpq's sources the user is asked once; the password is then used for the rest of the
  // run; a refused one is asked again, saying so; no answer fails, saying a password is missing.
  void asksOnlyWhenNeeded() {
    VORP_REQUIRE_SERVER();
    test::ServerDatabase db;
    const ServerAddress address = *parseServerUrl(db.url());
    forgetPassword(address);
    {
      const NoLibpqPassword noLibpq;
      const QString right = noLibpq.password();
      {
        ScriptedPrompt prompt;
        auto refused = checkServer(db.url());
        QVERIFY(!refused.ok());
        QCOMPARE(int(serverProblemOf(refused.error())), int(ServerProblem::NoPassword));
        QCOMPARE(prompt.refusedFlags, QList<bool>{false});
      }
      {
        ScriptedPrompt prompt;
        prompt.answers = {QStringLiteral("wrong"), right};
        auto first = checkServer(db.url());
        QVERIFY2(first.ok(), qPrintable(first.error()));
        QCOMPARE(prompt.refusedFlags, (QList<bool>{false, true}));
        auto second = checkServer(db.url());
        QVERIFY2(second.ok(), qPrintable(second.error()));
        QCOMPARE(prompt.refusedFlags.size(), 2);
      }
      {
        // A remembered password that stops working (changed on the server) is asked for again.
        rememberPassword(address, QStringLiteral("changed"));
        ScriptedPrompt prompt;
        prompt.answers = {right};
        QVERIFY(checkServer(db.url()).ok());
        QCOMPARE(prompt.refusedFlags, QList<bool>{false});
      }
      {
        // A window with a password box of its own: nobody else is asked.
        forgetPassword(address);
        ScriptedPrompt prompt;
        const WithoutPasswordPrompt quiet;
        QVERIFY(!checkServer(db.url()).ok());
        QVERIFY(prompt.refusedFlags.isEmpty());
      }
    }
    forgetPassword(address);
  }
};

VORP_TEST_CLASS(TestServerLogin)
#include "tst_server_login.moc"
