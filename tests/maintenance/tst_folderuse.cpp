// Two real programs on one program folder: the work that replaces data files (restore, norms
// import, conversion of the old program's files) and the running program keep out of each other's
// way, while a backup goes on beside a window that writes.

#include "MaintenanceTestSupport.h"
#include "administration/AnswerRecord.h"
#include "base/SafeFile.h"
#include "maintenance/Backup.h"
#include "profiles/Csv.h"
#include "shell/SingleInstance.h"
#include "shell/ui/Application.h"
#include "shell/ui/Texts.h"
#include "store/Backup.h"
#include "store/DataFiles.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>
#include <unistd.h>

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
    error = r.error();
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

// Writes FILE through the program's safe writer, owner-only as every copy of the register is, and
// stops with half of it written until a line arrives on stdin ("writing" said then): a writer
// caught in the middle, to be killed or let finish.
int pausedSave(const QStringList &args) {
  SafeFile f(args.value(0), FileAccess::OwnerOnly);
  const QByteArray half = test::patternBytes(256 * 1024);
  if (!f.open() || f.write(half) != half.size())
    return 1;
  std::printf("writing\n");
  std::fflush(stdout);
  char line[16];
  if (!std::fgets(line, sizeof line, stdin)) {
  }
  return f.write(half) == half.size() && f.commit() ? 0 : 1;
}
VORP_TEST_CHILD("paused-save", pausedSave)

// The temporary files of the program's writers in FOLDER.
QStringList temporariesIn(const QString &folder) {
  return QDir(folder).entryList({".vorp-*.tmp"}, QDir::Files | QDir::Hidden);
}

QString subjectsFile(const test::ProgramDirFixture &fx) { return fx.dir().file(store::schema::file::Subjects); }

QString writeNormFile(const QString &path, bool girls) { return test::writeDemonstrationNormFile(path, girls); }

QByteArray folderDigest(const QString &folder) {
  QByteArray all;
  for (const QString &f : test::filesIn(folder))
    all += f.toUtf8() + '\0' + test::readBytes(QDir(folder).filePath(f));
  return all;
}

// Prints what the program's window says at its start of the register in FOLDER, when it may not
// be written there.
int notWritableText(const QStringList &args) {
  std::printf("%s\n", qPrintable(shell::ui::registerNotWritableText(ProgramDir(args.value(0)))));
  return 0;
}
VORP_TEST_CHILD("not-writable-text", notWritableText)

// Prints the data folder a program whose executable lies in FOLDER takes.
int dataFolderOf(const QStringList &args) {
  std::printf("%s\n", qPrintable(ProgramDir::forExecutableIn(args.value(0)).path()));
  return 0;
}
VORP_TEST_CHILD("data-folder-of", dataFolderOf)

// Whether this machine lets the tests make a mount namespace of their own (root on Linux): for a
// folder seen through a bind mount, and for a folder this program may read but not write.
bool mountNamespaces() {
  static const int rc = QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
  return rc == 0;
}

// This test executable started as vorp-cli or as a child (ARGS as given), optionally inside a mount
// namespace where SCRIPT (sh, "$@" the executable and ARGS) prepares the folders first, with EXTRA
// added to its environment.
std::unique_ptr<QProcess> startSelf(const QStringList &args, const QString &script = QString(),
                                    const QHash<QString, QString> &extra = {}) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (auto it = extra.begin(); it != extra.end(); ++it)
    env.insert(it.key(), it.value());
  p->setProcessEnvironment(env);
  const QString self = QCoreApplication::applicationFilePath();
  if (script.isEmpty())
    p->start(self, args);
  else
    p->start(QStringLiteral("unshare"), QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                    script, QStringLiteral("sh"), self} +
                                            args);
  return p;
}
const QHash<QString, QString> AsCli{{QString::fromLatin1(test::CliProcessVariable), QStringLiteral("1")}};

// A read-only view of FOLDER for what runs after it, in the namespace's own mount table.
[[maybe_unused]] QString readOnlyScript(const QString &folder) {
  const QString f = QLatin1Char('\'') + folder + QLatin1Char('\'');
  return QStringLiteral("mount --bind %1 %1 && mount -o remount,bind,ro %1 && exec \"$@\"").arg(f);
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
      shell::SingleInstance start(fx.path());
      QVERIFY(!start.acquired());
      QVERIFY(!start.refusedByProgram());
      QVERIFY2(start.error().contains("a restore"), qPrintable(start.error()));
    }
    restore->write("go\n");
    QVERIFY(restore->waitForFinished(20000));
    QCOMPARE(restore->exitCode(), 0);
    QCOMPARE(test::codesIn(subjectsFile(fx)), test::codesIn(backup));
    QVERIFY(shell::SingleInstance(fx.path()).acquired());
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

  // The hold lives in the folder: a program that reaches it by another path, or with another
  // temporary folder, sees it as surely as one that spells it the same way.
  void holdIsSeenByEveryPath_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another temporary folder") << "tmpdir";
    QTest::newRow("a symbolic link") << "symlink";
    QTest::newRow("a path through ..") << "dotdot";
    QTest::newRow("a bind mount") << "bind";
  }
  void holdIsSeenByEveryPath() {
    QFETCH(QString, how);
    if (how == "bind" && !mountNamespaces())
      QSKIP("this machine makes no mount namespace for the tests");
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    const QString backup = out.filePath("b.VORP_121");
    QVERIFY(maintenance::backupDatabase(fx.dir(), backup).ok());
    fx.addSubject("2");
    QString spelling = fx.path();
    QString script;
    QHash<QString, QString> env = AsCli;
    if (how == "tmpdir") {
      QDir(out.path()).mkdir("tmp");
      env.insert("TMPDIR", out.filePath("tmp"));
    } else if (how == "symlink") {
      spelling = out.filePath("link");
      QVERIFY(QFile::link(fx.path(), spelling));
    } else if (how == "dotdot") {
      spelling = fx.path() + "/../" + QFileInfo(fx.path()).fileName();
    } else {
      spelling = out.filePath("mnt");
      QDir(out.path()).mkdir("mnt");
      script = QStringLiteral("mount --bind '%1' '%2' && exec \"$@\"").arg(fx.path(), spelling);
    }
    auto program = test::startChild("hold-folder", {fx.path()});
    QVERIFY(test::readLineFrom(*program, "held"));
    const QByteArray before = folderDigest(fx.path());
    auto restore = startSelf({"--dir", spelling, "restore", backup}, script, env);
    const test::CliRun r = test::finishCliProcess(*restore);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("in use by the program VORP (process %1)").arg(program->processId())),
             qPrintable(r.err));
    QCOMPARE(folderDigest(fx.path()), before);
    program->closeWriteChannel();
    QVERIFY(program->waitForFinished(10000));
  }

  // What killed operations leave in the folder goes with the next program that takes it, and
  // nothing else does.
  void leftoversGoWhenTheFolderIsNextTaken_data() {
    QTest::addColumn<QStringList>("taker"); // a vorp-cli command, or empty for the program's start
    QTest::newRow("the program's start") << QStringList();
    QTest::newRow("vorp-cli init") << QStringList{"init"};
    QTest::newRow("any other command") << QStringList{"backup", "OUT/again.VORP_121"};
  }
  void leftoversGoWhenTheFolderIsNextTaken() {
    QFETCH(QStringList, taker);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    const QString backup = out.filePath("b.VORP_121");
    QVERIFY(maintenance::backupDatabase(fx.dir(), backup).ok());
    // A restore killed half-way through its copy (what it leaves depends on how far it came: a
    // temporary file the system names, or its staged copy), and what the rest of a killed restore,
    // a killed conversion and a killed first start leave.
    auto restore = test::startChild("paused-copy", {"restore", fx.path(), backup});
    QVERIFY(test::readLineFrom(*restore, "copying"));
    restore->kill();
    QVERIFY(restore->waitForFinished(10000));
    const QDir d(fx.path());
    const QStringList staged = d.entryList({"TELMAR.mdb.restoring*", ".vorp-*.tmp"}, QDir::Files | QDir::Hidden);
    const QStringList leftovers{"TELMAR.mdb.restoring",
                                "TELMAR.mdb.restoring-journal",
                                "Theme.skn.converting-1a2b3c4d",
                                "Tgreen.adz.new-5e6f7a8b",
                                "Tgreen.adz.new-5e6f7a8b-journal",
                                "TELMAR-before-restore-20261213-101500.VORP_121.unfinished",
                                "TELMAR-before-restore-20261213-101500-2.VORP_121.unfinished"};
    for (const QString &f : leftovers)
      if (!QFileInfo::exists(d.filePath(f)))
        QVERIFY(test::writeBytes(d.filePath(f), "half a file"));
    // What the clinic keeps in the folder stays, also what begins as the program's leftovers do.
    const QStringList kept{"TELMAR.mdb.jet-original",
                           "TELMAR.mdb.before-import",
                           "b.VORP_121",
                           "notes.txt",
                           "TELMAR-before-restore-20261213-101400.VORP_121",
                           "Tgreen.adz.new-norms-2024.csv",
                           "TELMAR.mdb.restoring-copy-I-kept.mdb",
                           "Theme.skn.converting-notes.txt",
                           "TELMAR-before-restore-my-notes.unfinished",
                           ".vorp-notes.tmp"};
    for (const QString &f : kept)
      QVERIFY(test::writeBytes(d.filePath(f), "kept"));
    const QStringList registerBefore = test::codesIn(subjectsFile(fx));

    taker.replaceInStrings("OUT", out.path());
    if (taker.isEmpty()) {
      shell::SingleInstance start(fx.path());
      QVERIFY(start.acquired());
      QCOMPARE(start.leftoverProblem(), QString());
    } else {
      auto cli = test::startCliProcess(fx, taker);
      const test::CliRun r = test::finishCliProcess(*cli);
      QVERIFY2(r.code == 0, qPrintable(r.err));
      QVERIFY2(!r.err.contains("left"), qPrintable(r.err)); // says nothing when all went
    }
    for (const QString &f : leftovers + staged)
      QVERIFY2(!QFileInfo::exists(d.filePath(f)), qPrintable(f));
    for (const QString &f : kept)
      QCOMPARE(test::readBytes(d.filePath(f)), QByteArray("kept"));
    QCOMPARE(test::codesIn(subjectsFile(fx)), registerBefore);
  }

  // A writer killed before its file was whole leaves its temporary file: it goes with the next
  // write in that folder, or with the next program or command that takes the register's folder.
  void temporariesOfKilledWritersGo_data() {
    QTest::addColumn<QStringList>("writer"); // a test child, FOLDER and OUT standing for the folders
    QTest::addColumn<QString>("where");      // where its temporary file lies: "FOLDER" or "OUT"
    QTest::addColumn<QStringList>("next");   // the vorp-cli command run after the kill
    const QStringList backup{"paused-copy", "backup", "FOLDER", "OUT/b.VORP_121"};
    QTest::newRow("a backup, then the next backup of it")
        << backup << "OUT" << QStringList{"backup", "OUT/b.VORP_121", "--overwrite"};
    QTest::newRow("a backup, then an export beside it") << backup << "OUT" << QStringList{"export-scores", "OUT/s.csv"};
    QTest::newRow("a restore, then any command")
        << QStringList{"paused-copy", "restore", "FOLDER", "OUT/source.VORP_121"} << "FOLDER" << QStringList{"date"};
    QTest::newRow("a restore's safety copy, then any command")
        << QStringList{"paused-save", "FOLDER/TELMAR-before-restore-20261213-101500.VORP_121.unfinished"} << "FOLDER"
        << QStringList{"date"};
  }
  void temporariesOfKilledWritersGo() {
    QFETCH(QStringList, writer);
    QFETCH(QString, where);
    QFETCH(QStringList, next);
    test::ProgramDirFixture fx;
    test::fillRegister(fx, 1, 300);
    QTemporaryDir out;
    QVERIFY(maintenance::backupDatabase(fx.dir(), out.filePath("source.VORP_121")).ok());
    const QStringList kept = test::filesIn(out.path());
    for (QStringList *args : {&writer, &next})
      args->replaceInStrings("FOLDER", fx.path()).replaceInStrings("OUT", out.path());
    const QString folder = where == "OUT" ? out.path() : fx.path();

    const QString name = writer.takeFirst();
    auto child = test::startChild(name, writer);
    QVERIFY(test::readLineFrom(*child, name == "paused-save" ? "writing" : "copying"));
    child->kill();
    QVERIFY(child->waitForFinished(10000));
    QCOMPARE(temporariesIn(folder).size(), 1); // what the kill left

    const test::CliRun r = test::finishCliProcess(*test::startCliProcess(fx, next));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(temporariesIn(folder), QStringList());
    QCOMPARE(temporariesIn(fx.path()) + temporariesIn(out.path()), QStringList());
    for (const QString &f : kept)
      QVERIFY2(QFileInfo::exists(out.filePath(f)), qPrintable(f));
  }

  // The temporary file of a writer still at work is its own: neither another writer in the same
  // folder nor a program taking the folder removes it, and the writer finishes.
  void temporariesOfWritersAtWorkStay() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    const QString target = fx.dir().file("TELMAR-before-restore-20261213-101500.VORP_121.unfinished");
    auto child = test::startChild("paused-save", {target});
    QVERIFY(test::readLineFrom(*child, "writing"));
    const QStringList atWork = temporariesIn(fx.path());
    QCOMPARE(atWork.size(), 1);
    for (const QStringList &args : {QStringList{"date"}, QStringList{"export-scores", fx.dir().file("s.csv")}}) {
      const test::CliRun r = test::finishCliProcess(*test::startCliProcess(fx, args));
      QVERIFY2(r.code == 0, qPrintable(r.err));
      QCOMPARE(temporariesIn(fx.path()), atWork);
    }
    {
      shell::SingleInstance start(fx.path());
      QVERIFY(start.acquired());
    }
    QCOMPARE(temporariesIn(fx.path()), atWork);
    child->write("go\n");
    QVERIFY(child->waitForFinished(20000));
    QCOMPARE(child->exitCode(), 0);
    QCOMPARE(QFileInfo(target).size(), 512 * 1024);
    QCOMPARE(temporariesIn(fx.path()), QStringList());
  }

  // A register this account may only read is refused with the reason, and no other register is
  // made or opened in its place.
  void registerThatCannotBeWrittenIsRefused() {
#ifndef Q_OS_UNIX
    QSKIP("a folder's rights are made otherwise on Windows (the installer's test checks them)");
#else
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    const QByteArray before = folderDigest(fx.path());
    QTemporaryDir home;
    const QHash<QString, QString> env{{QString::fromLatin1(test::CliProcessVariable), "1"},
                                      {"HOME", home.path()},
                                      {"XDG_DATA_HOME", home.filePath("data")}};
    QString script;
    if (mountNamespaces())
      script = readOnlyScript(fx.path());
    else if (::geteuid() != 0)
      QVERIFY(QFile::setPermissions(fx.path(), QFile::ReadOwner | QFile::ExeOwner));
    else
      QSKIP("root without mount namespaces writes every folder");
    auto cli = startSelf({"--dir", fx.path(), "score", "1"}, script, env);
    const test::CliRun r = test::finishCliProcess(*cli);
    QFile::setPermissions(fx.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("cannot be changed from here") &&
                 (r.err.contains("Read-only file system") || r.err.contains("Permission denied")),
             qPrintable(r.err));
    QCOMPARE(folderDigest(fx.path()), before);
    QVERIFY(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    if (script.isEmpty())
      return;
    // The window says it in its own language, naming the folder; only the system's reason is the
    // system's.
    auto window = startSelf({"--vorp-test-child", "not-writable-text", fx.path()}, script, {{"HOME", home.path()}});
    QVERIFY(window->waitForFinished(20000));
    const QString said = QString::fromUtf8(window->readAllStandardOutput()).trimmed();
    QVERIFY2(said.startsWith(QString::fromUtf8(shell::ui::texts::RegisterNotWritable).section('\n', 0, 0)),
             qPrintable(said));
    QVERIFY2(
        said.contains(QString::fromUtf8(shell::ui::texts::RegisterNotWritable).section('\n', 3, 3).section(' ', 0, 1)),
        qPrintable(said));
    QVERIFY2(said.contains(QDir::toNativeSeparators(fx.path())), qPrintable(said));
    QVERIFY2(!said.contains("cannot be written"), qPrintable(said));

    // A program started beside such a register takes it, to say so, rather than the user's data folder.
    auto child = startSelf({"--vorp-test-child", "data-folder-of", fx.path()}, script, {{"HOME", home.path()}});
    QVERIFY(child->waitForFinished(20000));
    QCOMPARE(QString::fromLocal8Bit(child->readAllStandardOutput()).trimmed(), QDir::cleanPath(fx.path()));
#endif
  }

  void windowCommitsWhileBackupsRun() {
    // The program holds its folder and the administration window commits page after page, while
    // another process backs the register up again and again: every commit goes through, and every
    // backup is a readable register.
    test::ProgramDirFixture fx;
    test::fillRegister(fx, 1, 200);
    shell::SingleInstance program(fx.path());
    QVERIFY(program.acquired());
    QTemporaryDir out;
    auto backups = test::startChild("backup-loop", {fx.path(), out.path()});
    QVERIFY(test::readLineFrom(*backups, "started"));
    auto conn = fx.subjects();
    auto record = administration::AnswerRecord::load(*conn, "100");
    QVERIFY(record.ok());
    for (int page = 1; page <= 60; ++page) {
      record.value().setValue(store::schema::answerField(page), QString::number(page % 3));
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
    QCOMPARE(fx.answerRow("100").value(store::schema::answerField(60)), QStringLiteral("0"));
  }
};

VORP_TEST_CLASS(TestFolderUse)
#include "tst_folderuse.moc"
