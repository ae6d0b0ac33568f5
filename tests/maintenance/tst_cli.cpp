/*
 * Runs the program's command line against a temporary program directory and checks exit codes,
 * output streams and the files left behind. backupThenRestore chains a backup, a refused repeat, a
 * restore and an overwriting backup, each step relying on the state the previous one left.
 * refusals checks that bad arguments change nothing on disk. verifyUpdate signs a generated
 * installer with a throwaway key through the signing script, then asks the program to verify it.
 * Judging by the data rows, 0 means success, 1 a refused operation and 2 a usage error.
 */
#include "MaintenanceTestSupport.h"
#include "cli/Commands.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;

namespace {} // namespace

class TestMaintenanceCli : public QObject {
  Q_OBJECT
private slots:
  void backupThenRestore() {
    test::ProgramDirFixture fx;
    fx.addSubject("5");
    QTemporaryDir out;
    const QString file = out.filePath("clinic.VORP_121");
    CliRun r = runCli(fx, {"backup", file});
    QCOMPARE(r.code, 0);
    // (The register itself has since recorded the backup in its trail.)
    QCOMPARE(test::codesIn(file), QStringList{"5"});

    // An existing backup is not replaced unless asked.
    fx.addSubject("6");
    // When the target exists the command exits with 1 and an error naming --overwrite.
    r = runCli(fx, {"backup", file});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("--overwrite"));
    const QByteArray withFive = test::readBytes(file);
    // The file still has only subject 5, while the register now has 6 as well.
    QVERIFY(withFive != test::readBytes(fx.dir().file(store::schema::file::Subjects)));

    const QByteArray withSix = test::readBytes(fx.dir().file(store::schema::file::Subjects));
    // A restore prints the name of the safety copy it made, and exactly one such file holds the
    // register's bytes from before the restore.
    r = runCli(fx, {"restore", file});
    QCOMPARE(r.code, 0);
    QCOMPARE(test::codesIn(fx.dir().file(store::schema::file::Subjects)), QStringList{"5"});
    QVERIFY(r.out.contains("TELMAR-before-restore-"));
    QStringList kept = test::filesIn(fx.path()).filter("TELMAR-before-restore-");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(test::readBytes(fx.dir().file(kept.first())), withSix);

    // With --overwrite the file is replaced, yet it still lists only subject 5 because the
    // register was restored to that.
    r = runCli(fx, {"backup", file, "--overwrite"});
    QCOMPARE(r.code, 0);
    QVERIFY(test::readBytes(file) != withFive);
    QCOMPARE(test::codesIn(file), QStringList{"5"});
  }

  void refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("backup without a file") << QStringList{"backup"} << 2;
    QTest::newRow("restore without a file") << QStringList{"restore"} << 2;
    QTest::newRow("restore of a text file") << QStringList{"restore", "TEXT"} << 1;
    QTest::newRow("restore of a missing file") << QStringList{"restore", "MISSING"} << 1;
    QTest::newRow("backup into a missing folder") << QStringList{"backup", "NOFOLDER"} << 1;
  }
  void refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    QVERIFY(test::writeBytes(out.filePath("notes.txt"), "not a database"));
    // Placeholders are swapped for real paths here, because the temporary folder exists only while
    // the test runs.
    args.replaceInStrings("TEXT", out.filePath("notes.txt"));
    args.replaceInStrings("MISSING", out.filePath("gone.VORP_121"));
    args.replaceInStrings("NOFOLDER", out.filePath("none/b.VORP_121"));
    // Every refusal must write to the error stream and leave the register bytes, the program
    // directory and the output folder unchanged.
    const QByteArray before = test::readBytes(fx.dir().file(store::schema::file::Subjects));
    const QStringList files = test::filesIn(fx.path());
    const CliRun r = runCli(fx, args);
    QCOMPARE(r.code, code);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(test::readBytes(fx.dir().file(store::schema::file::Subjects)), before);
    QCOMPARE(test::filesIn(fx.path()), files);
    QCOMPARE(test::filesIn(out.path()), QStringList({"notes.txt"}));
  }

  // The check an administrator runs on an installer downloaded by hand, and scripts/sign-update
  // that signs one: exit 0 only when the program itself would run the file.
  void verifyUpdate_data() {
    QTest::addColumn<QStringList>("signArgs"); // VERSION PLATFORM for sign-update; empty: no signature
    QTest::addColumn<QStringList>("verifyArgs");
    QTest::addColumn<int>("code");
    QTest::newRow("signed for this platform")
        << QStringList{"9.0", "windows-x64"} << QStringList{"--target", "windows-x64"} << 0;
    QTest::newRow("another platform") << QStringList{"9.0", "linux-x64"} << QStringList{"--target", "windows-x64"} << 1;
    QTest::newRow("not newer") << QStringList{"2.4", "windows-x64"} << QStringList{"--target", "windows-x64"} << 1;
    QTest::newRow("no signature") << QStringList{} << QStringList{"--target", "windows-x64"} << 1;
    QTest::newRow("the built-in key, not the throwaway one")
        << QStringList{"9.0", "windows-x64"} << QStringList{"--target", "windows-x64", "--no-key"} << 1;
    // A misspelt option is a usage error and exits with 2.
    QTest::newRow("an unknown option") << QStringList{"9.0", "windows-x64"} << QStringList{"--targe", "x"} << 2;
  }
  void verifyUpdate() {
    QFETCH(QStringList, signArgs);
    QFETCH(QStringList, verifyArgs);
    QFETCH(int, code);
    test::ThrowawaySigningKey key;
    QVERIFY2(key.ok(), qPrintable(key.error()));
    QTemporaryDir tmp;
    const QString file = tmp.filePath("setup-vorp.exe");
    // 64 KiB of patterned bytes, written before any signing.
    QVERIFY(test::writeBytes(file, test::patternBytes(64 * 1024, 9)));
    if (!signArgs.isEmpty()) {
      QProcess sign;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // The signing script finds the throwaway secret key through this variable.
      env.insert("VORP_UPDATE_SECRET_KEY", key.secretPath());
      sign.setProcessEnvironment(env);
      // The source directory macro is pasted in front of the literal, so the script runs from the
      // source tree.
      sign.start(QStringLiteral(VORP_SOURCE_DIR "/scripts/sign-update"), QStringList{file} + signArgs);
      QVERIFY(sign.waitForFinished(30000));
      QVERIFY2(sign.exitCode() == 0, sign.readAllStandardError().constData());
    }
    // removeAll returns how many it removed; when --no-key was absent the throwaway public key is
    // passed, otherwise verification has only the built-in key and fails.
    if (!verifyArgs.removeAll("--no-key"))
      verifyArgs << "--public-key" << key.publicPath();
    test::ProgramDirFixture fx;
    const CliRun r = runCli(fx, QStringList{"verify-update", file} + verifyArgs);
    QVERIFY2(r.code == code, qPrintable(r.err));
    // Success writes only to standard output and failure only to the error stream.
    QCOMPARE(r.out.isEmpty(), code != 0);
    QCOMPARE(r.err.isEmpty(), code == 0);
  }
};

VORP_TEST_CLASS(TestMaintenanceCli)
#include "tst_cli.moc"
