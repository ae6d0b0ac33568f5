// The lookup window driven as a user does: the grid, the three search boxes and the deletion of a
// subject with its answers and competence record.

#include "SubjectsTestSupport.h"
#include "store/Schema.h"
#include "subjects/ui/SubjectLookupWindow.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vorp;
using namespace vorp::subjects::ui;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
// Codes 1 and 2 share a first name, and code 12 has the same name with a trailing blank. Codes 1
// and 3 share a last name, and code 4 has an apostrophe in its first name. Codes 3 and 4 are moved
// into group B by updates after insertion, through a connection of their own.
void register5(const test::ProgramDirFixture &fx) {
  fx.addSubject("1", "علي", "احمدي");
  fx.addSubject("2", "علي", "رضايي");
  fx.addSubject("3", "مريم", "احمدي");
  fx.addSubject("4", "O'Neil", "Smith");
  fx.addSubject("12", "علي ", "نوري");
  auto c = fx.subjects();
  QVERIFY(store::updateByCode(*c, t::Subject, "3", {{f::Group, "B"}}).ok());
  QVERIFY(store::updateByCode(*c, t::Subject, "4", {{f::Group, "B"}}).ok());
}

// Reads the code column (column 0) of every grid row, in displayed order.
QStringList shownCodes(SubjectLookupWindow &w) {
  QAbstractItemModel *m = w.grid()->model();
  QStringList codes;
  for (int r = 0; r < m->rowCount(); ++r)
    codes << m->index(r, 0).data().toString();
  return codes;
}

// Counts the rows a table holds for a code, read through a fresh connection, so the window's own
// state plays no part.
int rows(const test::ProgramDirFixture &fx, const char *table, const QString &code) {
  auto c = fx.subjects();
  return static_cast<int>(store::selectByCode(*c, table, code)->size());
}

// Replaces an editable combo box's text by keys: select all, backspace, then type. The window thus
// sees the same key-driven edits a user makes, and an empty text only clears the box.
void typeInto(QComboBox *box, const QString &text) {
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
  test::typeText(box->lineEdit(), text);
}

// Chooses an exact entry through the opened popup with a mouse click, failing at once if the value
// is not in the list. The 50 ms waits let the popup appear and close before the click and the
// check.
void pickValue(QComboBox *box, const QString &value) {
  const int i = box->findText(value, Qt::MatchExactly);
  QVERIFY2(i >= 0, qPrintable(value));
  box->setFocus();
  // Open the list and choose the entry, as a user does.
  box->showPopup();
  QAbstractItemView *view = box->view();
  QTest::qWait(50);
  const QRect r = view->visualRect(view->model()->index(i, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTest::qWait(50);
  QCOMPARE(box->currentText(), value);
}
} // namespace

class TestSubjectLookup : public QObject {
  Q_OBJECT
private slots:
  // Opening lists every subject in stored order, with 12 after 4. All three search boxes start
  // empty, and the group box offers seven letters, ending at G.
  void opensWithEverySubject() {
    test::ProgramDirFixture fx;
    register5(fx);
    SubjectLookupWindow w(fx.dir());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("کد آزمودنی"));
    QCOMPARE(shownCodes(w), (QStringList{"1", "2", "3", "4", "12"}));
    QStringList headers;
    for (int c = 0; c < w.grid()->model()->columnCount(); ++c)
      headers << w.grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"کدآزمودنی", "نام", "نام خانوادگی", "سن"}));
    QCOMPARE(w.findChild<QGroupBox *>("gridFrame")->title(), QStringLiteral("مشخصات آزمودنی"));
    QCOMPARE(w.findChild<QGroupBox *>("deleteFrame")->title(), QStringLiteral("حذف کردن آزمودنی"));
    QCOMPARE(w.findChild<QPushButton *>("deleteSubject")->text(), QStringLiteral("حذف "));
    // The name boxes offer the register's names, each once; the group box the letters A to G.
    QCOMPARE(w.firstNameBox()->count(), 4);
    QCOMPARE(w.groupBox()->count(), 7);
    QCOMPARE(w.groupBox()->itemText(6), QStringLiteral("G"));
    for (QComboBox *box : {w.firstNameBox(), w.lastNameBox(), w.groupBox()})
      QCOMPARE(box->currentText(), QString());
  }

  // Each box finds, as it is typed, the subjects whose field begins with the text as a Persian
  // reader takes it: Arabic or Persian yeh and kaf, blanks and the non-joiner alike.
  void searchFindsBeginningsAsTyped_data() {
    QTest::addColumn<int>("which"); // 0 first name, 1 last name, 2 group
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("Persian yeh finds Arabic yeh") << 0 << "علی" << QStringList{"1", "2", "12", "5", "6", "7"};
    QTest::newRow("first letters") << 0 << "عل" << QStringList{"1", "2", "12", "5", "6", "7"};
    QTest::newRow("a trailing blank counts as nothing") << 0 << "علي " << QStringList{"1", "2", "12", "5", "6", "7"};
    QTest::newRow("blank, non-joiner or none") << 0 << "علی ر" << QStringList{"5", "6", "7"};
    QTest::newRow("non-joiner typed") << 0 << "علی‌رض" << QStringList{"5", "6", "7"};
    QTest::newRow("run together") << 0 << "علیرضا" << QStringList{"5", "6", "7"};
    QTest::newRow("the middle of a name finds nothing") << 0 << "رضا" << QStringList{};
    QTest::newRow("apostrophe is a character") << 0 << "O'N" << QStringList{"4"};
    QTest::newRow("apostrophe trick finds nothing") << 0 << "x' OR '1'='1" << QStringList{};
    QTest::newRow("last name, Persian kaf") << 1 << "احمدی" << QStringList{"1", "3"};
    QTest::newRow("group") << 2 << "B" << QStringList{"3", "4"};
    QTest::newRow("group is case-sensitive") << 2 << "b" << QStringList{};
  }
  // Three spellings of one compound name are added as codes 5 to 7, bringing the register to
  // eight, the count expected once the box is emptied.
  void searchFindsBeginningsAsTyped() {
    QFETCH(int, which);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    test::ProgramDirFixture fx;
    register5(fx);
    fx.addSubject("5", "علیرضا", "کاظمی");
    fx.addSubject("6", "علی رضا", "کاظمی");
    fx.addSubject("7", "علی‌رضا", "کاظمی");
    SubjectLookupWindow w(fx.dir());
    w.show();
    QComboBox *boxes[] = {w.firstNameBox(), w.lastNameBox(), w.groupBox()};
    typeInto(boxes[which], typed);
    QCOMPARE(shownCodes(w), codes);
    // Emptying the box shows every subject again.
    typeInto(boxes[which], QString());
    QCOMPARE(shownCodes(w).size(), 8);
  }

  // Each letter typed narrows the grid at once.
  void narrowsAsEachLetterIsTyped() {
    test::ProgramDirFixture fx;
    register5(fx);
    SubjectLookupWindow w(fx.dir());
    w.show();
    w.firstNameBox()->setFocus();
    QStringList seen;
    for (const QString &letter : {QStringLiteral("م"), QStringLiteral("ر"), QStringLiteral("ی"), QStringLiteral("ن")}) {
      test::typeText(w.firstNameBox()->lineEdit(), letter);
      seen << shownCodes(w).join(',');
    }
    QCOMPARE(seen, (QStringList{"3", "3", "3", ""}));
  }

  // A code typed in Persian digits deletes the subject stored with ASCII digits.
  void deletesByCodeTypedInPersianDigits() {
    test::ProgramDirFixture fx;
    register5(fx);
    test::MessageRecorder rec;
    SubjectLookupWindow w(fx.dir());
    w.show();
    test::typeText(w.codeBox(), "۱۲");
    QTest::mouseClick(w.findChild<QPushButton *>("deleteSubject"), Qt::LeftButton);
    QCOMPARE(rec.texts().value(1), QStringLiteral("حذف با موفقیت انجام گرفت"));
    QCOMPARE(rows(fx, t::Subject, "12"), 0);
  }

  // Setting one box clears the others, so only one filters at a time. Picking a last name shows
  // code 2. Picking a first name clears the last name and shows 1, 2 and 12. Typing a group clears
  // both name boxes.
  void eachBoxEmptiesTheOthers() {
    test::ProgramDirFixture fx;
    register5(fx);
    SubjectLookupWindow w(fx.dir());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    pickValue(w.lastNameBox(), "رضايي");
    QCOMPARE(shownCodes(w), QStringList{"2"});
    pickValue(w.firstNameBox(), "علي");
    QCOMPARE(w.lastNameBox()->currentText(), QString());
    QCOMPARE(shownCodes(w), (QStringList{"1", "2", "12"})); // "علي " too: the blank counts as nothing
    typeInto(w.groupBox(), "B");
    QCOMPARE(w.firstNameBox()->currentText(), QString());
    QCOMPARE(w.lastNameBox()->currentText(), QString());
    QCOMPARE(shownCodes(w), (QStringList{"3", "4"}));
  }

  // An empty code has its own message. Unknown codes, a leading blank, a leading zero and a
  // quoted-condition code share the not-found message, so the typed code is compared as exact
  // text.
  void deletionMessages_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "شما باید شماره آزمودنی مورد نظر را وارد کنید";
    QTest::newRow("unknown") << "99"
                             << "فردی با این کد وجود ندارد";
    QTest::newRow("leading blank") << " 12"
                                   << "فردی با این کد وجود ندارد";
    QTest::newRow("leading zero") << "012"
                                  << "فردی با این کد وجود ندارد";
    QTest::newRow("apostrophe") << "1' OR '1'='1"
                                << "فردی با این کد وجود ندارد";
  }
  // Each case raises exactly one timed message, with no confirmation asked, and all five subjects
  // stay in the grid.
  void deletionMessages() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    test::ProgramDirFixture fx;
    register5(fx);
    test::MessageRecorder rec;
    SubjectLookupWindow w(fx.dir());
    w.show();
    test::typeText(w.codeBox(), code);
    QTest::mouseClick(w.findChild<QPushButton *>("deleteSubject"), Qt::LeftButton);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().kind, QStringLiteral("timed"));
    QCOMPARE(rec.last().text, message);
    QCOMPARE(shownCodes(w).size(), 5);
  }

  // Answering no to the warning stops the deletion: only the question is shown, and subject 12
  // keeps one row in each of the subject, answer and activity tables.
  void answeringNoDeletesNothing() {
    test::ProgramDirFixture fx;
    register5(fx);
    test::MessageRecorder rec;
    rec.answerNext(false);
    SubjectLookupWindow w(fx.dir());
    w.show();
    test::typeText(w.codeBox(), "12");
    QTest::mouseClick(w.findChild<QPushButton *>("deleteSubject"), Qt::LeftButton);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().kind, QStringLiteral("ask"));
    QCOMPARE(rec.last().title, QStringLiteral("هشدار"));
    QCOMPARE(rec.last().text, QStringLiteral("آیا برای حذف کردن مطمئن هستید؟"));
    for (const char *table : {t::Subject, t::Answer, t::Activity})
      QCOMPARE(rows(fx, table, "12"), 1);
  }

  // A second row with code 2 is added, and the grid is filtered by last name first. One confirmed
  // deletion removes only one row of code 2 from each table, leaving the second row's first name.
  // It then empties and focuses the code box, and lists every subject again while the search text
  // stays. The remaining duplicate is listed last, after 12. A second deletion removes the rest,
  // and code 1 keeps its row.
  void deletingRemovesTheSubjectsRows() {
    test::ProgramDirFixture fx;
    register5(fx);
    fx.addSubject("2", "دوم", "تكراري"); // a second row with the same code
    test::MessageRecorder rec;
    SubjectLookupWindow w(fx.dir());
    w.show();
    typeInto(w.lastNameBox(), "رضايي");
    QCOMPARE(shownCodes(w), QStringList{"2"});
    test::typeText(w.codeBox(), "2");
    QTest::mouseClick(w.findChild<QPushButton *>("deleteSubject"), Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"آیا برای حذف کردن مطمئن هستید؟", "حذف با موفقیت انجام گرفت"}));
    QCOMPARE(w.codeBox()->text(), QString());
    QCOMPARE(w.focusWidget(), w.codeBox());
    // Every subject again, the search text kept but no longer filtering.
    QCOMPARE(shownCodes(w), (QStringList{"1", "3", "4", "12", "2"}));
    QCOMPARE(w.lastNameBox()->currentText(), QStringLiteral("رضايي"));
    // Only the first row of the code went; the second needs a deletion of its own.
    for (const char *table : {t::Subject, t::Answer, t::Activity})
      QCOMPARE(rows(fx, table, "2"), 1);
    QCOMPARE(fx.ideRow("2").value(f::FirstName), QStringLiteral("دوم"));
    test::typeText(w.codeBox(), "2");
    QTest::mouseClick(w.findChild<QPushButton *>("deleteSubject"), Qt::LeftButton);
    for (const char *table : {t::Subject, t::Answer, t::Activity})
      QCOMPARE(rows(fx, table, "2"), 0);
    QCOMPARE(rows(fx, t::Subject, "1"), 1);
  }

  // A failing DELETE on the activity table shows an error instead of success and keeps the typed
  // code. All three tables still hold subject 3's rows, so the subject and answer rows are not
  // removed on their own.
  void failedDeletionSaysSo() {
    test::ProgramDirFixture fx;
    register5(fx);
    test::breakWrites(fx, t::Activity, "DELETE");
    test::MessageRecorder rec;
    SubjectLookupWindow w(fx.dir());
    w.show();
    test::typeText(w.codeBox(), "3");
    QTest::mouseClick(w.findChild<QPushButton *>("deleteSubject"), Qt::LeftButton);
    QCOMPARE(rec.last().kind, QStringLiteral("show"));
    QCOMPARE(rec.last().icon, ui::Icon::Error);
    QVERIFY(rec.last().text.contains("simulated write failure"));
    QVERIFY(!rec.texts().contains("حذف با موفقیت انجام گرفت"));
    QCOMPARE(w.codeBox()->text(), QStringLiteral("3"));
    for (const char *table : {t::Subject, t::Answer, t::Activity})
      QCOMPARE(rows(fx, table, "3"), 1);
  }

  // Esc pressed in the code box closes the lookup window.
  void escapeCloses() {
    test::ProgramDirFixture fx;
    register5(fx);
    SubjectLookupWindow w(fx.dir());
    w.show();
    QTest::keyClick(w.codeBox(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
  }
};

VORP_TEST_CLASS(TestSubjectLookup)
#include "tst_subject_lookup.moc"
