/*
 * Drives the answer-sheet window through a fixture session. Each test builds a Sheet, which adds
 * two subjects, opens the window from its menu entry and waits for it to become active. The test
 * then selects a subject by code and types into the numbered boxes. The checks cover the grid
 * layout, how keys move focus, the window's typing counter, when answers reach the stored row, and
 * which timed messages appear. Boxes are addressed by number through box(n), while stored values
 * are read back by field name through the fixture.
 */
#include "Session.h"
#include "administration/ui/AnswerSheetWindow.h"
#include "store/Schema.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace vorp;
using vorp::administration::ui::AnswerSheetWindow;
using vorp::test::child;
namespace t = vorp::store::schema::table;

namespace {
// Success text the window shows after a write; tests look for it among the timed messages to tell
// a real write from none.
const QString Saved = QStringLiteral("تغییرات با موفقیت ذخیره گردید");
// Shown when save is pressed with no subject selected, whether or not a code has been typed into
// the code box.
const QString SelectFirst = QStringLiteral("ابتدا کدآزمودنی مورد نظر را وارد نموده سپس روی انتخاب آزمودنی کلیک کنید");

// Set-up shared by every test: two subjects with codes 1 and 2, and the answer sheet opened from
// the menu. window is a QPointer so a test can see it turn null once the window has been destroyed
// after exit.
struct Sheet : test::Session {
  QPointer<AnswerSheetWindow> window;

  Sheet() {
    fx.addSubject("1", "آرش", "رحيمي");
    fx.addSubject("2", "سارا", "كريمي");
    menu(QStringLiteral("پاسخنامه"))->click();
    window = main->findChild<AnswerSheetWindow *>();
    // If the menu produced no window, activation is skipped and window stays null, which the first
    // test checks. Focus and key checks need an active window, so failing to activate fails the
    // test here.
    if (window) {
      window->activateWindow();
      if (!QTest::qWaitForWindowActive(window))
        QTest::qFail("the answer sheet did not become active", __FILE__, __LINE__);
    }
  }
  // Returns null for numbers that have no box, such as 56 and 113; layoutFollowsItemOrder checks
  // this.
  QLineEdit *box(int n) const { return window->box(n); }
  // Fills the code box, then picks the subject either with Return or with the select button. The
  // data-driven selection test runs both ways.
  void select(const QString &code, bool byEnter = false) const {
    auto *c = child<QLineEdit>(window, "code");
    c->setText(code);
    if (byEnter)
      QTest::keyClick(c, Qt::Key_Return);
    else
      child<QPushButton>(window, "selectSubject")->click();
  }
  // Types into the box that has the focus, as the user does after the advance.
  void type(const QString &keys) const {
    // Each character goes out as text with no key code, so the window reacts to the text alone,
    // whatever script the digit is in.
    for (const QChar c : keys) // keyClicks takes Latin-1 only; a Persian digit is a key too
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  void click(const char *name) const { child<QPushButton>(window, name)->click(); }
  // Reads one field of the subject's answer row straight from the store, not from the window, so
  // it shows only what has actually been written.
  QString stored(const QString &code, const QString &field) const { return fx.answerRow(code).value(field); }
  QWidget *focused() const { return QApplication::focusWidget(); }
};
} // namespace

class TestAnswerSheet : public QObject {
  Q_OBJECT
private slots:
  void opensEmptyWithTheGridHidden() {
    Sheet s;
    QVERIFY(s.window && s.window->isVisible());
    QVERIFY(s.window->isModal());
    QCOMPARE(s.window->windowTitle(), QStringLiteral("پاسخنامه"));
    // The grid stays hidden until a subject has been selected.
    QVERIFY(!child<QWidget>(s.window, "sheetGrid")->isVisible());
    QVERIFY(child<QLineEdit>(s.window, "code")->text().isEmpty());
    QCOMPARE(
        child<QLabel>(s.window, "sheetHeading")->text(),
        QStringLiteral("جهت گزینه درست نیست عدد صفر ، گزینه تا حدی درست عدد  1 ، گزینه کاملا درست عدد 2  وارد نمایید"));
    QCOMPARE(child<QPushButton>(s.window, "selectSubject")->text(), QStringLiteral("انتخاب آزمودنی"));
    // No panel reset: the menu command leaves the main window as it was.
    QVERIFY(s.main->isVisible());
  }

  void layoutFollowsItemOrder() {
    Sheet s;
    s.select("1");
    QVERIFY(child<QWidget>(s.window, "sheetGrid")->isVisible());
    // Numbers 56 and 113 have no box. Item 56's answers sit in part boxes 114 to 120, as the
    // checks below show.
    QVERIFY(!s.box(56) && !s.box(113));
    auto at = [&](int n) { return s.box(n)->mapTo(s.window, QPoint(0, 0)); };
    // Right to left: items 1-20 in the right-hand column, 101-112 and the item-56 parts at the left.
    QVERIFY(at(1).x() > at(21).x());
    // Columns run right to left, so the column holding 81 stands to the right of the one holding
    // 101.
    QVERIFY(at(81).x() > at(101).x());
    QCOMPARE(at(1).y(), at(21).y());
    QVERIFY(at(2).y() > at(1).y());
    // Two blocks of ten: a gap between 10 and 11.
    QVERIFY(at(11).y() - at(10).y() > at(10).y() - at(9).y());
    // The part boxes stand below item 112, labelled, in the last column.
    QCOMPARE(at(114).x(), at(112).x());
    QVERIFY(at(114).y() > at(112).y());
    QVERIFY(at(120).y() > at(119).y());
    // Three of the seven part boxes are checked, the first, fourth and last, each against the
    // label whose buddy it is.
    const std::pair<int, const char *> parts[] = {{114, "56 الف"}, {117, "56 د"}, {120, "56 ز"}};
    // Finds the label whose buddy is box n. An empty string means no label points at the box, and
    // the comparison then fails.
    auto labelOf = [&](int n) {
      for (auto *l : s.window->findChildren<QLabel *>())
        if (l->buddy() == s.box(n))
          return l->text();
      return QString();
    };
    for (const auto &[n, label] : parts)
      QCOMPARE(labelOf(n), QString::fromUtf8(label));
    // An ordinary item's label is just its number.
    QCOMPARE(labelOf(57), QStringLiteral("57"));
  }

  void selectionShowsTheSubject_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("button") << false;
    QTest::newRow("enter") << true;
  }
  void selectionShowsTheSubject() {
    QFETCH(bool, byEnter);
    Sheet s;
    // Stored fields include 56 and 56g, which are read back from part boxes 114 and 120. Field 113
    // is also stored, though it has no box.
    s.fx.setAnswers("2", {{"1", "2"}, {"112", "0"}, {"56", "1"}, {"56g", "2"}, {"113", "1"}});
    s.select("2", byEnter);
    QCOMPARE(child<QLabel>(s.window, "nameLine")->text(), QStringLiteral("سارا كريمي"));
    QCOMPARE(s.box(1)->text(), QStringLiteral("2"));
    QCOMPARE(s.box(112)->text(), QStringLiteral("0"));
    QCOMPARE(s.box(114)->text(), QStringLiteral("1"));
    QCOMPARE(s.box(120)->text(), QStringLiteral("2"));
    QCOMPARE(s.box(2)->text(), QString());
    // A successful selection pops no message.
    QVERIFY(s.messages.messages.isEmpty());
    // Filling the boxes is not typing: nothing counted.
    QCOMPARE(s.window->typing().changes(), 0);
  }

  void selectionFailuresKeepTheSheet_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "شما باید شماره آزمودنی مورد نظر را وارد کنید";
    QTest::newRow("unknown") << "7"
                             << "فردی با این مشخصات وجود ندارد";
  }
  // A blank code and an unknown code each show one timed message. The subject selected before
  // keeps its name line, its answers and the visible grid.
  void selectionFailuresKeepTheSheet() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    Sheet s;
    s.fx.setAnswers("1", {{"3", "1"}});
    s.select("1");
    s.select(code);
    QCOMPARE(s.timedTexts(), QStringList{message});
    QCOMPARE(child<QLabel>(s.window, "nameLine")->text(), QStringLiteral("آرش رحيمي"));
    QCOMPARE(s.box(3)->text(), QStringLiteral("1"));
    QVERIFY(child<QWidget>(s.window, "sheetGrid")->isVisible());
  }

  // Each accepted digit moves focus to the next box and adds one change. The twentieth change
  // writes the row and resets the counter to zero.
  void typingAdvancesAndWritesAtTheTwentiethChange() {
    Sheet s;
    s.select("1");
    QCOMPARE(s.focused(), s.box(1));
    s.type("0120120120120120120"); // 19 answers, boxes 1 to 19
    QCOMPARE(s.focused(), s.box(20));
    QCOMPARE(s.window->typing().changes(), 19);
    QVERIFY(s.stored("1", "1").isEmpty());
    s.type("1");
    QCOMPARE(s.window->typing().changes(), 0);
    // (i - 1) % 3 follows the typed pattern 0, 1, 2 repeating. Box 1 holds 0, box 2 holds 1, and
    // box 20 holds 19 % 3 = 1, the last digit typed.
    const store::Row a = s.fx.answerRow("1");
    for (int i = 1; i <= 20; ++i)
      QCOMPARE(a.value(QString::number(i)), QString::number((i - 1) % 3));
    QCOMPARE(s.focused(), s.box(21));
  }

  // from is the box just before an unbound number, to is where focus lands, and counted is the
  // number of changes after one digit in from and one in to. Box 120 is the last box and its own
  // digit adds no change, so the third row counts only 1.
  void advancePassesOverTheUnboundBoxes_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("counted");
    QTest::newRow("55 to 57") << 55 << 57 << 2;
    QTest::newRow("112 to 114") << 112 << 114 << 2;
    QTest::newRow("119 to 120, which does not count") << 119 << 120 << 1;
  }
  void advancePassesOverTheUnboundBoxes() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, counted);
    Sheet s;
    s.select("1");
    s.box(from)->setFocus();
    s.type("1");
    QCOMPARE(s.focused(), s.box(to));
    // The next answer lands in that box, replacing what it held.
    s.box(to)->setText("0");
    s.box(to)->selectAll();
    s.type("2");
    QCOMPARE(s.box(to)->text(), QStringLiteral("2"));
    // The first digit in from counts and moves focus over the gap; the replacing digit in to
    // counts as a second change unless to is box 120.
    QCOMPARE(s.window->typing().changes(), counted);
  }

  // Box 120 is the last one, so a digit typed there neither moves focus nor adds a change.
  void lastBoxNeitherMovesNorCounts() {
    Sheet s;
    s.select("1");
    s.box(120)->setFocus();
    s.type("2");
    QCOMPARE(s.focused(), s.box(120));
    QCOMPARE(s.window->typing().changes(), 0);
    // A second digit replaces the first: a part box holds one answer like every other box.
    s.type("1");
    QCOMPARE(s.box(120)->text(), QStringLiteral("1"));
    // With no change counted, only the save button puts this answer into field 56g.
    s.click("save");
    QCOMPARE(s.stored("1", "56g"), QStringLiteral("1"));
  }

  void backspace() {
    Sheet s;
    s.fx.setAnswers("1", {{"7", "2"}});
    s.select("1");
    // In an empty box Backspace changes nothing.
    s.box(6)->setFocus();
    QTest::keyClick(s.box(6), Qt::Key_Backspace);
    QCOMPARE(s.focused(), s.box(6));
    QCOMPARE(s.window->typing().changes(), 0);
    // Emptying a filled box is a change: it moves on and counts.
    s.box(7)->setFocus();
    // The cursor is placed at the end so Backspace deletes the digit in the ordinary way;
    // backspaceEmptiesWhereverTheCursorStands covers the cursor at the start.
    s.box(7)->end(false);
    QTest::keyClick(s.box(7), Qt::Key_Backspace);
    QCOMPARE(s.box(7)->text(), QString());
    QCOMPARE(s.focused(), s.box(8));
    QCOMPARE(s.window->typing().changes(), 1);
    s.click("save");
    QCOMPARE(s.stored("1", "7"), QString());
  }

  void refusedKeysLeaveTheBoxAlone_data() {
    QTest::addColumn<QString>("keys");
    QTest::newRow("three") << "3";
    QTest::newRow("letter") << "a";
    QTest::newRow("minus") << "-";
    QTest::newRow("Persian three") << "۳";
  }
  // The digit 3, a letter, a minus sign and the Persian three are all refused. The box stays
  // empty, focus stays put and nothing is counted.
  void refusedKeysLeaveTheBoxAlone() {
    QFETCH(QString, keys);
    Sheet s;
    s.select("1");
    // Right after a selection the marker reads Loading. The first key, even a refused one, turns
    // it to Typing.
    QCOMPARE(s.window->typing().marker(), administration::sheet::Typing::Marker::Loading);
    s.box(4)->setFocus();
    s.type(keys);
    QCOMPARE(s.box(4)->text(), QString());
    QCOMPARE(s.focused(), s.box(4));
    QCOMPARE(s.window->typing().changes(), 0);
    QCOMPARE(s.window->typing().marker(), administration::sheet::Typing::Marker::Typing);
    // Enter in an answer box is refused too (it is not "select subject").
    QTest::keyClick(s.box(4), Qt::Key_Return);
    QCOMPARE(s.focused(), s.box(4));
  }

  // A digit typed into a filled box replaces its answer, wherever the cursor stands; a Persian or
  // Arabic-Indic digit is stored as the Latin one.
  void aDigitReplacesTheAnswer_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("cursorAtStart");
    QTest::addColumn<QString>("stored");
    QTest::newRow("item box, cursor after") << 3 << "2" << false << "2";
    QTest::newRow("item box, cursor before") << 3 << "0" << true << "0";
    QTest::newRow("part box, cursor after") << 115 << "2" << false << "2";
    QTest::newRow("part box, cursor before") << 117 << "0" << true << "0";
    QTest::newRow("Persian one") << 3 << "۱" << false << "1";
    QTest::newRow("Persian two, part box") << 116 << "۲" << true << "2";
    QTest::newRow("Arabic-Indic zero") << 3 << "٠" << false << "0";
  }
  void aDigitReplacesTheAnswer() {
    QFETCH(int, box);
    QFETCH(QString, key);
    QFETCH(bool, cursorAtStart);
    QFETCH(QString, stored);
    // Seeding and reading back through fieldOf keeps the test's field in step with the window's
    // own mapping from box to field.
    const QString field = administration::sheet::fieldOf(box);
    Sheet s;
    s.fx.setAnswers("1", {{field, "1"}});
    s.select("1");
    s.box(box)->setFocus();
    if (cursorAtStart)
      s.box(box)->home(false);
    else
      s.box(box)->end(false);
    // A digit below 0x80 is sent as a real key press. Any other digit goes through type(), which
    // sends it as text.
    if (key[0].unicode() < 0x80)
      QTest::keyClick(s.box(box), key[0].toLatin1());
    else
      s.type(key);
    QCOMPARE(s.box(box)->text(), stored);
    s.click("save");
    QCOMPARE(s.stored("1", field), stored);
  }

  void twoDigitsInOneBoxStoreOne() {
    Sheet s;
    s.select("1");
    // Both digits into the one box: the second replaces the first, never "12".
    QTest::keyClicks(s.box(1), "12");
    QCOMPARE(s.box(1)->text(), QStringLiteral("2"));
    QVERIFY(s.box(2)->text().isEmpty());
    // The first digit moves focus away, so focus and the cursor are set back before the second
    // digit. Each part box must still end up holding only 2.
    for (int part = 114; part <= 120; ++part) {
      s.box(part)->setFocus();
      QTest::keyClick(s.box(part), '1');
      s.box(part)->setFocus();
      s.box(part)->end(false);
      QTest::keyClick(s.box(part), '2');
      QCOMPARE(s.box(part)->text(), QStringLiteral("2"));
    }
    // Pasted text is held to one answer as well.
    s.box(114)->selectAll();
    s.box(114)->insert(QStringLiteral("12"));
    QCOMPARE(s.box(114)->text().size(), 1);
    s.click("save");
    // Each of the seven part fields is stored as one character, and 56g keeps the last digit
    // typed, 2.
    for (const char *field : {"56", "56b", "56c", "56d", "56e", "56f", "56g"})
      QVERIFY(s.stored("1", field).size() == 1);
    QCOMPARE(s.stored("1", "56g"), QStringLiteral("2"));
    QCOMPARE(s.stored("1", "1"), QStringLiteral("2"));
  }

  void aClickTakesTheWholeBox() {
    Sheet s;
    s.fx.setAnswers("1", {{"45", "2"}});
    s.select("1");
    // The click lands at x = 2, near one edge of the box, yet the whole answer comes up selected.
    // The next digit therefore replaces the answer and moves focus on.
    QTest::mouseClick(s.box(45), Qt::LeftButton, {}, QPoint(2, s.box(45)->height() / 2));
    QCOMPARE(s.focused(), s.box(45));
    QCOMPARE(s.box(45)->selectedText(), QStringLiteral("2"));
    QTest::keyClick(s.box(45), '0');
    QCOMPARE(s.box(45)->text(), QStringLiteral("0"));
    QCOMPARE(s.focused(), s.box(46));
  }

  // Tab, Shift+Tab and the arrows walk the boxes in item order, over the unbound boxes; right to left,
  // the left arrow is "next".
  void keysWalkTheBoxes_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("tab") << 1 << int(Qt::Key_Tab) << 2;
    QTest::newRow("tab over 56") << 55 << int(Qt::Key_Tab) << 57;
    QTest::newRow("tab to the parts") << 112 << int(Qt::Key_Tab) << 114;
    QTest::newRow("shift+tab") << 2 << int(Qt::Key_Backtab) << 1;
    QTest::newRow("shift+tab over 56") << 57 << int(Qt::Key_Backtab) << 55;
    QTest::newRow("shift+tab from the parts") << 114 << int(Qt::Key_Backtab) << 112;
    QTest::newRow("down") << 20 << int(Qt::Key_Down) << 21;
    QTest::newRow("up") << 21 << int(Qt::Key_Up) << 20;
    QTest::newRow("left reads on") << 7 << int(Qt::Key_Left) << 8;
    QTest::newRow("right goes back") << 8 << int(Qt::Key_Right) << 7;
    QTest::newRow("nothing before the first") << 1 << int(Qt::Key_Up) << 1;
  }
  void keysWalkTheBoxes() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    Sheet s;
    QCOMPARE(s.window->layoutDirection(), Qt::RightToLeft);
    s.select("1");
    s.box(from)->setFocus();
    // Key_Backtab is sent with Shift held, as a real Shift+Tab arrives.
    QTest::keyClick(s.box(from), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(s.focused(), s.box(to));
    // Moving between boxes never counts as a change.
    QCOMPARE(s.window->typing().changes(), 0);
  }

  void tabLeavesTheSheet() {
    Sheet s;
    s.select("1");
    s.box(120)->setFocus();
    // From the last box, Tab leaves the grid for the save button.
    QTest::keyClick(s.box(120), Qt::Key_Tab);
    QCOMPARE(s.focused(), child<QPushButton>(s.window, "save"));
  }

  void backspaceEmptiesWhereverTheCursorStands() {
    Sheet s;
    s.fx.setAnswers("1", {{"60", "1"}});
    s.select("1");
    s.box(60)->setFocus();
    s.box(60)->home(false);
    QTest::keyClick(s.box(60), Qt::Key_Backspace);
    QCOMPARE(s.box(60)->text(), QString());
    QCOMPARE(s.focused(), s.box(61));
    s.click("save");
    QCOMPARE(s.stored("1", "60"), QString());
  }

  void saveReportsOnlyARealWrite() {
    Sheet s;
    // Nothing selected: an empty code box, then a code typed but never selected.
    s.click("save");
    child<QLineEdit>(s.window, "code")->setText("1");
    s.click("save");
    // Both presses give the same message, because a typed code is not a selection.
    QCOMPARE(s.timedTexts(), (QStringList{SelectFirst, SelectFirst}));
    s.messages.clear();
    s.select("1");
    s.box(9)->setFocus();
    s.type("2");
    s.click("save");
    QCOMPARE(s.timedTexts(), QStringList{Saved});
    QCOMPARE(s.stored("1", "9"), QStringLiteral("2"));
    // A successful save resets the change counter.
    QCOMPARE(s.window->typing().changes(), 0);
    // A failed write says so and no success follows.
    s.messages.clear();
    s.box(10)->setFocus();
    s.type("1");
    // Here the row is deleted after the subject was selected; in subjectWithoutAnswerRow it is
    // missing before selection and the save succeeds. This save must report one error, show no
    // success message and keep the unsaved digit in its box.
    QVERIFY(store::deleteByCode(*s.fx.subjects(), t::Answer, "1").ok());
    s.click("save");
    QCOMPARE(s.messages.messages.size(), 1);
    QCOMPARE(s.messages.last().title, QStringLiteral("خطا"));
    QVERIFY(!s.timedTexts().contains(Saved));
    QCOMPARE(s.box(10)->text(), QStringLiteral("1"));
  }

  // Selecting another subject writes the pending edits first and clears the boxes. Exit does the
  // same before the window goes.
  void editsAreWrittenBeforeAnotherSubjectOrLeaving() {
    Sheet s;
    s.select("1");
    s.box(30)->setFocus();
    s.type("12");
    s.select("2");
    QCOMPARE(s.stored("1", "30"), QStringLiteral("1"));
    QCOMPARE(s.stored("1", "31"), QStringLiteral("2"));
    // Box 30 now shows subject 2, who has no answer there.
    QCOMPARE(s.box(30)->text(), QString());
    s.box(40)->setFocus();
    s.type("0");
    s.click("exit");
    // QTRY_VERIFY waits until the window has been destroyed and the QPointer reads null.
    QTRY_VERIFY(!s.window);
    QCOMPARE(s.stored("2", "40"), QStringLiteral("0"));
  }

  // The answer row is removed before selection. The first save then adds exactly one row for the
  // code, holding the two digits typed from box 1 onward.
  void subjectWithoutAnswerRow() {
    Sheet s;
    QVERIFY(store::deleteByCode(*s.fx.subjects(), t::Answer, "2").ok());
    s.select("2");
    for (int n : {1, 57, 114})
      QVERIFY(s.box(n)->text().isEmpty());
    s.type("21");
    s.click("save");
    QCOMPARE(s.timedTexts(), QStringList{Saved});
    auto rows = store::selectByCode(*s.fx.subjects(), t::Answer, "2");
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().value("1"), QStringLiteral("2"));
    QCOMPARE(rows->first().value("2"), QStringLiteral("1"));
  }
};

VORP_TEST_CLASS(TestAnswerSheet)
#include "tst_answer_sheet.moc"
