/*
 * Tests of the maintenance routines that copy, back up and restore the register. copyFile is
 * checked on its own first: its progress callback fires once per 4048-byte block, and a failed
 * copy leaves the old target and no stray files. backupDatabase must produce a byte-identical,
 * checkable copy while keeping other writers out. restoreDatabase must refuse anything that is not
 * a subject database, keep the replaced register in a timestamped safety copy, fail without change
 * when the copy breaks or the file is held, and record backup and restore in the audit trail. The
 * helpers open a register by path and read its trail, returning a readable reason instead of
 * failing.
 */
#include "MaintenanceTestSupport.h"
#include "maintenance/Backup.h"
#include "maintenance/FileCopy.h"
#include "store/Administrations.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vorp;
using maintenance::RestoreOutcome;

namespace {
// The register file of a fixture's folder; tests read its bytes before and after an operation to
// prove that a refused or failed one changed nothing.
QString subjectsFile(const test::ProgramDirFixture &fx) { return fx.dir().file(store::schema::file::Subjects); }

using test::fillRegister;

using test::codesIn;

// The actions of the register's trail, oldest first.
QStringList trailOf(store::Connection &c) {
  // Collects only the action of each entry; if the trail cannot be read, valueOr gives an empty
  // list, so a read failure shows as an empty trail.
  QStringList actions;
  for (const store::AuditEntry &e : store::auditEntries(c).valueOr({}))
    actions << e.action;
  return actions;
}
QStringList trailOf(const QString &databasePath) {
  // Opens a file outside any program folder, such as a backup or a safety copy.
  auto c = store::Connection::openFile(databasePath);
  // On failure the single "cannot open" entry makes any comparison fail and print why.
  return c ? trailOf(**c) : QStringList{QStringLiteral("cannot open: ") + c.error()};
}

// A backup of the program directory's database in `out`.
QString backupInto(const test::ProgramDirFixture &fx, const QTemporaryDir &out) {
  // The name in `out` is fixed. A failed backup only warns and the path is still returned, so
  // callers that depend on it check QFile::exists.
  const QString backup = out.filePath("b.VORP_121");
  const Status s = maintenance::backupDatabase(fx.dir(), backup);
  if (!s)
    qWarning("backup failed: %s", qPrintable(s.error()));
  return backup;
}
} // namespace

// Each slot builds its own fixture and temporary folders, so no slot depends on another's files.
class TestBackup : public QObject {
  Q_OBJECT
private slots:
  // Sizes sit around the 4048-byte block: none, a partial block, the exact boundary, one byte over
  // it, and several blocks with a tail.
  void copyRoutine_data() {
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one short of a block") << qint64(4047);
    QTest::newRow("exactly one block") << qint64(4048);
    QTest::newRow("one past a block") << qint64(4049);
    QTest::newRow("exactly three blocks") << qint64(3 * 4048);
    QTest::newRow("several blocks and a tail") << qint64(7 * 4048 + 123);
  }
  void copyRoutine() {
    QFETCH(qint64, size);
    QTemporaryDir tmp;
    const QString source = tmp.filePath("source.mdb");
    const QString target = tmp.filePath("target.VORP_121");
    const QByteArray bytes = test::patternBytes(size);
    QVERIFY(test::writeBytes(source, bytes));
    // Whatever the target held before is gone, even when it was longer.
    QVERIFY(test::writeBytes(target, QByteArray(20000, 'z')));
    QList<qint64> steps;
    const Status s = maintenance::copyFile(source, target, [&](qint64 done, qint64 total) {
      // A mismatch here returns only from the callback, but QTest still records the failure for
      // the row.
      QCOMPARE(total, size);
      steps << done;
    });
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(test::readBytes(target), bytes);
    // Steps are size rounded up to blocks: 7*4048+123 = 28459 gives (28459+4047)/4048 = 8 calls,
    // the last reporting 28459. An empty file gives 0 calls.
    QCOMPARE(steps.size(), int((size + 4047) / 4048));
    for (int i = 0; i < steps.size(); ++i)
      QCOMPARE(steps[i], qMin(size, (i + 1) * qint64(4048)));
    // Only the two named files remain, so any temporary file the copy used was removed or renamed.
    QCOMPARE(test::filesIn(tmp.path()), QStringList({"source.mdb", "target.VORP_121"}));
  }

  void copyFailureLeavesTarget_data() {
    QTest::addColumn<QString>("problem");
    QTest::newRow("source missing") << "source missing";
    QTest::newRow("folder missing") << "folder missing";
    QTest::newRow("source shrinks half-way") << "source shrinks";
  }
  void copyFailureLeavesTarget() {
    QFETCH(QString, problem);
    QTemporaryDir tmp;
    const QString source = tmp.filePath("source.mdb");
    QString target = tmp.filePath("target.VORP_121");
    const QByteArray old = test::patternBytes(5000, 9);
    QVERIFY(test::writeBytes(target, old));
    // With "source missing" no source is written, so the copy fails on opening it.
    if (problem != "source missing")
      QVERIFY(test::writeBytes(source, test::patternBytes(10 * 4048)));
    if (problem == "folder missing")
      target = tmp.filePath("no such folder/target.VORP_121");
    int calls = 0;
    const Status s = maintenance::copyFile(source, target, [&](qint64, qint64) {
      // On the third progress call the source is cut to one block, so the copy reads fewer bytes
      // than the size it began with.
      if (++calls == 3 && problem == "source shrinks")
        QFile::resize(source, 4048);
    });
    QVERIFY(!s.ok());
    QVERIFY(!s.error().isEmpty());
    // Always the original target path, even when the copy aimed elsewhere: its old bytes must be
    // intact.
    QCOMPARE(test::readBytes(tmp.filePath("target.VORP_121")), old);
    // No temporary file is left behind.
    QStringList expected{"target.VORP_121"};
    if (problem != "source missing")
      expected.prepend("source.mdb");
    QCOMPARE(test::filesIn(tmp.path()), expected);
  }

  void defaultName() {
    // 31 July 2023 is 9 Mordad 1402; hour without a leading zero, two-digit minutes.
    QCOMPARE(maintenance::defaultBackupName(QDate(2023, 7, 31), QTime(9, 5)),
             QStringLiteral("VORP_121در تاریخ1402.5.9 ساعت)9.05).VORP_121"));
    // Seconds are dropped and the hour keeps no leading zero, so midnight reads "0.00".
    QCOMPARE(maintenance::backupTimeText(QTime(21, 30, 59)), QStringLiteral("21.30"));
    QCOMPARE(maintenance::backupTimeText(QTime(0, 0)), QStringLiteral("0.00"));
  }

  void backupIsTheDatabase() {
    test::ProgramDirFixture fx;
    fillRegister(fx, 1, 40);
    QTemporaryDir out;
    const QString target = out.filePath("b.VORP_121");
    // The copy is the register as it stood; the register then records the backup in its trail.
    const QByteArray before = test::readBytes(subjectsFile(fx));
    const Status s = maintenance::backupDatabase(fx.dir(), target);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(test::readBytes(target), before);
    // The copy is accepted by the same check a restore uses, and all 40 codes read back from it.
    QVERIFY(maintenance::checkSubjectDatabase(target).ok());
    QCOMPARE(codesIn(target).size(), 40);
  }

  void backupHoldsWritersOff() {
    // While the bytes are copied no other connection may commit: a commit half-way through the
    // copy would leave a backup whose pages come from two different states of the register.
    test::ProgramDirFixture fx;
    fillRegister(fx, 1, 60);
    QTemporaryDir out;
    const QString target = out.filePath("b.VORP_121");
    const QString name = QStringLiteral("tst-writer");
    bool writerBlocked = false;
    int blocks = 0;
    {
      // A second connection of its own with a busy timeout of 0, so a locked register makes the
      // insert fail at once instead of waiting.
      QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", name);
      writer.setDatabaseName(subjectsFile(fx));
      writer.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
      QVERIFY(writer.open());
      const Status s = maintenance::backupDatabase(fx.dir(), target, [&](qint64, qint64) {
        // Only on the second progress call, while blocks are still being copied, is one insert
        // tried; the rollback undoes it if it got through.
        if (++blocks != 2)
          return;
        QSqlQuery q(writer);
        writerBlocked = !q.exec("INSERT INTO IDE (Code) VALUES ('999')");
        writer.rollback();
      });
      QVERIFY2(s.ok(), qPrintable(s.error()));
      writer.close();
    }
    // Called after the block has closed and dropped the handle, so Qt does not warn of a
    // connection still in use.
    QSqlDatabase::removeDatabase(name);
    // More than two calls shows the insert was tried before the copy ended, not after.
    QVERIFY(blocks > 2);
    QVERIFY(writerBlocked);
    // Exactly 60 codes: the tried insert of 999 is not in the backup.
    QCOMPARE(codesIn(target).size(), 60);
    QVERIFY(maintenance::checkSubjectDatabase(target).ok());
  }

  void restoreRefusesWhatIsNotASubjectDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("settings database") << "settings";
    QTest::newRow("cut-off backup") << "truncated";
    QTest::newRow("missing file") << "missing";
  }
  void restoreRefusesWhatIsNotASubjectDatabase() {
    QFETCH(QString, kind);
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    QTemporaryDir out;
    // For "missing" nothing is written at this path.
    const QString source = out.filePath("x.VORP_121");
    if (kind == "text")
      QVERIFY(test::writeBytes(source, "this is not a database\r\n"));
    else if (kind == "empty")
      QVERIFY(test::writeBytes(source, QByteArray()));
    else if (kind == "settings")
      QVERIFY(QFile::copy(fx.dir().file(store::schema::file::Settings), source));
    else if (kind == "truncated") {
      // Grows the fixture's own register to get a file large enough to cut in half; this happens
      // before `before` is read, so the later comparison still holds.
      fillRegister(fx, 1, 30);
      const QByteArray whole = test::readBytes(subjectsFile(fx));
      QVERIFY(test::writeBytes(source, whole.left(whole.size() / 2)));
    }
    const QByteArray before = test::readBytes(subjectsFile(fx));
    const QStringList filesBefore = test::filesIn(fx.path());
    const RestoreOutcome r = maintenance::restoreDatabase(fx.dir(), source);
    QCOMPARE(r.failure, RestoreOutcome::Failure::NotSubjectDatabase);
    QVERIFY(!r.error().isEmpty());
    // A refused restore leaves the register's bytes and the folder's file list as they were.
    QCOMPARE(test::readBytes(subjectsFile(fx)), before);
    QCOMPARE(test::filesIn(fx.path()), filesBefore);
  }

  void restoreReplacesAndKeepsTheOldDatabase() {
    test::ProgramDirFixture fx;
    fillRegister(fx, 1, 30);
    QTemporaryDir out;
    const QString backup = backupInto(fx, out);
    QVERIFY(QFile::exists(backup));
    // After the backup the register grows; the restore brings back the smaller one.
    fillRegister(fx, 31, 80);
    const QByteArray current = test::readBytes(subjectsFile(fx));
    // The fixed clock makes the safety copy's name predictable: its date and time appear as digits
    // after the prefix.
    test::FixedClock clock(QDateTime(QDate(2024, 3, 20), QTime(14, 7, 9)));
    const RestoreOutcome r = maintenance::restoreDatabase(fx.dir(), backup);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(codesIn(subjectsFile(fx)), codesIn(backup));
    QCOMPARE(codesIn(subjectsFile(fx)).size(), 30);
    QCOMPARE(r.safetyCopy, fx.dir().file("TELMAR-before-restore-20240320-140709.VORP_121"));
    // The safety copy holds the 80-subject register exactly as it was just before the restore.
    QCOMPARE(test::readBytes(r.safetyCopy), current);
    // The working ".restoring" file does not outlive a successful restore.
    QVERIFY(!QFile::exists(subjectsFile(fx) + ".restoring"));
  }

  // A backup and a restore are entries of the trail, on either engine. A folder's trail lives in its
  // file: the restored file brings the backup's trail and adds the restore to it, its chain intact;
  // the entries made since (the backup's among them) stay in the safety copy. A server's trail is
  // not part of the register a backup holds, and goes on.
  void backupAndRestoreAreInTheTrail_data() { test::addEngineRows(); }
  void backupAndRestoreAreInTheTrail() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    QTemporaryDir out;
    const QString backup = backupInto(fx, out);
    QCOMPARE(trailOf(*fx.subjects()).last(), QStringLiteral("backup"));
    // On a folder the backup's own trail lacks "backup", because that entry is written after the
    // copy is taken.
    QVERIFY(!trailOf(backup).contains(QStringLiteral("backup")) || fx.engine() == test::Engine::Server);
    fx.addSubject("2");
    const QStringList before = trailOf(*fx.subjects());
    const RestoreOutcome r = maintenance::restoreDatabase(fx.dir(), backup);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    auto c = fx.subjects();
    const QStringList after = trailOf(*c);
    if (fx.engine() == test::Engine::Server) {
      // (The register as it was is backed up into the safety copy first.)
      QCOMPARE(after, before + QStringList({"backup", "restore"}));
    } else {
      const QStringList backedUp = trailOf(backup);
      // The backup's trail ends with the registration of subject 1, taken before the backup entry.
      QCOMPARE(backedUp.last(), QStringLiteral("registration"));
      QCOMPARE(after, backedUp + QStringList{"restore"});
      QCOMPARE(trailOf(r.safetyCopy), before);
    }
    // Beyond the list of actions, the trail's chain must still verify as intact after the restore.
    auto check = store::verifyAudit(*c);
    QVERIFY2(check && check->intact, qPrintable(check ? check->why : check.error()));
  }

  void restoresInOneSecondKeepEveryCopy() {
    // Two restores in the same second: each keeps its own safety copy, none is overwritten, and
    // the first one still holds the register as it was before either.
    test::ProgramDirFixture fx;
    fillRegister(fx, 1, 30);
    QTemporaryDir out;
    const QString backup = backupInto(fx, out);
    fillRegister(fx, 31, 80);
    const QByteArray original = test::readBytes(subjectsFile(fx));
    const QDateTime when(QDate(2024, 3, 20), QTime(14, 7, 9));
    test::FixedClock clock(when);
    const RestoreOutcome first = maintenance::restoreDatabase(fx.dir(), backup);
    const RestoreOutcome second = maintenance::restoreDatabase(fx.dir(), backup);
    QVERIFY2(first.ok() && second.ok(), qPrintable(first.error() + second.error()));
    const QString firstName = "TELMAR-before-restore-20240320-140709.VORP_121";
    // The second restore in the same second gets a "-2" suffix instead of overwriting the first
    // copy.
    const QString secondName = "TELMAR-before-restore-20240320-140709-2.VORP_121";
    QCOMPARE(first.safetyCopy, fx.dir().file(firstName));
    QCOMPARE(second.safetyCopy, fx.dir().file(secondName));
    QCOMPARE(test::readBytes(first.safetyCopy), original);
    QCOMPARE(codesIn(second.safetyCopy), codesIn(backup));

    // Listed newest first, with the time of the restore and the size.
    const QList<maintenance::SafetyCopy> copies = maintenance::safetyCopies(fx.dir());
    QCOMPARE(copies.size(), 2);
    // Newest first: the "-2" copy comes before the first.
    QCOMPARE(copies[0].name, secondName);
    QCOMPARE(copies[1].name, firstName);
    QCOMPARE(copies[1].when, when);
    QCOMPARE(copies[1].size, qint64(original.size()));

    // Deleted only by the user's choice, and only safety copies.
    const Status deleted = maintenance::deleteSafetyCopies(fx.dir(), {"TELMAR.mdb", "../" + secondName, firstName});
    // The list mixes the register file, a name escaping the folder through "../" and one real
    // safety copy: the call reports failure and names the register, while the real copy is still
    // deleted and the "-2" copy stays.
    QVERIFY(!deleted.ok());
    QVERIFY2(deleted.error().contains("TELMAR.mdb: not a safety copy"), qPrintable(deleted.error()));
    QVERIFY(QFile::exists(subjectsFile(fx)));
    QVERIFY(!QFile::exists(first.safetyCopy));
    QVERIFY(QFile::exists(second.safetyCopy));
  }

  // Each row replaces one table of a valid backup with one lacking a column the check expects;
  // `missing` is that column, which the error must name.
  void restoreRefusesTablesOfOtherColumns_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("missing");
    QString halfTheItems = "ID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT";
    // Item columns run only to 56, so column "57" is the one missing.
    for (int i = 1; i <= 56; ++i)
      halfTheItems += QStringLiteral(", \"%1\" TEXT").arg(i);
    QTest::newRow("IDE without a code") << "IDE"
                                        << "ID INTEGER PRIMARY KEY, Kod TEXT, FName TEXT"
                                        << "Code";
    QTest::newRow("Answer with half the items") << "Answer" << halfTheItems << "57";
    QTest::newRow("Activity of another program") << "Activity"
                                                 << "ID INTEGER PRIMARY KEY, Code TEXT, Sport TEXT"
                                                 << "Varzesh111";
    QTest::newRow("QUS without its texts") << "QUS"
                                           << "ID INTEGER PRIMARY KEY, code TEXT"
                                           << "QU";
  }
  void restoreRefusesTablesOfOtherColumns() {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, missing);
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    QTemporaryDir out;
    const QString source = backupInto(fx, out);
    {
      // The backup is edited directly through its own connection. The query is finished, the
      // database closed and the handle cleared before removeDatabase, so no handle still uses the
      // connection.
      const QString name = "tst-columns";
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(source);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table)));
      QVERIFY(q.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, columns)));
      q.finish();
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
    }
    const QByteArray before = test::readBytes(subjectsFile(fx));
    const QStringList filesBefore = test::filesIn(fx.path());
    const RestoreOutcome r = maintenance::restoreDatabase(fx.dir(), source);
    QCOMPARE(r.failure, RestoreOutcome::Failure::NotSubjectDatabase);
    // The refusal names both the table and the missing column.
    QVERIFY2(r.error().contains("table " + table) && r.error().contains(missing), qPrintable(r.error()));
    QCOMPARE(test::readBytes(subjectsFile(fx)), before);
    QCOMPARE(test::filesIn(fx.path()), filesBefore);
  }

  void failingRestoreLeavesTheDatabaseWhole() {
    test::ProgramDirFixture fx;
    fillRegister(fx, 1, 50);
    QTemporaryDir out;
    const QString backup = backupInto(fx, out);
    QVERIFY(QFile::exists(backup));
    // Added after the backup, so its survival proves the failed restore did not replace the
    // register.
    fx.addSubject("new");
    const QByteArray before = test::readBytes(subjectsFile(fx));
    const QStringList filesBefore = test::filesIn(fx.path());
    int blocks = 0;
    // The backup medium fails half-way through the copy.
    const RestoreOutcome r = maintenance::restoreDatabase(fx.dir(), backup, [&](qint64, qint64) {
      // On the third block the backup is cut to three blocks, so the copy runs short of the size
      // it began with and fails.
      if (++blocks == 3)
        QFile::resize(backup, 3 * 4048);
    });
    // A copy that breaks is reported as CopyFailed, not as a refused file.
    QCOMPARE(r.failure, RestoreOutcome::Failure::CopyFailed);
    QCOMPARE(test::readBytes(subjectsFile(fx)), before);
    QCOMPARE(test::filesIn(fx.path()), filesBefore);
    QVERIFY(codesIn(subjectsFile(fx)).contains("new"));
  }

  void restoreWaitsForNoOne() {
    // A connection in the middle of a write keeps the database: the restore says so and changes
    // nothing.
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    QTemporaryDir out;
    const QString backup = backupInto(fx, out);
    QVERIFY(QFile::exists(backup));
    const QByteArray before = test::readBytes(subjectsFile(fx));
    const QString name = QStringLiteral("tst-holder");
    RestoreOutcome r;
    {
      QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", name);
      holder.setDatabaseName(subjectsFile(fx));
      QVERIFY(holder.open());
      QSqlQuery q(holder);
      // BEGIN IMMEDIATE takes the write lock at once, and the insert keeps a write in progress.
      QVERIFY(q.exec("BEGIN IMMEDIATE"));
      QVERIFY(q.exec("INSERT INTO IDE (Code) VALUES ('2')"));
      // Called on the same thread while the lock is held: the restore has to return without
      // waiting, or the test would never reach the rollback.
      r = maintenance::restoreDatabase(fx.dir(), backup);
      QVERIFY(q.exec("ROLLBACK"));
      holder.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(r.failure, RestoreOutcome::Failure::DatabaseInUse);
    QCOMPARE(test::readBytes(subjectsFile(fx)), before);
  }

  // Deleting an administration keeps the register as it stood in a safety copy named as a restore's,
  // which the backup window lists; the copy holds the deleted administration. A deletion that fails
  // changes nothing and leaves no copy. On both engines: a server's register is written out the same way.
  void deletedAdministrationIsKeptInASafetyCopy_data() { test::addEngineRows(); }
  void deletedAdministrationIsKeptInASafetyCopy() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    // Answers every item of subject 1 with "2", so the copy can later be checked for item 7.
    fx.answerAll("1", "2");
    {
      auto c = fx.subjects();
      // A second administration is begun, so subject 1 has two before any deletion.
      store::NewAdministration fresh;
      fresh.date = "1403/01/10";
      QVERIFY(store::beginAdministration(*c, "1", fresh).ok());
    }
    test::FixedClock clock(QDateTime(QDate(2024, 3, 20), QTime(14, 7, 9)));
    // Deleting number 5 fails, and must leave neither a safety copy nor a "*.unfinished" file in
    // the folder.
    QVERIFY(!maintenance::deleteAdministrationKeepingCopy(fx.dir(), "1", 5).ok());
    QVERIFY(maintenance::safetyCopies(fx.dir()).isEmpty());
    QCOMPARE(QDir(fx.path()).entryList({"*.unfinished"}, QDir::Files), QStringList());

    const Result<QString> copy = maintenance::deleteAdministrationKeepingCopy(fx.dir(), "1", 1);
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    // The copy takes the same name a restore's safety copy gets at that time, and the safety copy
    // list shows it.
    QCOMPARE(*copy, fx.dir().file("TELMAR-before-restore-20240320-140709.VORP_121"));
    QCOMPARE(maintenance::safetyCopies(fx.dir()).size(), 1);
    auto now = fx.subjects();
    QCOMPARE(store::administrationsOf(*now, "1")->size(), 1);
    auto kept = store::Connection::openFile(*copy);
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    const auto was = store::administrationsOf(**kept, "1");
    QVERIFY2(was.ok(), qPrintable(was.error()));
    // The copy still holds both administrations, the first with the answer "2" given earlier.
    QCOMPARE(was->size(), 2);
    QCOMPARE(was->first().answers.value("7"), QStringLiteral("2"));
  }
};

VORP_TEST_CLASS(TestBackup)
#include "tst_backup.moc"
