#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Texts.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/Texts.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using namespace vorp::store;

namespace {

// A private cluster on 127.0.0.1 (scripts/pg-cluster --tcp), with TLS or without, stopped at the end.
class TcpCluster {
public:
  explicit TcpCluster(bool tls) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    m_port = probe.serverPort();
    probe.close();
    QStringList args{QStringLiteral("start"), m_dir.path(), QStringLiteral("--tcp"), QString::number(m_port)};
    if (tls)
      args << QStringLiteral("--ssl");
    m_start.start(script(), args);
  }
  // Waits for the start; false with a warning when it failed.
  bool ready() {
    if (!m_start.waitForFinished(120000) || m_start.exitCode() != 0) {
      qWarning("scripts/pg-cluster failed: %s", m_start.readAllStandardError().constData());
      return false;
    }
    for (const QString &line : QString::fromUtf8(m_start.readAllStandardOutput()).split(QLatin1Char('\n'))) {
      const QString value = line.section(QLatin1Char('\''), 1, 1);
      if (line.startsWith(QLatin1String("export PGPASSWORD=")))
        m_password = value;
      else if (line.startsWith(QLatin1String("export VORP_TEST_PG_CA=")))
        m_ca = value;
    }
    m_started = true;
    return true;
  }
  ~TcpCluster() {
    if (m_started)
      QProcess::execute(script(), {QStringLiteral("stop"), m_dir.path()});
  }
  // The maintenance database over TCP with a TLS mode (and CA file); the cluster's password is the
  // one this run uses for it, as if typed once.
  QString url(const QString &sslmode, const QString &ca = QString()) const {
    ServerAddress a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = m_port;
    a.user = QStringLiteral("vorp");
    a.database = QStringLiteral("postgres");
    a.sslmode = sslmode;
    a.sslrootcert = ca;
    rememberPassword(a, m_password);
    return a.url();
  }
  QString ca() const { return m_ca; }
  QString folder() const { return m_dir.path(); }

private:
  static QString script() { return QStringLiteral(VORP_SOURCE_DIR "/scripts/pg-cluster"); }
  QTemporaryDir m_dir;
  QProcess m_start;
  quint16 m_port = 0;
  QString m_password;
  QString m_ca;
  bool m_started = false;
};

} // namespace

// TLS against real servers: one that offers it under a self-signed certificate and one that does
// not. A connection that requires TLS is refused by the second, and the check of the certificate
// fails without the right CA file; both are said in Persian, naming the server.
class TestServerTls : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    VORP_REQUIRE_SERVER();
    // Both start at once: making a cluster takes a while on a busy machine.
    m_tls = std::make_unique<TcpCluster>(true);
    m_plain = std::make_unique<TcpCluster>(false);
    QVERIFY(m_tls->ready());
    QVERIFY(m_plain->ready());
    // A certificate that did not sign the server's.
    m_otherCa = m_tls->folder() + QStringLiteral("/other-ca.crt");
    QCOMPARE(QProcess::execute(QStringLiteral("openssl"),
                               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                                "-keyout", m_tls->folder() + "/other-ca.key", "-out", m_otherCa}),
             0);
  }
  void cleanupTestCase() {
    m_tls.reset();
    m_plain.reset();
  }

  void connectsOrSaysWhy_data() {
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("ca"); // "right", "other", "missing" or empty
    QTest::addColumn<int>("problem");
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("require, TLS offered") << true << "require"
                                          << "" << int(ServerProblem::None) << true;
    QTest::newRow("verify-full, right CA") << true << "verify-full"
                                           << "right" << int(ServerProblem::None) << true;
    QTest::newRow("verify-full, other CA") << true << "verify-full"
                                           << "other" << int(ServerProblem::TlsCertificate) << false;
    QTest::newRow("verify-full, CA file missing") << true << "verify-full"
                                                  << "missing" << int(ServerProblem::TlsCertificate) << false;
    QTest::newRow("require, no TLS offered") << false << "require"
                                             << "" << int(ServerProblem::TlsRefused) << false;
    QTest::newRow("disable asked for") << false << "disable"
                                       << "" << int(ServerProblem::None) << false;
  }
  void connectsOrSaysWhy() {
    QFETCH(bool, tlsServer);
    QFETCH(QString, sslmode);
    QFETCH(QString, ca);
    QFETCH(int, problem);
    QFETCH(bool, encrypted);
    const QString caFile = ca == QLatin1String("right")     ? m_tls->ca()
                           : ca == QLatin1String("other")   ? m_otherCa
                           : ca == QLatin1String("missing") ? m_tls->folder() + QStringLiteral("/nosuch.crt")
                                                            : QString();
    const QString url = (tlsServer ? m_tls : m_plain)->url(sslmode, caFile);
    auto check = checkServer(url);
    if (problem == int(ServerProblem::None)) {
      QVERIFY2(check.ok(), qPrintable(check.error()));
      QCOMPARE(check->encrypted, encrypted);
      QVERIFY(!check->localSocket);
      return;
    }
    QVERIFY(!check.ok());
    QCOMPARE(int(serverProblemOf(check.error())), problem);
  }

  // The program started on a server that refuses TLS says so, naming it, and does not open.
  void startSaysTlsIsRefused_data() {
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<QByteArray>("sentence");
    QTest::newRow("no TLS offered") << false << QByteArray(store::texts::ServerTlsRefused);
    QTest::newRow("certificate not checked") << true << QByteArray(store::texts::ServerTlsCertificate);
  }
  void startSaysTlsIsRefused() {
    QFETCH(bool, tlsServer);
    QFETCH(QByteArray, sentence);
    test::MessageRecorder messages;
    test::ProgramDirFixture fx(false);
    ui::AppContext ctx;
    const QString url =
        tlsServer ? m_tls->url(QStringLiteral("verify-full"), m_otherCa) : m_plain->url(QStringLiteral("require"));
    ctx.dir = fx.dir().withServer(url);
    QVERIFY(!shell::ui::startProgram(ctx));
    QCOMPARE(messages.messages.size(), 1);
    const QString said = messages.last().text;
    const QString expected = QString::fromUtf8(sentence).arg(parseServerUrl(url)->display());
    QVERIFY2(said.contains(expected), qPrintable(said));
    QVERIFY(!QFile::exists(fx.dir().file("TELMAR.mdb")));
  }

private:
  std::unique_ptr<TcpCluster> m_tls;
  std::unique_ptr<TcpCluster> m_plain;
  QString m_otherCa;
};

VORP_TEST_CLASS(TestServerTls)
#include "tst_server_tls.moc"
