/*
 * Drives the backup window through Qt Test on a temporary program directory, with recorders in
 * place of file prompts, message boxes and the program's end, and a fixed clock where dates
 * matter. Each slot builds a window, clicks named buttons or types into its path boxes, then
 * checks the recorded messages, the files on disk and whether the window and program are still
 * alive. Answers are queued with answerNext or nextFile before the click that asks for them.
 * OpenWindow bundles the usual setup.
 */
#include "MaintenanceTestSupport.h"
#include "base/Clock.h"
#include "maintenance/Backup.h"
#include "maintenance/ui/BackupWindow.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace vorp;
using maintenance::ui::BackupWindow;

namespace {
// Records where the save dialog was asked to open as well.
class PathPrompts : public test::PromptRecorder {
public:
  // Records the proposed path, then hands over to the base recorder, so the returned answer still
  // comes from whatever nextFile queued.
  QString saveFile(QWidget *owner, const QString &caption, const QString &path, const QString &filter) override {
    proposals << path;
    return PromptRecorder::saveFile(owner, caption, path, filter);
  }
  // For open prompts the proposal is the starting folder, not a file name.
  QString openFile(QWidget *owner, const QString &caption, const QString &dir, const QString &filter) override {
    proposals << dir;
    return PromptRecorder::openFile(owner, caption, dir, filter);
  }
  // Proposals in prompt order, save and open mixed; browseProposesTheDefault compares the whole
  // list at once.
  QStringList proposals;
};

// Finds the button by object name among all descendants, so a panel can be passed to reach its own
// buttons. A missing name fails the test with that name as the message, but QVERIFY2 only returns
// from this helper, so the caller goes on.
void click(QWidget *w, const char *name) {
  auto *b = w->findChild<QPushButton *>(name);
  QVERIFY2(b, name);
  QTest::mouseClick(b, Qt::LeftButton);
}

// The subjects register inside the fixture's directory; tests compare its bytes or codes before
// and after each command.
QString subjectsFile(const test::ProgramDirFixture &fx) { return fx.dir().file(store::schema::file::Subjects); }

// A backup window open on a fresh program directory, with messages and the program's end recorded.
struct OpenWindow {
  // Declared first because members are built in declaration order: the directory exists before w
  // opens on it, and w is destroyed before the directory goes.
  test::ProgramDirFixture fx;
  test::MessageRecorder rec;
  test::ProgramEndRecorder ended;
  // Backups go to a separate folder, so writing one does not change the listing of the program
  // directory.
  QTemporaryDir out;
  BackupWindow w{fx.dir()};
  OpenWindow() {
    // Keeps the object alive after close, since tests still inspect the window after backups and
    // exits have hidden it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
  }
};
} // namespace

class TestBackupWindow : public QObject {
  Q_OBJECT
private slots:
  // The fixed clock at 31 July 2023 09:05 gives the date label 1402.5.9 and the time label 9.05,
  // with the hour unpadded and the minutes in two digits.
  void opensWithDateTimeAndHelp() {
    test::ProgramDirFixture fx;
    test::FixedClock clock(QDateTime(QDate(2023, 7, 31), QTime(9, 5)));
    BackupWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("پشتیبان‌گیری و بازیابی"));
    QCOMPARE(w.dateLabel()->text(), QStringLiteral("1402.5.9"));
    QCOMPARE(w.timeLabel()->text(), QStringLiteral("9.05"));
    // The default folder is made when missing.
    QVERIFY(QFileInfo(fx.dir().file("Back")).isDir());
    // Each caption must appear on some push button; the order of the buttons is not checked.
    for (const char *caption : {"پشتیبان‌گیری", "بازیابی", "راهنما", "خروج"}) {
      bool found = false;
      for (auto *b : w.findChildren<QPushButton *>())
        found = found || b->text() == QString::fromUtf8(caption);
      QVERIFY2(found, caption);
    }

    // The help text uses CR LF endings; since it ends with one, splitting leaves an empty last
    // part.
    const QStringList lines = BackupWindow::helpTextCrLf().split("\r\n");
    QCOMPARE(lines.size(), 41); // 40 lines, each ended by CR LF
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("این قسمت از برنامه جهت پشتیبان‌گیری و "));
    QCOMPARE(lines[26], QStringLiteral("بازیابی نمایید"));
    QCOMPARE(lines[39], QStringLiteral("موفق و پیروز باشید"));
    QVERIFY(!w.helpPanel()->isVisible());
    click(&w, "helpButton");
    QVERIFY(w.helpPanel()->isVisible());
    // The panel shows the same text with LF endings only.
    QCOMPARE(w.helpText()->toPlainText(), BackupWindow::helpTextCrLf().replace("\r\n", "\n"));
    click(w.helpPanel(), "helpClose");
    QVERIFY(!w.helpPanel()->isVisible());
  }

  void clockRunsNameFollows() {
    test::ProgramDirFixture fx;
    // Shared so the test can move the time after the window has taken this source.
    auto when = std::make_shared<QDateTime>(QDate(2023, 7, 31), QTime(23, 59, 30));
    Clock::setSource([when] { return *when; });
    BackupWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    *when = when->addSecs(45); // past midnight: the date stays the one taken at opening
    // 23:59:30 plus 45 seconds is 00:00:15, shown as 0.00, while the date label keeps 1402.5.9.
    w.refreshClock();
    QCOMPARE(w.timeLabel()->text(), QStringLiteral("0.00"));
    QCOMPARE(w.dateLabel()->text(), QStringLiteral("1402.5.9"));
    // The default name combines the date taken at opening with the refreshed time.
    QCOMPARE(w.defaultName(), QStringLiteral("VORP_121در تاریخ1402.5.9 ساعت)0.00).VORP_121"));
    // Clears the custom source so later tests do not see this clock.
    Clock::setSource({});
  }

  void browseProposesTheDefault() {
    test::ProgramDirFixture fx;
    test::FixedClock clock(QDateTime(QDate(2023, 7, 31), QTime(9, 5)));
    PathPrompts prompts;
    BackupWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // Cancelling is not an error and leaves the box alone.
    click(&w, "browseBackup");
    // With no file queued the prompt answers empty, and the box keeps its empty text.
    QCOMPARE(w.backupPath()->text(), QString());
    // Queues the answer for the next prompt, so it has to come before the click.
    prompts.nextFile("/somewhere/mine.VORP_121");
    click(&w, "browseBackup");
    QCOMPARE(w.backupPath()->text(), QStringLiteral("/somewhere/mine.VORP_121"));
    prompts.nextFile("/somewhere/old.VORP_121");
    click(&w, "browseRestore");
    QCOMPARE(w.restorePath()->text(), QStringLiteral("/somewhere/old.VORP_121"));
    const QString folder = fx.dir().file("Back");
    // Both save prompts propose the default name inside the Back folder, even when the box already
    // holds a chosen path; the open prompt proposes the folder alone.
    QCOMPARE(prompts.proposals, QStringList({folder + "/VORP_121در تاریخ1402.5.9 ساعت)9.05).VORP_121",
                                             folder + "/VORP_121در تاریخ1402.5.9 ساعت)9.05).VORP_121", folder}));
    // Three prompts in all: the cancelled save, the accepted save and the open.
    QCOMPARE(prompts.asked.size(), 3);
    for (const auto &a : prompts.asked)
      QCOMPARE(a.filter, QStringLiteral("نسخه پشتیبان اطلاعات |*.VORP_121"));
    QCOMPARE(prompts.asked[0].kind, QStringLiteral("save"));
    QCOMPARE(prompts.asked[2].kind, QStringLiteral("open"));
  }

  void emptyPaths_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup") << "backupButton"
                            << "لطفا مسیر تهیه نسخه پشتیبان را وارد کنید";
    QTest::newRow("restore") << "restoreButton"
                             << "لطفا مسیر فایل مربوطه را وارد کنید";
  }
  // With an empty path box each command warns once, ends nothing and leaves the directory listing
  // unchanged.
  void emptyPaths() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    OpenWindow o;
    // The binding names o's members in declaration order.
    auto &[fx, rec, ended, out, w] = o;
    const QStringList files = test::filesIn(fx.path());
    // The object name arrives as QString from the data row and is converted for findChild.
    click(&w, command.toLatin1().constData());
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("خطا"));
    QCOMPARE(rec.last().text, message);
    QCOMPARE(rec.last().icon, ui::Icon::Warning);
    QCOMPARE(ended.count, 0);
    QCOMPARE(test::filesIn(fx.path()), files);
  }

  void backupAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("answer");
    // No question is asked for a new file; answer is true here only so that the success message is
    // expected.
    QTest::newRow("new file") << false << true;
    QTest::newRow("replace: yes") << true << true;
    QTest::newRow("replace: no") << true << false;
  }
  void backupAsksBeforeReplacing() {
    QFETCH(bool, exists);
    QFETCH(bool, answer);
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    // One subject gives the register content to copy.
    fx.addSubject("12");
    // Typed by hand, without the browse button.
    const QString target = out.filePath("typed.VORP_121");
    if (exists)
      QVERIFY(test::writeBytes(target, "an older backup"));
    // Key clicks put the path in the box as a user would type it.
    QTest::keyClicks(w.backupPath(), target);
    // Queued even when no question comes; the message list then shows none was asked.
    rec.answerNext(answer);
    // Read before the click, because the backup must match the register as it was at that moment.
    const QByteArray registerBefore = test::readBytes(subjectsFile(fx));
    click(&w, "backupButton");
    QStringList expected;
    if (exists)
      expected
          << "فایل پشتیبانی با این نام قبلا ایجاد شده آیا می‌خواهید این فایل را جایگزین کنید؟";
    // Declining the replacement is reported as a failure.
    expected << (answer ? "نسخه پشتیبان تهیه گردید" : "عدم موفقیت در تهیه نسخه پشتیبان");
    QCOMPARE(rec.texts(), expected);
    if (exists)
      QCOMPARE(rec.messages.first().kind, QStringLiteral("ask"));
    // The final message uses the information icon in every row, including the declined
    // replacement.
    QCOMPARE(rec.last().icon, ui::Icon::Information);
    if (answer) {
      QCOMPARE(test::readBytes(target), registerBefore);
      QCOMPARE(ended.count, 1);
      QVERIFY(!w.isVisible());
    } else {
      QCOMPARE(test::readBytes(target), QByteArray("an older backup"));
      QCOMPARE(ended.count, 0);
      QVERIFY(w.isVisible());
    }
  }

  void copyShowsProgressAndLocksTheWindow() {
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    w.backupPath()->setText(out.filePath("b.VORP_121"));
    auto *command = w.findChild<QPushButton *>("backupButton");
    QList<int> values;
    bool lockedWhileCopying = true;
    // Runs on every progress change during the copy, so the window's state can be observed
    // mid-copy.
    connect(w.progress(), &QProgressBar::valueChanged, &w, [&](int v) {
      values << v;
      lockedWhileCopying = lockedWhileCopying && w.busy() && !command->isEnabled() && w.progress()->isVisible();
      // Closing during the copy is put off until it has finished.
      w.close();
    });
    click(&w, "backupButton");
    // More than two values shows the bar moved in steps, and the sorted check shows it never went
    // back.
    QVERIFY(values.size() > 2);
    QCOMPARE(values.last(), 100);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(lockedWhileCopying);
    // Once the copy is done the bar is hidden, one success message appears and the program ends
    // once.
    QVERIFY(!w.progress()->isVisible());
    QCOMPARE(rec.texts(), QStringList({"نسخه پشتیبان تهیه گردید"}));
    QCOMPARE(ended.count, 1);
  }

  void failedBackupKeepsTheWindow() {
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    // The folder does not exist, so the copy fails.
    const QString target = out.filePath("missing folder/b.VORP_121");
    w.backupPath()->setText(target);
    click(&w, "backupButton");
    QCOMPARE(rec.messages.size(), 1);
    QVERIFY(rec.last().text.startsWith("اشکال در ایجاد نسخه پشتیبانی\n"));
    // The message is a fixed first line followed by details; the size check proves the details are
    // not empty.
    QVERIFY(rec.last().text.size() > QString("اشکال در ایجاد نسخه پشتیبانی\n").size());
    QCOMPARE(rec.last().icon, ui::Icon::Error);
    QCOMPARE(ended.count, 0);
    QVERIFY(w.isVisible());
    // The typed path and enabled controls remain so the user can correct the path and try again.
    QCOMPARE(w.backupPath()->text(), target);
    QVERIFY(w.isEnabled() && w.findChild<QPushButton *>("backupButton")->isEnabled());
  }

  void restore_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    // True when the register ends up holding subject 1 only, its state at backup time.
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes") << "backup" << true
                         << QStringList{"آیا می‌خواهید اطلاعات را بازیابی کنید؟",
                                        "بازیابی اطلاعات انجام شد"}
                         << true;
    QTest::newRow("no") << "backup" << false
                        << QStringList{"آیا می‌خواهید اطلاعات را بازیابی کنید؟",
                                       "عدم موفقیت در بازیابی اطلاعات "}
                        << false;
    // The text file is refused before any question, so its messages column is empty and unused.
    QTest::newRow("not a database") << "text" << true << QStringList{} << false;
  }
  void restore() {
    QFETCH(QString, source);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, replaced);
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    fx.addSubject("1");
    const QString file = out.filePath("r.VORP_121");
    // The real backup holds subject 1 only; subject 2 is added afterwards, so a restore shows up
    // as its loss.
    if (source == "backup")
      QVERIFY(maintenance::backupDatabase(fx.dir(), file).ok());
    else
      QVERIFY(test::writeBytes(file, "hello"));
    fx.addSubject("2");
    const QByteArray before = test::readBytes(subjectsFile(fx));
    w.restorePath()->setText(file);
    rec.answerNext(answer);
    click(&w, "restoreButton");
    if (source == "text") {
      // Refused before the question: nothing to confirm, nothing replaced.
      QCOMPARE(rec.messages.size(), 1);
      QCOMPARE(rec.last().title, QStringLiteral("خطا"));
      QCOMPARE(rec.last().icon, ui::Icon::Error);
      QVERIFY(rec.last().text.contains("بازیابی انجام نشد"));
    } else {
      QCOMPARE(rec.texts(), messages);
    }
    // (A restored register is the backup with the restore as the last entry of its trail.)
    QCOMPARE(test::codesIn(subjectsFile(fx)) == QStringList{"1"}, replaced);
    // When nothing was replaced the register must be identical byte for byte.
    if (!replaced)
      QCOMPARE(test::readBytes(subjectsFile(fx)), before);
    QCOMPARE(ended.count, replaced ? 1 : 0);
  }

  // A child process holds the program folder; the restore asks first, then is refused with a
  // warning and leaves the register as it was.
  void restoreRefusedWhileAnotherProgramHasTheFolder() {
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    fx.addSubject("1");
    const QString file = out.filePath("r.VORP_121");
    QVERIFY(maintenance::backupDatabase(fx.dir(), file).ok());
    fx.addSubject("2");
    const QByteArray before = test::readBytes(subjectsFile(fx));
    // The folder is held by a separate process, so it counts as another program's.
    auto program = test::startChild("hold-folder", {fx.path()});
    // Waits for the child's held line so the click cannot run before the folder is held.
    QVERIFY(test::readLineFrom(*program, "held"));
    w.restorePath()->setText(file);
    click(&w, "restoreButton");
    QCOMPARE(rec.messages.size(), 2); // the question, then the refusal
    QCOMPARE(rec.last().title, QStringLiteral("خطا"));
    QCOMPARE(rec.last().icon, ui::Icon::Warning);
    QVERIFY(rec.last().text.startsWith(
        "برنامه دیگری با همین اطلاعات باز است و بازیابی انجام نشد؛ آن را ببندید و دوباره امتحان کنید\n"));
    QCOMPARE(test::readBytes(subjectsFile(fx)), before);
    QCOMPARE(ended.count, 0);
    // Closing its input lets the child finish; the wait keeps it from outliving the test.
    program->closeWriteChannel();
    QVERIFY(program->waitForFinished(10000));
  }

  void safetyCopiesAreListedAndDeletedByChoice() {
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    click(&w, "safetyCopiesButton");
    QVERIFY(w.safetyPanel()->isVisible());
    // With no copies the list holds a single placeholder row carrying the empty-list text.
    QCOMPARE(w.safetyList()->topLevelItemCount(), 1);
    QCOMPARE(w.safetyList()->topLevelItem(0)->text(0), QStringLiteral("هیچ نسخه ایمنی وجود ندارد"));
    click(w.safetyPanel(), "safetyClose");

    // Three restores' copies: 31 July 2023 (9 Mordad 1402) at 9:05:07, twice in that second, and later.
    const QDateTime first(QDate(2023, 7, 31), QTime(9, 5, 7));
    // Three mebibytes make the size column read 3.0 followed by the megabyte unit.
    QVERIFY(test::writeBytes(fx.dir().file(maintenance::safetyCopyName(first)), QByteArray(3 * 1024 * 1024, 'a')));
    // The second argument names a further copy made within the same second.
    QVERIFY(test::writeBytes(fx.dir().file(maintenance::safetyCopyName(first, 2)), QByteArray(1024, 'b')));
    QVERIFY(test::writeBytes(fx.dir().file(maintenance::safetyCopyName(first.addDays(1))), "c"));
    click(&w, "safetyCopiesButton");
    QTreeWidget *list = w.safetyList();
    // Rows run newest first: the next day's copy at row 0, the 3 MiB copy at row 2, and the second
    // copy of that second between them.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("1402.5.10"));
    QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("1402.5.9"));
    // The safety list shows seconds as well, as 9.05.07.
    QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("9.05.07"));
    QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("3.0 مگابایت"));
    // The fourth column holds the copy's file name.
    QCOMPARE(list->topLevelItem(1)->text(3), maintenance::safetyCopyName(first, 2));
    QCOMPARE(list->accessibleName(), QStringLiteral("فهرست نسخه‌های ایمنی"));

    // Nothing chosen: the user is told, nothing goes.
    click(w.safetyPanel(), "deleteSafetyCopies");
    QCOMPARE(rec.last().text,
             QStringLiteral("ابتدا نسخه‌هایی را که باید حذف شوند انتخاب کنید"));
    // The two older ones chosen with the keyboard; "no" keeps them, "yes" deletes them.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    // Down then Shift+Down selects two adjacent rows; the checks below show they are the two older
    // copies.
    QCOMPARE(list->selectedItems().size(), 2);
    rec.answerNext(false);
    click(w.safetyPanel(), "deleteSafetyCopies");
    QCOMPARE(rec.last().text, QStringLiteral("2 نسخه ایمنی انتخاب شده برای همیشه حذف شود؟"));
    // Declining deletes nothing, so all three files remain.
    QCOMPARE(maintenance::safetyCopies(fx.dir()).size(), 3);
    rec.answerNext(true);
    click(w.safetyPanel(), "deleteSafetyCopies");
    const auto left = maintenance::safetyCopies(fx.dir());
    QCOMPARE(left.size(), 1);
    // The newest copy is the one kept, and the list is refreshed to a single row.
    QCOMPARE(left.first().when, first.addDays(1));
    QCOMPARE(list->topLevelItemCount(), 1);
    // The register file is still there after the deletion.
    QVERIFY(QFile::exists(subjectsFile(fx)));

    // Esc leaves the panel first, the window stays.
    QTest::keyClick(list, Qt::Key_Escape);
    // Esc closes only the panel; the window stays and the program keeps running.
    QVERIFY(!w.safetyPanel()->isVisible());
    QVERIFY(w.isVisible());
    QCOMPARE(ended.count, 0);
  }

  void leavingEndsTheProgram_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("exit command") << false;
    QTest::newRow("Esc") << true;
  }
  // The exit button and Esc on the window both hide it and end the program once.
  void leavingEndsTheProgram() {
    QFETCH(bool, escape);
    OpenWindow o;
    auto &[fx, rec, ended, out, w] = o;
    // The window has to be exposed for the Esc key to reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (escape)
      QTest::keyClick(&w, Qt::Key_Escape);
    else
      click(&w, "exitButton");
    QVERIFY(!w.isVisible());
    QCOMPARE(ended.count, 1);
  }
};

VORP_TEST_CLASS(TestBackupWindow)
#include "tst_backupwindow.moc"
