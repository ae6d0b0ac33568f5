/*
 * Drives the run-test flow from the main window's menu to the administration window. A scripted
 * prompt supplies a subject code, the start screen opens, and its start button reveals the
 * administration window, whose pages are then turned by clicks and keys. The Administration
 * fixture adds helpers to the test session that find widgets by object name and reread stored
 * answer rows, so each slot checks both the page on screen and what reached the database. The
 * tests expect an answer to be written at a commit (page turn, save and exit, close box), not when
 * a choice is clicked.
 */
#include "Session.h"
#include "administration/ui/AdministrationWindow.h"
#include "administration/ui/StartScreen.h"
#include "base/Twips.h"
#include "store/Administrations.h"
#include "store/Schema.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

using namespace vorp;
using vorp::administration::ui::AdministrationWindow;
using vorp::administration::ui::StartScreen;
using vorp::test::child;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
// RunTest is the menu button's caption. Start and End are the timed notices expected before the
// first item and past the last; Start is also the start button's text.
const QString RunTest = QStringLiteral("اجرای تست");
const QString End = QStringLiteral("پایان");
const QString Start = QStringLiteral("شروع");

// One test session per slot, plus the administration window it opened.
struct Administration : test::Session {
  using Session::Session;
  // A QPointer so tests can wait for it to turn null once the window is deleted, as the
  // save-and-exit and close-box tests do.
  QPointer<AdministrationWindow> window;

  // "اجرای تست" with `code` typed into the prompt; the start screen, if one opened.
  StartScreen *runTest(const QString &code) {
    // The answer is queued before the click because the click asks for the code at once.
    prompts.nextText(code);
    menu(RunTest)->click();
    // Windows closed before are deleted later: let that happen so that only live ones are found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Null when the run stopped before a start screen, which is what the failure tests check for.
    return main->findChild<StartScreen *>();
  }
  // Through the start screen to the administration window.
  AdministrationWindow *open(const QString &code) {
    StartScreen *start = runTest(code);
    if (!start)
      return nullptr;
    // The start button is expected to hide or delete the start screen and show the administration
    // window, so the flush below matters again.
    child<QPushButton>(start, "start")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stored in the field so the page helpers below work on this window.
    window = main->findChild<AdministrationWindow *>();
    return window;
  }
  // Each helper looks a widget up by object name under the current window, so they need open() or
  // an assigned window first.
  QLineEdit *box() const { return child<QLineEdit>(window, "itemNumber"); }
  QString question() const { return child<QLabel>(window, "question")->text(); }
  QString caption() const { return child<QGroupBox>(window, "answerBox")->title(); }
  // Choice c is named "choiceN", for example choice(2) finds "choice2".
  QRadioButton *choice(int c) const { return child<QRadioButton>(window, QStringLiteral("choice%1").arg(c)); }
  // Sub-item choices on the item-56 page are named field_index, for example sub("56b", 1) finds
  // "56b_1".
  QRadioButton *sub(const QString &field, int c) const {
    return child<QRadioButton>(window, QStringLiteral("%1_%2").arg(field).arg(c));
  }
  // Scans choices 0 to 2 and returns the first checked index, or -1 when none is checked, as on a
  // new subject's pages.
  int checkedChoice() const {
    for (int c = 0; c < 3; ++c)
      if (choice(c)->isChecked())
        return c;
    return -1;
  }
  void click(const char *name) const { child<QPushButton>(window, name)->click(); }
  // Rereads the answer row each time, so it shows only what a commit has written, not what is
  // checked on screen.
  QString stored(const QString &code, const QString &field) const { return fx.answerRow(code).value(field); }
  // The page as a user reads it: the item shown and whether it is the item-56 page.
  void expectPage(int item) const {
    // Checks the window's own state and the visible widgets together: item 56 swaps the answer box
    // for the grouped panel, and the hidden box's title must still equal the item number.
    QCOMPARE(window->shownItem(), item);
    QCOMPARE(window->groupedPageShown(), item == 56);
    QCOMPARE(child<QWidget>(window, "groupedPanel")->isVisible(), item == 56);
    QCOMPARE(child<QWidget>(window, "answerBox")->isVisible(), item != 56);
    QCOMPARE(caption(), QString::number(item));
  }
};
} // namespace

class TestAdministrationWindow : public QObject {
  Q_OBJECT
private slots:
  // With no subjects registered, the menu click must neither prompt nor open a start screen.
  void emptyRegisterDoesNothing() {
    Administration s;
    // An unscripted prompt would fail the test.
    s.menu(RunTest)->click();
    QVERIFY(s.prompts.asked.isEmpty());
    QVERIFY(!s.main->findChild<StartScreen *>());
  }

  // A cancelled prompt is modelled by an empty optional. "01" is expected to miss subject "1"
  // because the code is matched as typed.
  void selectionFailuresStop_data() {
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << std::optional<QString>() << "شما باید شماره آزمودنی مورد نظر را وارد کنید";
    QTest::newRow("unknown") << std::optional<QString>("9") << "فردی با این مشخصات وجود ندارد";
    QTest::newRow("leading zero") << std::optional<QString>("01") << "فردی با این مشخصات وجود ندارد";
  }
  void selectionFailuresStop() {
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, message);
    Administration s;
    s.fx.addSubject("1");
    s.prompts.nextText(typed);
    s.menu(RunTest)->click();
    // Only the first prompt's title is checked. The notice list must hold exactly the one message.
    QCOMPARE(s.prompts.asked.value(0).title, QStringLiteral("ورود کد"));
    QCOMPARE(s.timedTexts(), QStringList{message});
    QVERIFY(!s.main->findChild<StartScreen *>());
    QVERIFY(!s.main->findChild<AdministrationWindow *>());
  }

  // The subject's Answer and Activity rows are removed first, then the run is repeated twice to
  // show the missing rows are recreated on the first run and not duplicated on the second.
  void runTestAddsMissingRowsOnce() {
    Administration s;
    s.fx.addSubject("3");
    {
      auto c = s.fx.subjects();
      QVERIFY(store::deleteByCode(*c, t::Answer, "3").ok());
      QVERIFY(store::deleteByCode(*c, t::Activity, "3").ok());
    }
    for (int run = 0; run < 2; ++run) {
      StartScreen *start = s.runTest("3");
      QVERIFY(start);
      QVERIFY(start->isVisible());
      // Leaving by exit lets the next iteration start from the main window again.
      child<QPushButton>(start, "exit")->click();
    }
    auto c = s.fx.subjects();
    QCOMPARE(store::selectByCode(*c, t::Answer, "3")->size(), 1);
    QCOMPARE(store::selectByCode(*c, t::Activity, "3")->size(), 1);
  }

  // Starting the checklist for a child whose latest administration has every item answered asks
  // whether to continue it or begin a new one. A new one sets the latest aside exactly as it stood
  // (answers, stored scores, interpretation) and starts with empty answers; continuing or cancelling
  // changes nothing. An incomplete latest is simply continued, as before.
  void completeLatestAsksContinueOrNew_data() {
    // Each engine gets four rows. A choice of -1 scripts no message button, which fits the
    // incomplete case where no question should be asked.
    test::addEngineColumn();
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("choice"); // the button chosen: continue, new, cancel
    QTest::addColumn<bool>("startScreen");
    QTest::addColumn<int>("administrations");
    for (test::Engine e : test::AllEngines) {
      test::newEngineRow(e, "incomplete: not asked") << false << -1 << true << 1;
      test::newEngineRow(e, "continue") << true << 0 << true << 1;
      test::newEngineRow(e, "new") << true << 1 << true << 2;
      test::newEngineRow(e, "cancel") << true << 2 << false << 1;
    }
  }
  void completeLatestAsksContinueOrNew() {
    QFETCH(bool, complete);
    QFETCH(int, choice);
    QFETCH(bool, startScreen);
    QFETCH(int, administrations);
    if (test::currentEngine() == test::Engine::Server)
      VORP_REQUIRE_SERVER();
    Administration s(test::currentEngine());
    s.fx.addSubject("4");
    // Every item is answered first; the incomplete case then clears answers again via emptyItems,
    // so the latest administration is no longer fully answered.
    s.fx.answerAll("4", "1");
    if (!complete)
      s.fx.setAnswers("4", test::emptyItems(112, 1));
    {
      auto c = s.fx.subjects();
      // Stored scores and an interpretation are placed on the subject row so the "new" case can
      // check they travel with the set-aside administration.
      store::Row scored{{f::SyndromeInterpretation, "تفسیر پیشین"}};
      for (const char *field : store::schema::SyndromeScoreFields)
        scored.insert(QLatin1String(field), "3");
      QVERIFY(store::updateFirstByCode(*c, t::Subject, "4", scored).ok());
    }
    // Snapshots taken before the run, compared afterwards for both the unchanged and the set-aside
    // cases.
    const store::Row ideBefore = s.fx.ideRow("4");
    const store::Row answersBefore = s.fx.answerRow("4");
    if (choice >= 0)
      s.messages.chooseNext(choice);
    StartScreen *start = s.runTest("4");
    QCOMPARE(bool(start), startScreen);
    const QStringList asked = s.messages.texts();
    // Exactly one question when the latest is complete, none otherwise; the question text is
    // expected to carry the administration's date.
    QCOMPARE(asked.size(), complete ? 1 : 0);
    if (complete)
      QVERIFY(asked[0].contains("1402/05/09"));

    auto c = s.fx.subjects();
    auto all = store::administrationsOf(*c, "4");
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(all->size(), administrations);
    // With one administration nothing may have changed: continue, cancel and the incomplete case
    // all land here.
    if (administrations == 1) {
      QCOMPARE(s.fx.ideRow("4"), ideBefore);
      QCOMPARE(s.fx.answerRow("4"), answersBefore);
      return;
    }
    // The test reads the set-aside administration as the first record and the new one as the last.
    const store::AdministrationRecord &earlier = all->first();
    QCOMPARE(earlier.subject, ideBefore);
    QCOMPARE(earlier.answers, answersBefore);
    // One "3" per score field, matching the values written above.
    QCOMPARE(earlier.storedScores, QStringList(qsizetype(store::schema::SyndromeScoreFields.size()), "3"));
    QCOMPARE(earlier.interpretation, QStringLiteral("تفسیر پیشین"));
    const store::AdministrationRecord &latest = all->last();
    QCOMPARE(latest.entry, store::EntryRoute::Screen);
    QCOMPARE(latest.informant, earlier.informant);
    QCOMPARE(latest.interpretation, QString());
    // Items 1 to 113 of the new administration must all be empty.
    for (int item = 1; item <= 113; ++item)
      QCOMPARE(latest.answers.value(QString::number(item)), QString());
    // The new administration keeps the subject's identity fields.
    QCOMPARE(latest.subject.value(f::FirstName), ideBefore.value(f::FirstName));
  }

  void startScreenShowsHeadingAndInstructions() {
    Administration s;
    s.fx.addSubject("1");
    StartScreen *start = s.runTest("1");
    QVERIFY(start);
    QCOMPARE(child<QLabel>(start, "heading")->text(), QStringLiteral("VORP آزمون"));
    // The instructions are expected as exactly two paragraphs separated by a blank line.
    const QStringList paragraphs = child<QLabel>(start, "instructions")->text().split("\n\n");
    QCOMPARE(paragraphs.size(), 2);
    QVERIFY(paragraphs[0].contains("6 ماه"));
    QCOMPARE(child<QPushButton>(start, "start")->text(), Start);
    QCOMPARE(child<QPushButton>(start, "exit")->text(), QStringLiteral("خروج"));
    // Position is given in twips and converted by the twips helper for comparison.
    QCOMPARE(start->pos(), twips::point(2340, 765));
    // The administration window already exists behind the start screen but stays hidden.
    QVERIFY(!s.main->findChild<AdministrationWindow *>()->isVisible());
  }

  void leavingTheStartScreenChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit button") << "exit";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
  }
  void leavingTheStartScreenChangesNothing() {
    QFETCH(QString, how);
    Administration s;
    s.fx.addSubject("1");
    s.fx.setAnswers("1", {{"5", "2"}});
    const store::Row answers = s.fx.answerRow("1");
    QPointer<StartScreen> start = s.runTest("1");
    // Captured now so the test can see that leaving deletes it as well.
    QPointer<AdministrationWindow> loaded = s.main->findChild<AdministrationWindow *>();
    QVERIFY(start && loaded);
    if (how == "exit")
      child<QPushButton>(start, "exit")->click();
    else if (how == "escape")
      QTest::keyClick(start, Qt::Key_Escape);
    else
      start->close();
    // QTRY waits for the deferred deletions that clear both QPointers.
    QTRY_VERIFY(!start);
    QTRY_VERIFY(!loaded); // the administration window is never shown
    QCOMPARE(s.fx.answerRow("1"), answers);
    // Leaving leaves the single Activity row and the answer row as they were.
    QCOMPARE(store::selectByCode(*s.fx.subjects(), t::Activity, "1")->size(), 1);
  }

  void startOpensTheFirstItemAndClosesTheStartScreen() {
    Administration s;
    s.fx.addSubject("1", "مينا", "صالحي", "دختر", "9");
    QPointer<StartScreen> start = s.runTest("1");
    child<QPushButton>(start, "start")->click();
    QTRY_VERIFY(!start);
    s.window = s.main->findChild<AdministrationWindow *>();
    // The window is the one loaded behind the start screen, now shown.
    QVERIFY(s.window && s.window->isVisible());
    QCOMPARE(s.window->windowTitle(), QStringLiteral("صفحه اجرای تست"));
    // The expected size is converted from twips, like the start screen's position.
    QCOMPARE(s.window->size(), twips::size(10050, 8175));
    QCOMPARE(s.box()->text(), QStringLiteral("1"));
    s.expectPage(1);
    QCOMPARE(s.question(), store::firstByCode(*s.fx.subjects(), t::Question, "1")->value().value(f::QuestionText));
    // Header labels are named "header_" plus a field name, for example "header_FName".
    for (const char *field : {"Code", "FName", "LName", "Jens", "Sen"})
      QVERIFY(child<QLabel>(s.window, QStringLiteral("header_") + field)->isVisible());
    QCOMPARE(child<QLabel>(s.window, "header_FName")->text(), QStringLiteral("مينا"));
    QCOMPARE(child<QLabel>(s.window, "header_Jens")->text(), QStringLiteral("دختر"));
    QCOMPARE(s.choice(0)->text(), QStringLiteral(" درست نیست"));
    // A second run opens a fresh start screen.
    QVERIFY(s.runTest("1"));
  }

  void newSubjectPagesHaveNoChoiceSelected() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    // Pages 1 to 112 one by one; item 56 has its own forward button because the ordinary one is
    // hidden there.
    for (int item = 1; item <= 112; ++item) {
      s.expectPage(item);
      if (item == 56) {
        for (const char *field : {"56", "56b", "56c", "56d", "56e", "56f", "56g"})
          for (int c = 0; c < 3; ++c)
            QVERIFY(!s.sub(field, c)->isChecked());
        s.click("groupedNext");
      } else {
        QCOMPARE(s.checkedChoice(), -1);
        QVERIFY(s.question().contains(QString::number(item)));
        s.click("next");
      }
    }
    // Paging through without choosing leaves every answer empty.
    const store::Row a = s.fx.answerRow("1");
    // All 113 answer fields are checked through answerField, not only the 112 page numbers.
    for (int i = 1; i <= 113; ++i)
      QVERIFY(a.value(store::schema::answerField(i)).isEmpty());
  }

  // From the main window to the last answer with the keyboard alone: after a page turn the keyboard
  // is on the choices, the arrows and Space answer, Enter turns the page; the item-56 page too.
  void keyboardAloneAdministers() {
    Administration s;
    s.fx.addSubject("1");
    QPushButton *run = s.menu(RunTest);
    run->setFocus();
    s.prompts.nextText("1");
    // Space on the focused menu button starts the run just as a click does, with the code already
    // queued.
    QTest::keyClick(run, Qt::Key_Space);
    auto *start = s.main->findChild<StartScreen *>();
    QVERIFY(start);
    QCOMPARE(start->focusWidget(), child<QPushButton>(start, "start"));
    QTest::keyClick(start->focusWidget(), Qt::Key_Space);
    s.window = s.main->findChild<AdministrationWindow *>();
    QVERIFY(s.window);
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    s.expectPage(1);
    // Into the choices once, by Tab.
    for (int i = 0; i < 10 && !qobject_cast<QRadioButton *>(QApplication::focusWidget()); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(s.messages.messages.isEmpty()); // Tab leaves the item box without "شما باید عدد وارد کنید"
    QVERIFY(qobject_cast<QRadioButton *>(QApplication::focusWidget()));
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    key(Qt::Key_Space); // the first choice, "درست نیست"
    key(Qt::Key_Return);
    s.expectPage(2);
    QVERIFY(s.window->isAncestorOf(QApplication::focusWidget()));
    key(Qt::Key_Down);
    key(Qt::Key_Space); // "تا حدی درست"
    key(Qt::Key_Return);
    s.expectPage(3);
    // The stored value is the choice index: the first choice gives "0", the second "1".
    QCOMPARE(s.stored("1", "1"), QStringLiteral("0"));
    QCOMPARE(s.stored("1", "2"), QStringLiteral("1"));
    // Item 56: the keyboard lands on the first sub-item's choices.
    s.box()->setText("55");
    key(Qt::Key_Return);
    s.expectPage(56);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s.sub("56", 0)));
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    s.expectPage(57);
    QCOMPARE(s.stored("1", "56"), QStringLiteral("0"));
    QVERIFY(qobject_cast<QRadioButton *>(QApplication::focusWidget()));
  }

  // after is the page expected after the commit: box 10 gives 11 for next and Enter, 9 for
  // previous. 0 stands for save and exit, which closes the window.
  void choiceReachesTheDatabaseAtTheNextCommit_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("after");
    QTest::newRow("next") << "next" << 11;
    QTest::newRow("previous") << "previous" << 9;
    QTest::newRow("save and exit") << "saveAndExit" << 0;
    QTest::newRow("enter") << "enter" << 11;
  }
  void choiceReachesTheDatabaseAtTheNextCommit() {
    QFETCH(QString, button);
    QFETCH(int, after);
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    s.box()->setText("10");
    s.choice(1)->click();
    // Clicking a choice alone writes nothing.
    QVERIFY(s.stored("1", "10").isEmpty());
    if (button == "enter")
      QTest::keyClick(s.box(), Qt::Key_Return);
    else
      s.click(qPrintable(button));
    QCOMPARE(s.stored("1", "10"), QStringLiteral("1"));
    // A zero page means the window must be deleted and the main window visible again.
    if (after) {
      s.expectPage(after);
    } else {
      QTRY_VERIFY(!s.window);
      QVERIFY(s.main->isVisible());
    }
    // A successful commit shows no message box.
    QVERIFY(s.messages.messages.isEmpty());
  }

  void groupedPageTurnsToItsNeighbours() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    s.box()->setText("55");
    s.click("next");
    s.expectPage(56);
    // On the item-56 page only the grouped buttons turn the page.
    QVERIFY(!child<QWidget>(s.window, "next")->isVisible());
    s.click("groupedNext");
    s.expectPage(57);
    s.click("previous");
    s.expectPage(56);
    s.click("groupedPrevious");
    s.expectPage(55);
    s.click("next");
    // Esc is "قبلی" on the item-56 page, Enter is "بعدی".
    QTest::keyClick(s.window, Qt::Key_Escape);
    s.expectPage(55);
    s.click("next");
    // Return on any sub-item choice acts as the grouped forward button.
    QTest::keyClick(s.sub("56c", 1), Qt::Key_Return);
    s.expectPage(57);
    // Esc on an ordinary page changes nothing.
    QTest::keyClick(s.window, Qt::Key_Escape);
    s.expectPage(57);
    QVERIFY(s.window->isVisible());
  }

  // Item 56 stores seven choice fields plus a free-text description in "56dT".
  void groupedPageWritesItsSevenFields() {
    Administration s;
    s.fx.addSubject("1");
    s.fx.setAnswers("1", {{"56e", "2"}, {"56dT", "قبلي"}});
    QVERIFY(s.open("1"));
    s.box()->setText("56");
    // Stored values are shown on opening: "56e" = "2" checks its third choice.
    QVERIFY(s.sub("56e", 2)->isChecked());
    QCOMPARE(child<QPlainTextEdit>(s.window, "description")->toPlainText(), QStringLiteral("قبلي"));
    // One pick per sub-item, each clicked and later read back as its index.
    const std::pair<const char *, int> picks[] = {{"56", 0},  {"56b", 1}, {"56c", 2}, {"56d", 1},
                                                  {"56e", 0}, {"56f", 2}, {"56g", 1}};
    for (const auto &[field, c] : picks)
      s.sub(field, c)->click();
    auto *description = child<QPlainTextEdit>(s.window, "description");
    // Pasted beyond the limit: the first 254 characters are kept.
    description->clear();
    // 300 copies of one character are inserted; the editor must cut them to 254 before anything is
    // stored.
    description->insertPlainText(QString(300, QChar(0x0627)));
    QCOMPARE(description->toPlainText().size(), 254);
    s.click("groupedNext");
    const store::Row a = s.fx.answerRow("1");
    for (const auto &[field, c] : picks)
      QCOMPARE(a.value(field), QString::number(c));
    QCOMPARE(a.value("56dT"), QString(254, QChar(0x0627)));
    // The stored choices show again on the way back.
    s.click("previous");
    for (const auto &[field, c] : picks)
      QVERIFY(s.sub(field, c)->isChecked());
  }

  // Typing in the item box jumps pages without committing: "5" shows item 5, and a following "6"
  // makes "56".
  void typingJumpsWithoutCommit() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    s.choice(2)->click();
    s.box()->selectAll();
    QTest::keyClicks(s.box(), "5");
    s.expectPage(5);
    QTest::keyClicks(s.box(), "6");
    s.expectPage(56);
    QVERIFY(s.stored("1", "1").isEmpty());
    // The choice made on item 1 is still there and reaches the database at the next commit.
    s.click("groupedNext");
    QCOMPARE(s.stored("1", "1"), QStringLiteral("2"));
  }

  // Box starts at 30. Numbers past 112 give the End notice and reset the box to 112. "05" stays as
  // typed and shows item 5, "0" keeps page 30, and clearing the box shows item 1.
  void outOfRangeNumbers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<int>("page");
    QTest::newRow("200") << "200" << QStringList{End} << "112" << 112;
    QTest::newRow("113") << "113" << QStringList{End} << "112" << 112;
    QTest::newRow("leading zero") << "05" << QStringList{} << "05" << 5;
    QTest::newRow("zero keeps the page") << "0" << QStringList{} << "0" << 30;
    QTest::newRow("cleared") << "" << QStringList{} << "1" << 1;
  }
  void outOfRangeNumbers() {
    QFETCH(QString, typed);
    QFETCH(QStringList, notices);
    QFETCH(QString, boxAfter);
    QFETCH(int, page);
    Administration s;
    s.fx.addSubject("1");
    s.fx.setAnswers("1", {{"5", "1"}});
    QVERIFY(s.open("1"));
    s.box()->setText("30");
    s.box()->selectAll();
    if (typed.isEmpty())
      QTest::keyClick(s.box(), Qt::Key_Backspace);
    else
      QTest::keyClicks(s.box(), typed);
    QCOMPARE(s.timedTexts(), notices);
    QCOMPARE(s.box()->text(), boxAfter);
    s.expectPage(page);
    // Item 5 was stored as "1", so jumping there must check the second choice.
    if (page == 5)
      QCOMPARE(s.checkedChoice(), 1);
  }

  // The first previous only moves the box to 0. The second shows the Start notice, restores 1 and
  // commits the choice made on item 1.
  void forwardFromTheLastAndBackFromTheFirst() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    s.click("previous");
    QCOMPARE(s.box()->text(), QStringLiteral("0"));
    s.expectPage(1); // the page still shows item 1
    QVERIFY(s.timedTexts().isEmpty());
    s.choice(0)->click(); // answers item 1 although the box reads 0
    s.click("previous");
    QCOMPARE(s.timedTexts(), QStringList{Start});
    QCOMPARE(s.box()->text(), QStringLiteral("1"));
    s.expectPage(1);
    QCOMPARE(s.stored("1", "1"), QStringLiteral("0"));
    s.box()->setText("112");
    s.click("next");
    // Timed notices accumulate, so End follows the earlier Start.
    QCOMPARE(s.timedTexts(), (QStringList{Start, End}));
    s.expectPage(112);
  }

  // "3" is not one of the three choice indices. The page shows nothing checked and the stored
  // value survives unless a choice replaces it, as item 8's does.
  void unknownStoredValueStaysUnlessChosen() {
    Administration s;
    s.fx.addSubject("1");
    s.fx.setAnswers("1", {{"7", "3"}, {"8", "3"}, {"56b", "3"}});
    QVERIFY(s.open("1"));
    s.box()->setText("7");
    QCOMPARE(s.checkedChoice(), -1);
    s.click("next");
    s.choice(2)->click();
    s.click("next");
    s.box()->setText("56");
    for (int c = 0; c < 3; ++c)
      QVERIFY(!s.sub("56b", c)->isChecked());
    s.click("groupedNext");
    QCOMPARE(s.stored("1", "7"), QStringLiteral("3"));
    QCOMPARE(s.stored("1", "8"), QStringLiteral("2"));
    QCOMPARE(s.stored("1", "56b"), QStringLiteral("3"));
  }

  // Activating another window and coming back resets the page to item 1, but not the pending
  // choice.
  void switchingWindowsRestartsAtTheFirstItem() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    s.box()->setText("40");
    s.choice(1)->click();
    s.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    QTRY_COMPARE(s.window->shownItem(), 1);
    QCOMPARE(s.box()->text(), QStringLiteral("1"));
    // Only the position returned: the choice on item 40 is kept and written at the next commit.
    s.click("next");
    QCOMPARE(s.stored("1", "40"), QStringLiteral("1"));
  }

  // A dialog owned by the window must not count as switching away, so the page stays at 30.
  void ownMessageBoxDoesNotRestart() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    s.box()->setText("30");
    // A box of the window's own (the "پایان" notice is one) takes the focus and gives it back.
    auto *box = new QWidget(s.window, Qt::Dialog);
    box->show();
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box));
    delete box;
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    // A short wait gives any queued restart the chance to run before the check.
    QTest::qWait(20);
    QCOMPARE(s.window->shownItem(), 30);
  }

  // The close box commits like save and exit, and the main window is shown again even though it
  // was hidden first.
  void closeBoxCommits() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    s.box()->setText("20");
    s.choice(2)->click();
    s.main->hide();
    s.window->close();
    QTRY_VERIFY(!s.window);
    QCOMPARE(s.stored("1", "20"), QStringLiteral("2"));
    QVERIFY(s.main->isVisible());
  }

  // Removing the subject's answer row before the page turn makes the commit fail.
  void failedCommitSaysSoAndKeepsThePage() {
    Administration s;
    s.fx.addSubject("1");
    QVERIFY(s.open("1"));
    s.box()->setText("12");
    s.choice(1)->click();
    QVERIFY(store::deleteByCode(*s.fx.subjects(), t::Answer, "1").ok());
    s.click("next");
    // One error box; the page and the unsaved choice stay as they were.
    QCOMPARE(s.messages.messages.size(), 1);
    QCOMPARE(s.messages.last().title, QStringLiteral("خطا"));
    QVERIFY(s.messages.last().text.startsWith(QStringLiteral("پاسخ‌ها ذخیره نشد")));
    s.expectPage(12);
    QCOMPARE(s.checkedChoice(), 1);
    // Save and exit fails the same way and leaves the window open.
    s.click("saveAndExit");
    QVERIFY(s.window && s.window->isVisible());
    // The close box asks before dropping the answers: "no" keeps the window, "yes" closes it.
    s.messages.answerNext(false);
    s.window->close();
    QVERIFY(s.window && s.window->isVisible());
    // The close box's question is expected as an ask-kind message.
    QCOMPARE(s.messages.last().kind, QStringLiteral("ask"));
    s.messages.answerNext(true);
    s.window->close();
    QTRY_VERIFY(!s.window);
  }
};

// Registers the test class with the shared test main.
VORP_TEST_CLASS(TestAdministrationWindow)
#include "tst_administration_window.moc"
