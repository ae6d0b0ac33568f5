#include "maintenance/Backup.h"
#include "store/Administrations.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
QStringList codes(const ProgramDir &dir) {
  auto c = store::Connection::open(dir, store::schema::file::Subjects);
  return c ? store::column(**c, t::Subject, f::Code).valueOr({}) : QStringList{"(cannot open)"};
}
} // namespace

// The backup of a register on a server is the file a folder's backup is, and restores onto either.
class TestServerBackup : public QObject {
  Q_OBJECT
private slots:
  void backupAndRestoreOnServer() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    fx.addSubject("1");
    fx.addSubject("2", QStringLiteral("سارا"));
    fx.addSubject("3");
    fx.answerAll("2", "1");
    QVERIFY(store::deleteByCode(*fx.subjects(), t::Subject, "1").ok()); // a gap in the IDs
    const qint64 idOf3 = store::rowId(fx.ideRow("3"));
    // A child's earlier administrations go with the backup, and come back with its restore.
    auto administrations = [](const test::ProgramDirFixture &where, const QString &code) {
      return store::administrationsOf(*where.subjects(), code).valueOr({}).size();
    };
    QVERIFY(store::beginAdministration(*fx.subjects(), "3", {}).ok());
    QTemporaryDir tmp;
    const QString backup = tmp.filePath("clinic.VORP_121");
    test::CliRun r = test::runCli(fx, {"backup", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(maintenance::checkSubjectDatabase(backup).ok());

    // The same file restores onto a folder.
    test::ProgramDirFixture folder;
    QVERIFY(maintenance::restoreDatabase(folder.dir(), backup).ok());
    QCOMPARE(codes(folder.dir()), (QStringList{"2", "3"}));
    QCOMPARE(folder.answerRow("2").value("113"), QStringLiteral("1"));
    QCOMPARE(folder.ideRow("2").value(f::FirstName), QStringLiteral("سارا"));
    QCOMPARE(administrations(folder, "3"), 2);

    // And back onto the server, which has moved on since: the backup's state, IDs included, with the
    // state it replaced kept as a backup file in the folder.
    fx.addSubject("4");
    QVERIFY(store::deleteByCode(*fx.subjects(), t::Subject, "2").ok());
    QVERIFY(store::beginAdministration(*fx.subjects(), "3", {}).ok());
    QCOMPARE(administrations(fx, "3"), 3);
    r = test::runCli(fx, {"restore", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(codes(fx.dir()), (QStringList{"2", "3"}));
    QCOMPARE(store::rowId(fx.ideRow("3")), idOf3);
    QCOMPARE(administrations(fx, "3"), 2);
    QCOMPARE(fx.answerRow("2").value("56b"), QStringLiteral("1"));
    const QStringList kept = QDir(fx.path()).entryList({"TELMAR-before-restore-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    {
      auto safety = store::Connection::openFile(QDir(fx.path()).filePath(kept.first()));
      QVERIFY2(safety.ok(), qPrintable(safety.error()));
      QCOMPARE(store::column(**safety, t::Subject, f::Code).value(), (QStringList{"3", "4"}));
    }
    // A subject registered after the restore gets an ID of its own.
    auto c = fx.subjects();
    QVERIFY(store::insertRow(*c, t::Subject, {{f::Code, "5"}}).value() > idOf3);

    // A file that is not a register is refused, and the register stays as it is.
    QFile junk(tmp.filePath("junk.VORP_121"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a register");
    junk.close();
    const maintenance::RestoreOutcome refused = maintenance::restoreDatabase(fx.dir(), junk.fileName());
    QCOMPARE(int(refused.failure), int(maintenance::RestoreOutcome::Failure::NotSubjectDatabase));
    QCOMPARE(codes(fx.dir()), (QStringList{"2", "3", "5"}));
  }
};

VORP_TEST_CLASS(TestServerBackup)
#include "tst_server_backup.moc"
