// Every file the program writes, on a disk that is full: each writer fails with a message that says
// why, and the file it would have replaced stays exactly as it was, with no temporary file left.

#include "MaintenanceTestSupport.h"
#include "base/Skins.h"
#include "maintenance/Backup.h"
#include "profiles/CompetenceExport.h"
#include "shell/Logo.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QImage>
#include <QTest>
#include <functional>

using namespace vorp;

namespace {

constexpr qint64 DiskSize = 2 * 1024 * 1024;

// One writer: what it writes (relative to the program folder) and how to run it.
struct Writer {
  const char *name;
  const char *target;
  std::function<Status(const ProgramDir &dir, int round)> run;
};

Status cli(const ProgramDir &dir, const QStringList &args) {
  QStringList a = args;
  a.replaceInStrings("OUT", dir.file("out"));
  const test::CliRun r = test::runCli(QStringList{"--dir", dir.path()} + a, dir);
  return r.code == 0 ? Status::success() : Status::failure(r.err);
}

QImage picture(int round) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(round == 0 ? Qt::darkBlue : Qt::darkRed);
  return image;
}

const QList<Writer> &writers() {
  static const QList<Writer> w{
      {"scores export", "out/scores.csv",
       [](const ProgramDir &d, int) {
         return cli(d, {"export-scores", "OUT/scores.csv"});
       }},
      {"competence export", "out/competence.csv",
       [](const ProgramDir &d, int) -> Status {
         const auto r = profiles::exportCompetence(d, d.file("out/competence.csv"));
         return r ? Status::success() : Status(r.failure());
       }},
      {"blank workbook", "out/blank.xlsx",
       [](const ProgramDir &d, int) {
         return cli(d, {"blank-workbook", "OUT/blank.xlsx"});
       }},
      {"word report", "out/r.docx",
       [](const ProgramDir &d, int) {
         return cli(d, {"report", "101", "--profile", "syndrome", "--docx", "OUT/r.docx"});
       }},
      {"printed profile", "out/r.pdf",
       [](const ProgramDir &d, int) {
         return cli(d, {"report", "101", "--profile", "syndrome", "--pdf", "OUT/r.pdf"});
       }},
      {"report-designer report", "out/t.pdf",
       [](const ProgramDir &d, int) {
         return cli(d, {"report", "101", "--profile", "dsm", "--pdf", "OUT/t.pdf", "--template"});
       }},
      {"backup", "out/b.VORP_121",
       [](const ProgramDir &d, int) {
         return cli(d, {"backup", "OUT/b.VORP_121", "--overwrite"});
       }},
      {"restore (the register)", store::schema::file::Subjects,
       [](const ProgramDir &d, int) {
         return cli(d, {"restore", "OUT/../../source.VORP_121"});
       }},
      {"skin list", "skin/skin.txt", [](const ProgramDir &d, int round) { return skins::writeCurrent(d, 3 + round); }},
      {"clinic logo", "VORPpic.jpg",
       [](const ProgramDir &d, int round) { return shell::logo::save(d, picture(round)); }},
  };
  return w;
}

// The subject 101, answered: what every report and export has to write about.
void addScoredSubject(const test::ProgramDirFixture &fx) {
  fx.addSubject("101");
  fx.answerAll("101", "1");
}

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> contents(const QString &folder) {
  QMap<QString, QByteArray> all;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (!QFileInfo(f).fileName().startsWith("filler-"))
      all.insert(QDir(folder).relativeFilePath(f), test::readBytes(f));
  }
  return all;
}

void copyFolder(const QString &from, const QString &to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString target = QDir(to).filePath(QDir(from).relativeFilePath(f));
    QDir().mkpath(QFileInfo(target).path());
    QVERIFY(QFile::copy(f, target));
  }
}

} // namespace

class TestFullDisk : public QObject {
  Q_OBJECT
private slots:
  void everyWriterFailsLoudlyAndKeepsTheOldFile_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < writers().size(); ++i)
      QTest::newRow(writers()[i].name) << i;
  }
  void everyWriterFailsLoudlyAndKeepsTheOldFile() {
    QFETCH(int, index);
    const Writer &writer = writers()[index];
    test::SmallDisk disk(DiskSize);
    if (!disk.ok())
      QSKIP(qPrintable(disk.why()));
    // A small register with a scored subject, on the small disk.
    test::ProgramDirFixture fx;
    addScoredSubject(fx);
    copyFolder(fx.path(), disk.filePath("clinic"));
    QVERIFY(maintenance::backupDatabase(fx.dir(), disk.filePath("source.VORP_121")).ok());
    const ProgramDir dir(disk.filePath("clinic"));
    QVERIFY(QDir().mkpath(dir.file("out")));

    // With room on the disk the writer works: this is the good file a failure must keep.
    const Status first = writer.run(dir, 0);
    QVERIFY2(first.ok(), qPrintable(first.error()));
    const QByteArray good = test::readBytes(dir.file(writer.target));
    QVERIFY(!good.isEmpty());
    const auto before = contents(dir.path());

    QVERIFY(disk.fill());
    const Status full = writer.run(dir, 1);
    QVERIFY2(!full.ok(), "a write to a full disk was reported as success");
    // An export or report leaves its entry in the register's audit trail first: on a full disk that
    // is the write that fails, in the database's own words.
    QVERIFY2(full.error().contains("No space left on device") || full.error().contains("not enough free space") ||
                 full.error().contains("database or disk is full"),
             qPrintable(full.error()));
    QCOMPARE(test::readBytes(dir.file(writer.target)), good);
    QCOMPARE(contents(dir.path()), before); // no temporary file left, nothing else touched
  }

  // An export from a register on a full disk to another disk, or to a full disk: the failure names
  // the file on the full disk, not only the database's "database or disk is full".
  void theFullDiskIsNamed_data() {
    QTest::addColumn<bool>("registerFull");
    QTest::newRow("the register's disk") << true;
    QTest::newRow("the export's disk") << false;
  }
  void theFullDiskIsNamed() {
    QFETCH(bool, registerFull);
    test::ProgramDirFixture fx;
    addScoredSubject(fx);
    test::SmallDisk disk(DiskSize);
    if (!disk.ok())
      QSKIP(qPrintable(disk.why()));
    QTemporaryDir other;
    ProgramDir dir = fx.dir();
    QString target = disk.filePath("scores.csv");
    if (registerFull) {
      copyFolder(fx.path(), disk.filePath("clinic"));
      dir = ProgramDir(disk.filePath("clinic"));
      target = other.filePath("scores.csv");
    }
    QVERIFY(disk.fill());
    const test::CliRun r = test::runCli({"--dir", dir.path(), "export-scores", target}, dir);
    QVERIFY2(r.code != 0, "a write to a full disk was reported as success");
    const QString full = registerFull ? dir.file(store::schema::file::Subjects) : target;
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(full)), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(test::filesIn(other.path()), QStringList());
  }

  void restoreStopsWhenTheSafetyCopyDoesNotFit() {
    test::SmallDisk disk(DiskSize);
    if (!disk.ok())
      QSKIP(qPrintable(disk.why()));
    test::ProgramDirFixture fx;
    test::fillRegister(fx, 1, 40);
    const QString source = disk.filePath("source.VORP_121");
    QVERIFY(maintenance::backupDatabase(fx.dir(), source).ok());
    fx.addSubject("41");
    copyFolder(fx.path(), disk.filePath("clinic"));
    const ProgramDir dir(disk.filePath("clinic"));
    const auto before = contents(dir.path());
    // Room for the restored file, not for the copy of the current register as well.
    const qint64 registerSize = QFileInfo(dir.file(store::schema::file::Subjects)).size();
    QVERIFY(disk.fill(QFileInfo(source).size() + registerSize / 2));

    const auto r = maintenance::restoreDatabase(dir, source);
    QCOMPARE(r.failure, maintenance::RestoreOutcome::Failure::SafetyCopyFailed);
    QVERIFY2(r.error().contains("safety copy"), qPrintable(r.error()));
    QCOMPARE(contents(dir.path()), before);
    const test::CliRun cli = test::runCli({"--dir", dir.path(), "restore", source}, dir);
    QCOMPARE(cli.code, 1);
    QVERIFY2(cli.err.contains("could not be kept as a safety copy"), qPrintable(cli.err));
    QCOMPARE(contents(dir.path()), before);
  }
};

VORP_TEST_CLASS(TestFullDisk)
#include "tst_fulldisk.moc"
