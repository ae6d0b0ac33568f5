// Two real programs on one program folder: the work that replaces data files (restore, norms
// import, conversion of the old program's files) and the running program keep out of each other's
// way, while a backup goes on beside a window that writes.

#include "MaintenanceTestSupport.h"
#include "administration/AnswerRecord.h"
#include "maintenance/Backup.h"
#include "profiles/Csv.h"
#include "shell/SingleInstance.h"
#include "store/Backup.h"
#include "store/DataFiles.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

using namespace vorp;

namespace {

// Backs FOLDER up to FILE ("backup") or restores FOLDER from FILE ("restore"), stopping after the
// first copied block until a line arrives on stdin: the work caught in the middle. Says "copying"
// when it stops.
int pausedCopy(const QStringList &args) {
  bool paused = false;
  const auto pause = [&](qint64, qint64) {
    if (paused)
      return;
    paused = true;
    std::printf("copying\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) {
    }
  };
  const ProgramDir dir(args.value(1));
  QString error;
  if (args.value(0) == "backup") {
    error = maintenance::backupDatabase(dir, args.value(2), pause).error();
  } else {
    const auto r = maintenance::restoreDatabase(dir, args.value(2), pause);
    error = r.error;
  }
  if (!error.isEmpty())
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.value(0)), qPrintable(error));
  return error.isEmpty() ? 0 : 1;
}
VORP_TEST_CHILD("paused-copy", pausedCopy)

// Backs FOLDER up into OUT again and again until a file "stop" appears in OUT; says "started"
// after the first backup and ends with the number of backups made, failing at the first that fails.
int backupLoop(const QStringList &args) {
  const ProgramDir dir(args.value(0));
  const QDir out(args.value(1));
  int made = 0;
  while (!QFile::exists(out.filePath(QStringLiteral("stop")))) {
    const QString target = out.filePath(QStringLiteral("b%1.VORP_121").arg(made % 4));
    if (auto s = maintenance::backupDatabase(dir, target); !s) {
      std::fprintf(stderr, "backup %d failed: %s\n", made, qPrintable(s.error()));
      return 1;
    }
    if (++made == 1) {
      std::printf("started\n");
      std::fflush(stdout);
    }
  }
  std::printf("%d\n", made);
  return 0;
}
VORP_TEST_CHILD("backup-loop", backupLoop)

QString subjectsFile(const test::ProgramDirFixture &fx) { return fx.dir().file(schema::file::Subjects); }

// A norm file (CSV) of the demonstration values, so that an import succeeds once it is let in.
QString writeNormFile(const QString &path, bool girls) {
  QString text = csv::record(schema::normFields());
  for (int raw = 0; raw <= 70; ++raw) {
    QStringList r{QString::number(raw)};
    for (auto code : schema::ScaleCodes)
      for (bool older : {false, true}) {
        const auto n = store::demonstrationNorm(QLatin1String(code), girls, older, raw);
        r << QString::number(n.tScore) << n.percentile;
      }
    text += csv::record(r);
  }
  test::writeBytes(path, text.toUtf8());
  return path;
}

QByteArray folderDigest(const QString &folder) {
  QByteArray all;
  for (const QString &f : test::filesIn(folder))
    all += f.toUtf8() + '\0' + test::readBytes(QDir(folder).filePath(f));
  return all;
}

} // namespace

class TestFolderUse : public QObject {
  Q_OBJECT
private slots:
  void refusedWhileTheProgramRuns_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("goesThroughAfterwards");
    QTest::newRow("restore") << QStringList{"restore", "BACKUP"} << true;
    QTest::newRow("norms import") << QStringList{"norms-import", "--boys", "BOYS", "--girls", "GIRLS"} << true;
    // The sample Jet file holds none of our tables: once let in, the conversion refuses it.
    QTest::newRow("conversion of the old program's files") << QStringList{"import-legacy", "OLD"} << false;
  }
  void refusedWhileTheProgramRuns() {
    QFETCH(QStringList, args);
    QFETCH(bool, goesThroughAfterwards);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    QVERIFY(maintenance::backupDatabase(fx.dir(), out.filePath("b.VORP_121")).ok());
    fx.addSubject("2");
    QDir(out.path()).mkdir("old");
    const QString jet = qEnvironmentVariable("VORP_TESTDATA") + "/jet/unicode-jet4.mdb";
    if (args.first() == "import-legacy" && !QFile::copy(jet, out.filePath("old/Tgreen.adz")))
      QSKIP("the Jet sample files are not here");
    args.replaceInStrings("BACKUP", out.filePath("b.VORP_121"));
    args.replaceInStrings("BOYS", writeNormFile(out.filePath("boys.csv"), false));
    args.replaceInStrings("GIRLS", writeNormFile(out.filePath("girls.csv"), true));
    args.replaceInStrings("OLD", out.filePath("old"));

    auto program = test::startChild("hold-folder", {fx.path()});
    QVERIFY(test::readLineFrom(*program, "held"));
    const QByteArray before = folderDigest(fx.path());
    const test::CliRun r = test::runCli(fx, args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("in use by the program VORP (process %1)").arg(program->processId())),
             qPrintable(r.err));
    QCOMPARE(folderDigest(fx.path()), before);
    program->closeWriteChannel();
    QVERIFY(program->waitForFinished(10000));

    // The same command, once the program has ended, is let in.
    const test::CliRun after = test::runCli(fx, args);
    QVERIFY2(!after.err.contains("in use by"), qPrintable(after.err));
    QCOMPARE(after.code, goesThroughAfterwards ? 0 : 1);
  }

  void programWaitsForARestore() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    const QString backup = out.filePath("b.VORP_121");
    QVERIFY(maintenance::backupDatabase(fx.dir(), backup).ok());
    fx.addSubject("2");
    auto restore = test::startChild("paused-copy", {"restore", fx.path(), backup});
    QVERIFY(test::readLineFrom(*restore, "copying"));
    {
      // A start now is refused, with the reason the restore gives, not "already running".
      SingleInstance start(fx.path());
      QVERIFY(!start.acquired());
      QVERIFY(!start.refusedByProgram());
      QVERIFY2(start.error().contains("a restore"), qPrintable(start.error()));
    }
    restore->write("go\n");
    QVERIFY(restore->waitForFinished(20000));
    QCOMPARE(restore->exitCode(), 0);
    QCOMPARE(test::readBytes(subjectsFile(fx)), test::readBytes(backup));
    QVERIFY(SingleInstance(fx.path()).acquired());
  }

  void backupHoldsOtherProgramsWritesOff() {
    // While a backup copies, another program's write waits: a commit half-way through the copy
    // would leave a backup whose pages come from two states of the register.
    test::ProgramDirFixture fx;
    test::fillRegister(fx, 1, 300);
    const QByteArray before = test::readBytes(subjectsFile(fx));
    QTemporaryDir out;
    const QString target = out.filePath("b.VORP_121");
    auto backup = test::startChild("paused-copy", {"backup", fx.path(), target});
    QVERIFY(test::readLineFrom(*backup, "copying"));
    {
      QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "tst-other-program");
      writer.setDatabaseName(subjectsFile(fx));
      writer.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
      QVERIFY(writer.open());
      QSqlQuery q(writer);
      QVERIFY2(!q.exec("INSERT INTO IDE (Code) VALUES ('999')"), "another program wrote during the backup");
      q.finish();
      writer.close();
    }
    QSqlDatabase::removeDatabase("tst-other-program");
    backup->write("go\n");
    QVERIFY(backup->waitForFinished(20000));
    QCOMPARE(backup->exitCode(), 0);
    QCOMPARE(test::readBytes(target), before);
  }

  void windowCommitsWhileBackupsRun() {
    // The program holds its folder and the administration window commits page after page, while
    // another process backs the register up again and again: every commit goes through, and every
    // backup is a readable register.
    test::ProgramDirFixture fx;
    test::fillRegister(fx, 1, 200);
    SingleInstance program(fx.path());
    QVERIFY(program.acquired());
    QTemporaryDir out;
    auto backups = test::startChild("backup-loop", {fx.path(), out.path()});
    QVERIFY(test::readLineFrom(*backups, "started"));
    auto conn = fx.subjects();
    auto record = administration::AnswerRecord::load(*conn, "100");
    QVERIFY(record.ok());
    for (int page = 1; page <= 60; ++page) {
      record.value().setValue(schema::answerField(page), QString::number(page % 3));
      const Status s = record.value().commit(*conn);
      QVERIFY2(s.ok(), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(s.error())));
    }
    QVERIFY(test::writeBytes(out.filePath("stop"), ""));
    QVERIFY(backups->waitForFinished(20000));
    QCOMPARE(backups->exitCode(), 0);
    const int made = backups->readAll().trimmed().toInt();
    QVERIFY2(made > 1, qPrintable(QString::number(made)));
    QFile::remove(out.filePath("stop"));
    for (const QString &f : test::filesIn(out.path()))
      QVERIFY2(store::checkRegister(out.filePath(f)).ok(), qPrintable(f));
    QCOMPARE(fx.answerRow("100").value(schema::answerField(60)), QStringLiteral("0"));
  }
};

VORP_TEST_CLASS(TestFolderUse)
#include "tst_folderuse.moc"
