// Every command that writes where the user says refuses a target that is one of the program's own
// files (or another output of the same command), however the path reaches it; and what it writes
// about the register is readable by its owner only.
#include "MaintenanceTestSupport.h"
#include "base/ui/Texts.h"
#include "maintenance/ui/BackupWindow.h"
#include "store/Audit.h"
#include "store/Backup.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace vorp;

namespace {

// A second name for the same file (NTFS has hard links too).
bool hardLink(const QString &existing, const QString &link) {
#ifdef Q_OS_WIN
  return CreateHardLinkW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(link).utf16()),
                         reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(existing).utf16()), nullptr);
#else
  return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

// Every file under `folder` (links and dangling links included) with its bytes. The folder's lock
// file is left out: it records whichever program took the folder last.
QMap<QString, QByteArray> snapshot(const QString &folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName() != QLatin1String("VORP.lock"))
      files.insert(path, test::readBytes(path));
  }
  return files;
}

// How a target reaches a program file: the path a command is given, made (links) in `out`.
using Spelling = std::function<QString(const QString &dir, const QString &out)>;

QString file(const QString &folder, const char *name) { return folder + QLatin1Char('/') + QLatin1String(name); }

// "OUT/lnk/../", OUT/lnk being a link to a folder inside `folder`: a path that leads into `folder`
// itself, though as text it is in OUT.
QString throughLinkedFolder(const QString &folder, const QString &out) {
  const QString inner = folder + QStringLiteral("/Back");
  const QString link = out + QStringLiteral("/lnk");
  if (!QDir().mkpath(inner) || !QFile::link(inner, link))
    qFatal("the linked folder %s could not be made", qPrintable(link)); // the case would test nothing
  return link + QStringLiteral("/../");
}

QMap<QString, Spelling> spellings() {
  return {
      {"register", [](const QString &d, const QString &) { return file(d, store::schema::file::Subjects); }},
      {"norms by a hard link",
       [](const QString &d, const QString &o) {
         const QString link = file(o, "hard.csv");
         if (!hardLink(file(d, store::schema::file::Norms), link))
           qFatal("the hard link %s could not be made", qPrintable(link)); // the case would test nothing
         return link;
       }},
      {"settings by a symbolic link",
       [](const QString &d, const QString &o) {
         const QString link = file(o, "soft.csv");
         QFile::link(file(d, store::schema::file::Settings), link);
         return link;
       }},
      {"register through ..",
       [](const QString &d, const QString &o) {
         return o + QStringLiteral("/../") + QFileInfo(d).fileName() + QLatin1Char('/') +
                QLatin1String(store::schema::file::Subjects);
       }},
      {"norms spelled otherwise",
       [](const QString &d, const QString &) { return d + QStringLiteral("//./Tgreen.adz"); }},
      {"journal by a dangling link",
       [](const QString &d, const QString &o) {
         const QString link = file(o, "journal.csv");
         QFile::link(file(d, "TELMAR.mdb-journal"), link);
         return link;
       }},
      {"lock", [](const QString &d, const QString &) { return file(d, "VORP.lock"); }},
      // The system follows the link before it takes the "..": out/lnk/.. is the program folder.
      {"journal through a linked folder and ..",
       [](const QString &d, const QString &o) { return throughLinkedFolder(d, o) + "TELMAR.mdb-journal"; }},
      {"lock through a linked folder and ..",
       [](const QString &d, const QString &o) { return throughLinkedFolder(d, o) + "VORP.lock"; }},
      {"safety copy",
       [](const QString &d, const QString &) {
         const QString copy = file(d, "TELMAR-before-restore-20240320-101500.VORP_121");
         QFile::copy(file(d, store::schema::file::Subjects), copy);
         return copy;
       }},
      {"connection file", [](const QString &d, const QString &) { return file(d, "VORP-server.ini"); }},
  };
}

// The writers, "%T" standing for the target and "%O" for the output folder.
const QList<QPair<QString, QStringList>> &writers() {
  static const QList<QPair<QString, QStringList>> list{
      {"export-scores", {"export-scores", "%T"}},
      {"competence export", {"export-scores", "%O/scores.csv", "--competence", "%T"}},
      {"PDF report", {"report", "7", "--profile", "syndrome", "--pdf", "%T"}},
      {"Word report", {"report", "7", "--profile", "syndrome", "--docx", "%T"}},
      {"blank workbook", {"blank-workbook", "%T"}},
      {"backup", {"backup", "%T", "--overwrite"}},
  };
  return list;
}

QStringList filledIn(QStringList args, const QString &target, const QString &out) {
  for (QString &a : args)
    a.replace(QLatin1String("%T"), target).replace(QLatin1String("%O"), out);
  return args;
}

mode_t modeOf(const QString &path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

} // namespace

class TestWriteTargets : public QObject {
  Q_OBJECT
private slots:
  void programFilesAreRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("spelling");
    for (const auto &[writer, args] : writers())
      for (const QString &spelling : spellings().keys())
        QTest::newRow(qPrintable(writer + QStringLiteral(", ") + spelling)) << args << spelling;
    // One command's two outputs in one file: the competence export would replace the scores.
    QTest::newRow("competence export onto the scores")
        << QStringList{"export-scores", "%O/a.csv", "--competence", "%T"} << QStringLiteral("scores again");
    QTest::newRow("competence export onto a link of the scores")
        << QStringList{"export-scores", "%O/a.csv", "--competence", "%T"} << QStringLiteral("scores by a hard link");
  }
  void programFilesAreRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, spelling);
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    fx.answerAll("7", "1");
    QTemporaryDir out;
    QString target;
    if (spelling == QLatin1String("scores again")) {
      target = out.path() + QStringLiteral("/./a.csv");
    } else if (spelling == QLatin1String("scores by a hard link")) {
      QVERIFY(test::writeBytes(out.filePath("a.csv"), "the scores of last week"));
      target = out.filePath("a-link.csv");
      QVERIFY(hardLink(out.filePath("a.csv"), target));
    } else {
      target = spellings().value(spelling)(fx.path(), out.path());
    }
    auto folderBefore = snapshot(fx.path());
    const auto outBefore = snapshot(out.path());

    const test::CliRun r = test::finishCliProcess(*test::startCliProcess(fx, filledIn(args, target, out.path())));
    QVERIFY2(r.code > 0, qPrintable(r.out + r.err));
    QVERIFY2(r.err.contains(QLatin1String("choose another file")), qPrintable(r.err));
    auto folderAfter = snapshot(fx.path());
    if (args.first() == QLatin1String("export-scores")) {
      // The one change a refused export makes is its entry in the register's trail: the register is
      // otherwise what it was, and its trail ends with the refusal.
      const QString reg = file(fx.path(), store::schema::file::Subjects);
      folderAfter.remove(reg);
      folderBefore.remove(reg);
      QCOMPARE(fx.ideRow("7").value(store::schema::field::Code), QStringLiteral("7"));
      auto entries = store::auditEntries(*fx.subjects());
      QVERIFY(entries && !entries->isEmpty());
      QCOMPARE(entries->last().action, QStringLiteral("refused export"));
      QVERIFY(store::verifyAudit(*fx.subjects())->intact);
    }
    QCOMPARE(folderAfter, folderBefore);
    QCOMPARE(snapshot(out.path()), outBefore);
  }

  // A target through a linked folder and ".." is written where the system takes the path (where
  // the check looked), not where the path's text seems to lead; a name as long as the file system
  // allows (255 bytes) is written, its temporary file fitting beside it too.
  void unusualTargetsAreWritten_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("longName");
    for (const auto &[writer, args] : writers()) {
      QTest::newRow(qPrintable(writer + QStringLiteral(", through a linked folder and .."))) << args << false;
      QTest::newRow(qPrintable(writer + QStringLiteral(", the longest name"))) << args << true;
    }
  }
  void unusualTargetsAreWritten() {
    QFETCH(QStringList, args);
    QFETCH(bool, longName);
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    fx.answerAll("7", "1");
    QTemporaryDir out, elsewhere;
    const QString name = longName ? QString(255, QLatin1Char('n')) : QStringLiteral("written");
    const QString target = (longName ? out.path() + "/" : throughLinkedFolder(elsewhere.path(), out.path())) + name;
    const test::CliRun r = test::finishCliProcess(*test::startCliProcess(fx, filledIn(args, target, out.path())));
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QString landed = longName ? out.path() : elsewhere.path();
    QVERIFY2(QFileInfo(QDir(landed).filePath(name)).size() > 0, qPrintable(test::filesIn(landed).join(' ')));
    QVERIFY2(test::filesIn(landed).filter(".vorp-").isEmpty(), qPrintable(test::filesIn(landed).join(' ')));
    if (!longName) {
      QVERIFY2(!QFileInfo::exists(out.filePath(name)), qPrintable(test::filesIn(out.path()).join(' ')));
      QCOMPARE(test::filesIn(elsewhere.path()), QStringList{name});
    }
  }

  // The save dialog of the backup window given the register under another name.
  void backupWindowRefusesTheRegister() {
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    test::PromptRecorder prompts;
    test::ProgramEndRecorder ended;
    QTemporaryDir out;
    const QString link = out.filePath("register.VORP_121");
    QVERIFY(QFile::link(fx.dir().file(store::schema::file::Subjects), link));
    const auto before = snapshot(fx.path());
    maintenance::ui::BackupWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    prompts.nextFile(link);
    QTest::mouseClick(w.findChild<QPushButton *>("browseBackup"), Qt::LeftButton);
    QCOMPARE(w.backupPath()->text(), link);
    QTest::mouseClick(w.findChild<QPushButton *>("backupButton"), Qt::LeftButton);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().title, QString::fromUtf8(ui::texts::ProgramFileTitle));
    QVERIFY(rec.last().text.contains(link));
    QCOMPARE(rec.last().icon, ui::Icon::Error);
    QCOMPARE(snapshot(fx.path()), before);
    QCOMPARE(ended.count, 0);
  }

  // Whatever the umask, every file that holds the register's children is made 0600.
  void registerCopiesAreTheOwnersOnly_data() {
    QTest::addColumn<int>("mask");
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 000") << 0;
  }
  void registerCopiesAreTheOwnersOnly() {
    QFETCH(int, mask);
    const mode_t oldMask = ::umask(mode_t(mask));
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    fx.answerAll("7", "1");
    QTemporaryDir out;
    const QString backup = out.filePath("b.VORP_121");
    const QList<QStringList> runs{{"backup", backup},
                                  {"export-scores", out.filePath("s.csv"), "--competence", out.filePath("c.csv")},
                                  {"report", "7", "--profile", "syndrome", "--pdf", out.filePath("r.pdf")},
                                  {"report", "7", "--profile", "syndrome", "--docx", out.filePath("r.docx")},
                                  {"report", "7", "--profile", "dsm", "--pdf", out.filePath("t.pdf"), "--template"},
                                  {"restore", backup}};
    for (const QStringList &args : runs) {
      const test::CliRun r = test::finishCliProcess(*test::startCliProcess(fx, args));
      QVERIFY2(r.code == 0, qPrintable(args.join(' ') + ": " + r.err));
    }
    ::umask(oldMask);
    const QStringList safety = QDir(fx.path()).entryList({"TELMAR-before-restore-*"}, QDir::Files);
    QCOMPARE(safety.size(), 1); // and no unfinished copy beside it
    QVERIFY(safety.first().endsWith(".VORP_121"));
    const QStringList made{backup,
                           out.filePath("s.csv"),
                           out.filePath("c.csv"),
                           out.filePath("r.pdf"),
                           out.filePath("r.docx"),
                           out.filePath("t.pdf"),
                           fx.dir().file(safety.first())};
    for (const QString &path : made)
      QVERIFY2(modeOf(path) == 0600, qPrintable(QStringLiteral("%1 is %2").arg(path).arg(modeOf(path), 0, 8)));
  }

  // A restore puts the backup in place with the register's own access: a register kept 0600 (or
  // 0640 for a group) stays so, and keeps its owner.
  void aRestoreKeepsTheRegistersAccess_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
  }
  void aRestoreKeepsTheRegistersAccess() {
#ifndef Q_OS_UNIX
    QSKIP("a register takes its folder's access list on Windows");
#else
    QFETCH(int, mode);
    const mode_t oldMask = ::umask(0);
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    QTemporaryDir out;
    const QString backup = out.filePath("b.VORP_121");
    const QString reg = fx.dir().file(store::schema::file::Subjects);
    const QByteArray regName = QFile::encodeName(reg);
    QCOMPARE(test::finishCliProcess(*test::startCliProcess(fx, {"backup", backup})).code, 0);
    QCOMPARE(::chmod(regName.constData(), mode_t(mode)), 0);
    // Root may give the register to another account (the one the clinic's staff share); the
    // restore, run by root, leaves it theirs.
    struct stat st;
    QCOMPARE(::stat(regName.constData(), &st), 0);
    uid_t owner = st.st_uid;
    gid_t group = st.st_gid;
    if (::geteuid() == 0) {
      owner = 65534;
      group = 65534;
      QCOMPARE(::chown(regName.constData(), owner, group), 0);
    }
    const test::CliRun r = test::finishCliProcess(*test::startCliProcess(fx, {"restore", backup}));
    ::umask(oldMask);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(::stat(regName.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(st.st_uid, owner);
    QCOMPARE(st.st_gid, group);
#endif
  }

  // A replacement that fails after the register was copied aside leaves no copy of it, under
  // either name.
  void aRestoreThatReplacedNothingKeepsNoCopy() {
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    const auto before = snapshot(fx.path());
    const QString keep = fx.dir().file("TELMAR-before-restore-20240320-101500.VORP_121");
    const store::ReplaceOutcome r =
        store::replaceRegister(fx.dir().file(store::schema::file::Subjects), fx.dir().file("no-such-file"), keep);
    QCOMPARE(int(r.failure), int(store::ReplaceOutcome::Failure::ReplaceFailed));
    QCOMPARE(snapshot(fx.path()), before);
  }
};

VORP_TEST_CLASS(TestWriteTargets)
#include "tst_write_targets.moc"
