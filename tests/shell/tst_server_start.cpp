#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Texts.h"
#include "store/ServerAddress.h"
#include "store/Texts.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace vorp;

// The program on a register on a server: it starts there, makes the tables of a new database with
// the first-start notice, and says so plainly when the server cannot be reached (never opening
// the folder's own files instead).
class TestServerStart : public QObject {
  Q_OBJECT
private slots:
  void startsOnANewDatabase() {
    VORP_REQUIRE_SERVER();
    test::MessageRecorder messages;
    test::ProgramDirFixture fx(false, test::Engine::Server);
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    std::unique_ptr<shell::ui::MainWindow> main(shell::ui::startProgram(ctx));
    QVERIFY(main);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.last().text.contains(fx.server()->url()) && messages.last().text.contains("TELMAR.mdb"),
             qPrintable(messages.last().text));
    // Nothing was written to the folder's files.
    QVERIFY(!QFile::exists(fx.dir().file("TELMAR.mdb")));
  }

  void saysWhenTheServerCannotBeReached() {
    test::MessageRecorder messages;
    test::ProgramDirFixture fx; // the folder's files exist, and must not be used instead
    ui::AppContext ctx;
    const QString url = QStringLiteral("postgresql://clinic@/register?host=/nonexistent-vorp-socket");
    ctx.dir = fx.dir().withServer(url);
    QVERIFY(!shell::ui::startProgram(ctx));
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.last().text.startsWith(QString::fromUtf8(store::texts::ServerErrorText).section('\n', 0, 0)),
             qPrintable(messages.last().text));
    QVERIFY(messages.last().text.contains(url));
    QVERIFY(messages.last().text.contains("cannot reach the register"));
  }

  // The connection file in the folder sends vorp-cli (and the program) to the server.
  void connectionFileNamesTheServer() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture onServer(true, test::Engine::Server);
    onServer.addSubject("77");
    test::ProgramDirFixture folder;
    QFile ini(folder.dir().file(QLatin1String(store::ConnectionFile)));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[register]\nurl=" + onServer.server()->url().toUtf8() + "\n");
    ini.close();
    const test::CliRun r = test::runCli(folder, {"score", "77"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(test::runCli(folder, {"--server", test::urlOfDatabase("nosuchdb"), "score", "77"}).code, 1);
  }
};

VORP_TEST_CLASS(TestServerStart)
#include "tst_server_start.moc"
