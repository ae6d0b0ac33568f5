// The editing window driven as a user does: the grid, the detail inputs, save, cancel and Esc, and
// what happens to typed corrections when another subject is chosen or the window closes.

#include "SubjectsTestSupport.h"
#include "store/Schema.h"
#include "subjects/SubjectTableModel.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectForm.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vorp;
using namespace vorp::subjects::ui;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
// Opens a SubjectEditWindow on the fixture's directory and waits until it is exposed, so that
// mouse clicks land on laid-out widgets.
struct Window {
  explicit Window(const test::ProgramDirFixture &fx) : w(fx.dir()) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
  }
  // Finds the detail input for a schema field by its field name, through the window's form.
  QLineEdit *box(const char *field) { return w.form()->lineEdit(QLatin1String(field)); }
  QPushButton *button(const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); }
  // Clicks the centre of the cell in column 1 of the given row on the grid's viewport, so that the
  // row change goes through the view's own mouse handling as a user's click does.
  void clickRow(int row) {
    QTableView *g = w.grid();
    const QRect r = g->visualRect(g->model()->index(row, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  SubjectEditWindow w;
};

// Codes 1 to 3, in that order. Only the second subject is also given a sex value and one more
// field, which gridAndDetails reads back after selecting row 1.
void threeSubjects(const test::ProgramDirFixture &fx) {
  fx.addSubject("1", "آرش", "رحيمي");
  fx.addSubject("2", "سارا", "كريمي", "دختر", "12");
  fx.addSubject("3", "بهرام", "نادري");
}
} // namespace

class TestSubjectEdit : public QObject {
  Q_OBJECT
private slots:
  // The grid lists all three subjects under five headers with the first row current, and that
  // row's values fill the detail inputs. The code and registration time inputs are read-only.
  void gridAndDetails() {
    test::ProgramDirFixture fx;
    threeSubjects(fx);
    Window win(fx);
    QCOMPARE(win.w.windowTitle().isEmpty(), false);
    QAbstractItemModel *m = win.w.grid()->model();
    QCOMPARE(m->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
      headers << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Code", "FName", "LName", "Sen", "Tahsil"}));
    QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("كريمي"));
    QCOMPARE(win.w.currentRow(), 0);
    QCOMPARE(win.box(f::FirstName)->text(), QStringLiteral("آرش"));
    QVERIFY(win.box(f::Code)->isReadOnly());
    QVERIFY(win.box(f::RegistrationTime)->isReadOnly());
    QCOMPARE(win.box(f::RegistrationTime)->text(), QStringLiteral("10:00"));

    win.clickRow(1);
    QCOMPARE(win.w.currentRow(), 1);
    QCOMPARE(win.box(f::Code)->text(), QStringLiteral("2"));
    QCOMPARE(win.w.form()->sexList()->currentText(), QStringLiteral("دختر"));
    // The age takes two characters, letters included (no key filter here).
    test::retype(win.box(f::Age), "1x5");
    QCOMPARE(win.box(f::Age)->text(), QStringLiteral("1x"));
  }

  // Subject 3 gets a new first name, an emptied education field and a new sex. One save writes all
  // three to its stored row, shows a single success message, refreshes that grid cell and clears
  // the unsaved flag. Subject 1 stays unchanged.
  void saveWritesTheCorrection() {
    test::ProgramDirFixture fx;
    threeSubjects(fx);
    test::MessageRecorder rec;
    Window win(fx);
    win.clickRow(2);
    test::retype(win.box(f::FirstName), "بهراد");
    test::retype(win.box(f::Education), QString()); // a required field may be emptied here
    test::pick(win.w.form()->sexList(), "دختر");
    QVERIFY(win.w.hasUnsavedChanges());
    QTest::mouseClick(win.button("editSave"), Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"ذخیره شد"});
    const store::Row row = fx.ideRow("3");
    QCOMPARE(row.value(f::FirstName), QStringLiteral("بهراد"));
    QCOMPARE(row.value(f::Education), QString());
    QCOMPARE(row.value(f::Sex), QStringLiteral("دختر")); // and with it the girls' norms
    QCOMPARE(win.w.grid()->model()->index(2, 1).data().toString(), QStringLiteral("بهراد"));
    QVERIFY(!win.w.hasUnsavedChanges());
    QCOMPARE(fx.ideRow("1").value(f::FirstName), QStringLiteral("آرش"));
  }

  // Esc throws away the typed name without closing the window and makes the first row current.
  // Returning to row 1 shows the stored name again, and the store never received the edit.
  void escapeRestoresStoredValues() {
    test::ProgramDirFixture fx;
    threeSubjects(fx);
    test::MessageRecorder rec;
    Window win(fx);
    win.clickRow(1);
    test::retype(win.box(f::FirstName), "ساره");
    QTest::keyClick(win.box(f::FirstName), Qt::Key_Escape);
    QVERIFY(win.w.isVisible());
    QCOMPARE(win.w.currentRow(), 0); // the first row is current again
    win.clickRow(1);
    QCOMPARE(win.box(f::FirstName)->text(), QStringLiteral("سارا"));
    QCOMPARE(fx.ideRow("2").value(f::FirstName), QStringLiteral("سارا"));
    QVERIFY(rec.messages.isEmpty()); // cancelling is asked for, so nothing is asked back
  }

  // Whether the save question is answered yes or no.
  void choosingAnotherSubjectAsksFirst_data() {
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("save them") << true;
    QTest::newRow("drop them") << false;
  }
  // An edit to subject 1's last name, then a click on row 2, asks one question that names code 1.
  // Either answer moves to the third subject, and only yes writes the new surname. The final
  // click, made with no edits, must ask nothing.
  void choosingAnotherSubjectAsksFirst() {
    QFETCH(bool, answerYes);
    test::ProgramDirFixture fx;
    threeSubjects(fx);
    test::MessageRecorder rec;
    rec.answerNext(answerYes);
    Window win(fx);
    test::retype(win.box(f::LastName), "رحيم زاده");
    win.clickRow(2);
    QCOMPARE(rec.messages.first().kind, QStringLiteral("ask"));
    QVERIFY(rec.messages.first().text.contains("1"));
    QCOMPARE(win.w.currentRow(), 2);
    QCOMPARE(win.box(f::Code)->text(), QStringLiteral("3"));
    QCOMPARE(fx.ideRow("1").value(f::LastName), answerYes ? QStringLiteral("رحيم زاده") : QStringLiteral("رحيمي"));
    // Moving on without changes asks nothing.
    rec.clear();
    win.clickRow(0);
    QVERIFY(rec.messages.isEmpty());
  }

  // Closing with edits asks whether to save. The first window answers yes, hides, and its value is
  // stored. After that, every UPDATE on the subject table fails. A yes to closing or to a row
  // change then shows the failure, keeps the window open on row 0 and leaves the typed text on
  // screen. A no finally closes the window, and the value saved by the first window remains.
  void closingWithUnsavedChanges() {
    test::ProgramDirFixture fx;
    threeSubjects(fx);
    test::MessageRecorder rec;
    {
      Window win(fx);
      test::retype(win.box(f::InformantRelation), "پدر");
      rec.answerNext(true);
      QTest::mouseClick(win.button("editExit"), Qt::LeftButton);
      QVERIFY(!win.w.isVisible());
      QCOMPARE(fx.ideRow("1").value(f::InformantRelation), QStringLiteral("پدر"));
    }
    // When saving fails the window stays open with the correction on screen.
    test::breakWrites(fx, t::Subject, "UPDATE");
    rec.clear();
    Window win(fx);
    test::retype(win.box(f::InformantRelation), "خاله");
    rec.answerNext(true);
    win.w.close();
    QVERIFY(win.w.isVisible());
    QCOMPARE(rec.last().kind, QStringLiteral("show"));
    QVERIFY(rec.last().text.contains("simulated write failure"));
    QCOMPARE(win.box(f::InformantRelation)->text(), QStringLiteral("خاله"));
    // Choosing another subject with a failing save also stays on this one.
    rec.answerNext(true);
    win.clickRow(1);
    QCOMPARE(win.w.currentRow(), 0);
    QCOMPARE(win.box(f::InformantRelation)->text(), QStringLiteral("خاله"));
    // Dropping them on purpose lets the window close.
    rec.answerNext(false);
    win.w.close();
    QVERIFY(!win.w.isVisible());
    QCOMPARE(fx.ideRow("1").value(f::InformantRelation), QStringLiteral("پدر"));
  }

  // With updates failing, save raises exactly one message with the error icon and no success text.
  // The typed name stays on screen and the window still counts as changed.
  void saveFailureIsReported() {
    test::ProgramDirFixture fx;
    threeSubjects(fx);
    test::breakWrites(fx, t::Subject, "UPDATE");
    test::MessageRecorder rec;
    Window win(fx);
    test::retype(win.box(f::FirstName), "آرمان");
    QTest::mouseClick(win.button("editSave"), Qt::LeftButton);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().icon, ui::Icon::Error);
    QVERIFY(!rec.texts().contains("ذخیره شد"));
    QCOMPARE(win.box(f::FirstName)->text(), QStringLiteral("آرمان"));
    QVERIFY(win.w.hasUnsavedChanges());
  }

  // Another workstation changed the name since this window showed it: the save asks, and does what
  // the user chose. The surname, changed only here, is saved unless the user cancels.
  void changedElsewhereIsAsked_data() {
    // The same three cases run once per storage engine in test::AllEngines.
    QTest::addColumn<int>("engine");
    // For example, the cancel row keeps the other workstation's first name and the old surname in
    // the store, while the screen still shows the typed name.
    QTest::addColumn<int>("choice"); // keep theirs, overwrite, cancel
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedSurname");
    QTest::addColumn<QString>("shownName");
    for (test::Engine e : test::AllEngines) {
      test::newEngineRow(e, "keep theirs") << 0 << "سيامك"
                                           << "نوري"
                                           << "سيامك";
      test::newEngineRow(e, "overwrite") << 1 << "آرمان"
                                         << "نوري"
                                         << "آرمان";
      test::newEngineRow(e, "cancel") << 2 << "سيامك"
                                      << "رحيمي"
                                      << "آرمان";
    }
  }
  // Both names are retyped here. A second connection then changes only subject 1's first name, so
  // only the first name conflicts at save. The choice is queued before the click because the
  // question is asked during it. Unsaved changes remain, and no success message appears, only when
  // the user cancels (choice 2).
  void changedElsewhereIsAsked() {
    QFETCH(int, choice);
    QFETCH(QString, storedName);
    QFETCH(QString, storedSurname);
    QFETCH(QString, shownName);
    VORP_ENGINE_FIXTURE(fx);
    threeSubjects(fx);
    test::MessageRecorder rec;
    Window win(fx);
    test::retype(win.box(f::FirstName), "آرمان");
    test::retype(win.box(f::LastName), "نوري");
    auto other = fx.subjects();
    QVERIFY(store::updateByCode(*other, t::Subject, "1", {{f::FirstName, "سيامك"}}).ok());
    rec.chooseNext(choice);
    QTest::mouseClick(win.button("editSave"), Qt::LeftButton);
    QCOMPARE(rec.messages.first().kind, QString("choose"));
    QVERIFY2(rec.messages.first().text.contains("سيامك"), qPrintable(rec.messages.first().text));
    QCOMPARE(fx.ideRow("1").value(f::FirstName), storedName);
    QCOMPARE(fx.ideRow("1").value(f::LastName), storedSurname);
    QCOMPARE(win.box(f::FirstName)->text(), shownName);
    QCOMPARE(win.w.hasUnsavedChanges(), choice == 2);
    QCOMPARE(rec.texts().contains("ذخیره شد"), choice != 2);
  }

  // With no subjects the grid is empty, the inputs are blank and the name input is disabled.
  // Cancel and close then raise no message.
  void emptyRegister() {
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    Window win(fx);
    QCOMPARE(win.w.grid()->model()->rowCount(), 0);
    QCOMPARE(win.box(f::FirstName)->text(), QString());
    QCOMPARE(win.box(f::Code)->text(), QString());
    QVERIFY(!win.box(f::FirstName)->isEnabled());
    QTest::mouseClick(win.button("editCancel"), Qt::LeftButton);
    win.w.close();
    QVERIFY(rec.messages.isEmpty());
  }

  // A thousand subjects are inserted in one transaction. The grid's model starts with fewer rows
  // and loads more on request. Calling fetchMore until canFetchMore is false brings all 1000, with
  // code "1000" last in the order they were inserted.
  void longRegisterReadsAScreenfulAtATime() {
    test::ProgramDirFixture fx;
    {
      auto c = fx.subjects();
      store::Transaction tx(*c);
      for (int i = 1; i <= 1000; ++i)
        QVERIFY(store::insertRow(*c, t::Subject, {{f::Code, QString::number(i)}}).ok());
      QVERIFY(tx.commit().ok());
    }
    Window win(fx);
    QAbstractItemModel *m = win.w.grid()->model();
    QVERIFY(m->rowCount() < 1000);
    win.w.grid()->scrollToBottom();
    while (m->canFetchMore({}))
      m->fetchMore({});
    QCOMPARE(m->rowCount(), 1000);
    QCOMPARE(m->index(999, 0).data().toString(), QStringLiteral("1000"));
  }
};

VORP_TEST_CLASS(TestSubjectEdit)
#include "tst_subject_edit.moc"
