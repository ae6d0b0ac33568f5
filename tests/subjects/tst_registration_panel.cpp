// The registration panel driven as a user does: the submenu command, typing, the sex list, save
// and close, with the messages it shows and the rows it leaves in the register.

#include "SubjectsTestSupport.h"
#include "shell/ui/Texts.h"
#include "store/Schema.h"
#include "store/Waiting.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectForm.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace vorp;
using namespace vorp::subjects::ui;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {
// Passed to test::FixedClock so the proposed completion date and registration time are known in
// advance; the save test later expects the same two texts in the stored row.
const QDateTime kNow(QDate(2023, 7, 31), QTime(14, 5, 9)); // 1402/05/09

// Opens the panel the way a user does: the details button shows the submenu, then its
// "registerNew" button opens registration. It returns nullptr when that button is missing or
// hidden, so the callers' QVERIFY(p) fails cleanly instead of clicking a widget no user could
// reach.
RegistrationPanel *openRegistration(shell::ui::MainWindow &w) {
  QTest::mouseClick(w.subjectDetailsButton(), Qt::LeftButton);
  auto *reg = w.findChild<QPushButton *>("registerNew");
  if (!reg || !reg->isVisible())
    return nullptr;
  QTest::mouseClick(reg, Qt::LeftButton);
  return RegistrationPanel::of(w);
}

// Callers pass schema field constants; the form looks up its line edit by that field name.
QLineEdit *box(RegistrationPanel *p, const char *field) { return p->form()->lineEdit(QLatin1String(field)); }

// Fills every required input except the one named.
void fillRequired(RegistrationPanel *p, const QString &code, const QString &skip = QString()) {
  // Only the text inputs are typed here. The sex list is not editable, so it is picked separately
  // below.
  const QList<std::pair<const char *, QString>> typed{
      {f::Code, code}, {f::FirstName, "سارا"}, {f::LastName, "محمدي"}, {f::Age, "9"}, {f::Education, "سوم"}};
  // With an empty `skip` every input is filled. Otherwise only the named one is left as it was,
  // which is how checksInOrder isolates one check at a time.
  for (const auto &[field, text] : typed)
    if (skip != QLatin1String(field))
      test::retype(box(p, field), text);
  if (skip != QLatin1String(f::Sex))
    test::pick(p->form()->sexList(), "دختر");
}

// A program directory, the message recorder and a main window, as every case here needs.
struct Session {
  // Declared before `w`, because `w`'s default initializer builds the window on this fixture's
  // directory and members are initialised in declaration order.
  test::ProgramDirFixture fx;
  test::MessageRecorder rec;
  std::unique_ptr<shell::ui::MainWindow> w = test::mainWindowOn(fx);
  RegistrationPanel *open() { return openRegistration(*w); }
};

// Counts through a connection taken from the fixture rather than through the panel, so a count of
// 0 shows that nothing reached the file.
int rows(const test::ProgramDirFixture &fx, const char *table) {
  auto c = fx.subjects();
  return static_cast<int>(store::rowCount(*c, table).value());
}
} // namespace

class TestRegistrationPanel : public QObject {
  Q_OBJECT
private slots:
  // Codes 8, 9 and 7 are added out of order, so the proposed "10" is one past the highest code and
  // not one past the last one added.
  void opensWithProposalDateTimeAndFocus() {
    Session s;
    s.fx.addSubject("8");
    s.fx.addSubject("9");
    s.fx.addSubject("7");
    test::FixedClock clock(kNow);
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    QVERIFY(p->isVisible());
    // While registration is open, the details button is disabled and its submenu is hidden; saving
    // or closing enables the button again.
    QVERIFY(!s.w->subjectDetailsButton()->isEnabled());
    QVERIFY(!s.w->findChild<QWidget *>("subjectSubmenu")->isVisible());
    QCOMPARE(box(p, f::Code)->text(), QStringLiteral("10"));
    QCOMPARE(box(p, f::CompletionDate)->text(), QStringLiteral("1402/05/09"));
    QCOMPARE(box(p, f::RegistrationTime)->text(), QStringLiteral("14:05:09"));
    QVERIFY(box(p, f::RegistrationTime)->isReadOnly());
    QCOMPARE(s.w->focusWidget(), box(p, f::FirstName));
    for (const char *field : {f::FirstName, f::LastName, f::Age, f::Education, f::InformantRelation})
      QVERIFY(box(p, field)->text().isEmpty());
    QComboBox *sex = p->form()->sexList();
    QCOMPARE(sex->count(), 2);
    QCOMPARE(sex->itemText(0), QStringLiteral("پسر"));
    QCOMPARE(sex->itemText(1), QStringLiteral("دختر"));
    QVERIFY(!sex->isEditable());
    // No sex is chosen in advance, so leaving it unpicked fails the sex check.
    QCOMPARE(sex->currentText(), QString());
    QCOMPARE(box(p, f::Age)->maxLength(), 2);
    // Right to left: the code stands right of the first name, the first name above the last name.
    QVERIFY(box(p, f::Code)->mapToGlobal(QPoint()).x() > box(p, f::FirstName)->mapToGlobal(QPoint()).x());
    QVERIFY(box(p, f::LastName)->mapToGlobal(QPoint()).y() > box(p, f::FirstName)->mapToGlobal(QPoint()).y());
    // Every input is named by its caption.
    auto *codeLabel = p->findChild<QLabel *>(QStringLiteral("label_") + f::Code);
    QCOMPARE(codeLabel->text(), QStringLiteral(":کد آزمودنی"));
    QCOMPARE(codeLabel->buddy(), box(p, f::Code));
    QCOMPARE(p->form()->noSchool()->text(), QStringLiteral("به مدرسه نمی‌رود"));
  }

  // With no subjects there is no code to propose. A save with nothing typed stops at the first
  // check, the code, and puts focus there.
  void emptyRegisterProposesNothing() {
    Session s;
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    QCOMPARE(box(p, f::Code)->text(), QString());
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.texts(), QStringList{"کد آزمودنی را وارد کنید"});
    QCOMPARE(s.w->focusWidget(), box(p, f::Code));
  }

  // "1a2" loses the letter and gives "12". "x123" loses the letter, and the maximum length of 2
  // stops the "3". Only the two rejected letters produce the digits message, so it appears exactly
  // twice.
  void digitsOnlyInCodeAndAge() {
    Session s;
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    test::typeText(box(p, f::Code), "1a2");
    QCOMPARE(box(p, f::Code)->text(), QStringLiteral("12"));
    test::typeText(box(p, f::Age), "x123");
    QCOMPARE(box(p, f::Age)->text(), QStringLiteral("12"));
    QCOMPARE(s.rec.texts().count("شما باید عدد وارد کنید"), 2);
  }

  // Each row leaves one required input empty while every other one is filled, so the single
  // message shown must be the one for that input. The rows follow the order in which the fields
  // are checked.
  void checksInOrder_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("message");
    QTest::newRow("code") << QString(f::Code) << "کد آزمودنی را وارد کنید";
    QTest::newRow("first name") << QString(f::FirstName) << "نام آزمودنی را وارد کنید";
    QTest::newRow("last name") << QString(f::LastName) << "نام خانوادگی آزمودنی را وارد کنید";
    QTest::newRow("sex") << QString(f::Sex) << "جنسیت آزمودنی را مشخص کنید";
    QTest::newRow("age") << QString(f::Age) << "سن آزمودنی را وارد کنید";
    QTest::newRow("education") << QString(f::Education) << "کلاس آزمودنی را وارد کنید";
  }
  void checksInOrder() {
    QFETCH(QString, left);
    QFETCH(QString, message);
    Session s;
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    fillRequired(p, "5", left);
    // Skipping the code is not enough, because a non-empty register would propose one. Clearing
    // the box makes the code check the one that fails.
    if (left == QLatin1String(f::Code))
      test::retype(box(p, f::Code), QString());
    // Clearing here means the count of one below covers only the save click.
    s.rec.clear();
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.messages.size(), 1);
    QCOMPARE(s.rec.last().kind, QStringLiteral("timed"));
    QCOMPARE(s.rec.last().title, QStringLiteral("پیام"));
    QCOMPARE(s.rec.last().text, message);
    // Focus moves to the input that failed its check. input() also returns the sex list, so the
    // sex row is checked the same way.
    QCOMPARE(s.w->focusWidget(), p->form()->input(left));
    QVERIFY(p->isVisible());
    QCOMPARE(rows(s.fx, t::Subject), 0);
  }

  // A successful save writes a Subject row, an Answer row with the same code and one Activity row,
  // shows a single confirmation and hides the panel.
  void savesThreeRowsThenCloses() {
    Session s;
    test::FixedClock clock(kNow);
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    fillRequired(p, "5");
    test::retype(box(p, f::FirstName), " "); // a single blank is a name as far as the check goes
    test::retype(box(p, f::InformantRelation), "مادر");
    // Clicking the no-school box is what makes NotInSchool store "1".
    QTest::mouseClick(p->form()->noSchool(), Qt::LeftButton);
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.texts(), QStringList{"ذخیره شد"});
    QVERIFY(!p->isVisible());
    QVERIFY(s.w->subjectDetailsButton()->isEnabled());
    const store::Row ide = s.fx.ideRow("5");
    QCOMPARE(ide.value(f::FirstName), QStringLiteral(" "));
    QCOMPARE(ide.value(f::LastName), QStringLiteral("محمدي"));
    QCOMPARE(ide.value(f::Sex), QStringLiteral("دختر"));
    QCOMPARE(ide.value(f::Age), QStringLiteral("9"));
    QCOMPARE(ide.value(f::NotInSchool), QStringLiteral("1"));
    QCOMPARE(ide.value(f::InformantRelation), QStringLiteral("مادر"));
    QCOMPARE(ide.value(f::CompletionDate), QStringLiteral("1402/05/09"));
    QCOMPARE(ide.value(f::RegistrationTime), QStringLiteral("14:05:09"));
    QCOMPARE(s.fx.answerRow("5").value(f::Code), QStringLiteral("5"));
    QCOMPARE(rows(s.fx, t::Activity), 1);

    // The next registration proposes the following code and starts empty.
    p = s.open();
    // The proposal is one past the code just saved (5 gives 6), and the previous subject's inputs
    // are gone.
    QCOMPARE(box(p, f::Code)->text(), QStringLiteral("6"));
    QCOMPARE(box(p, f::LastName)->text(), QString());
    QCOMPARE(p->form()->sexList()->currentIndex(), -1);
  }

  // A code already in the register is refused, and the panel keeps both its input and its
  // visibility. Codes compare as text, so "07" saves beside "7" and the seeded "7" row keeps its
  // own last name.
  void duplicateKeepsPanelAndInput() {
    Session s;
    s.fx.addSubject("7");
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    fillRequired(p, "7");
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.texts(), QStringList{"فرد دیگری با این کد ثبت شده"});
    QVERIFY(p->isVisible());
    QVERIFY(!s.w->subjectDetailsButton()->isEnabled());
    QCOMPARE(box(p, f::LastName)->text(), QStringLiteral("محمدي"));
    QCOMPARE(rows(s.fx, t::Subject), 1);
    // 07 is another code.
    test::retype(box(p, f::Code), "07");
    s.rec.clear();
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.texts(), QStringList{"ذخیره شد"});
    QCOMPARE(s.fx.ideRow("07").value(f::LastName), QStringLiteral("محمدي"));
    QCOMPARE(s.fx.ideRow("7").value(f::LastName), QStringLiteral("احمدي"));
  }

  // Only Answer inserts fail, yet no table keeps a row afterwards, so the panel's writes succeed
  // or fail together. The database's own failure text reaches the error message, and every input
  // is kept.
  void failedWriteSaysSoAndKeepsInput() {
    Session s;
    test::breakWrites(s.fx, t::Answer, "INSERT");
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    fillRequired(p, "3");
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.messages.size(), 1);
    QCOMPARE(s.rec.last().kind, QStringLiteral("show"));
    QCOMPARE(s.rec.last().icon, ui::Icon::Error);
    QVERIFY(s.rec.last().text.contains("simulated write failure"));
    QVERIFY(!s.rec.texts().contains("ذخیره شد"));
    QVERIFY(p->isVisible());
    QVERIFY(!s.w->subjectDetailsButton()->isEnabled());
    QCOMPARE(box(p, f::Code)->text(), QStringLiteral("3"));
    QCOMPARE(box(p, f::FirstName)->text(), QStringLiteral("سارا"));
    QCOMPARE(p->form()->sexList()->currentText(), QStringLiteral("دختر"));
    QCOMPARE(rows(s.fx, t::Subject), 0);
    QCOMPARE(rows(s.fx, t::Answer), 0);
    QCOMPARE(rows(s.fx, t::Activity), 0);
  }

  // Another program holding the register without a sign of work: said in Persian, and what was
  // typed stays for the next try. The system does not name a holder inside this process, so the
  // window says "another program" in its own words; the user declines to try again at once.
  void anotherProgramWritingIsSaidAndKeepsInput() {
    Session s;
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    fillRequired(p, "3");
    // This answers the coming question with "no", so the panel gives up at once instead of waiting
    // again.
    s.rec.answerNext(false);
    {
      // The other writer holds the file longer than the wait threshold, so the save is refused.
      // The scope ends only after the other writer has committed, so the second save finds the
      // file free.
      test::OtherWriter other(s.fx.dir().file(store::schema::file::Subjects), store::StuckAfterMs + 1000);
      QTest::mouseClick(p->saveButton(), Qt::LeftButton);
      QVERIFY(other.committed());
    }
    // Two messages appear in order: the question naming another program, then the error saying it
    // is still writing.
    QCOMPARE(s.rec.messages.size(), 2);
    QCOMPARE(s.rec.messages.first().kind, QStringLiteral("ask"));
    QVERIFY2(s.rec.messages.first().text.contains(QString::fromUtf8(vorp::ui::texts::AnotherProgram)),
             qPrintable(s.rec.messages.first().text));
    QCOMPARE(s.rec.last().icon, ui::Icon::Error);
    QVERIFY2(s.rec.last().text.contains(QString::fromUtf8(vorp::ui::texts::OtherProgramWriting)),
             qPrintable(s.rec.last().text));
    QVERIFY(p->isVisible());
    QCOMPARE(box(p, f::Code)->text(), QStringLiteral("3"));
    QCOMPARE(box(p, f::LastName)->text(), QStringLiteral("محمدي"));
    QCOMPARE(rows(s.fx, t::Subject), 1); // the other program's subject only
    // Once the other program is done, the same click saves.
    s.rec.clear();
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    QCOMPARE(s.rec.texts(), QStringList{"ذخیره شد"});
    QCOMPARE(rows(s.fx, t::Subject), 2);
  }

  // Closing and the window's panel reset both drop the typed subject without saving or showing
  // anything. The panel is emptied, so the next opening starts blank.
  void closeAndPanelResetDropTheNewSubject() {
    Session s;
    RegistrationPanel *p = s.open();
    QVERIFY(p);
    fillRequired(p, "4");
    QTest::mouseClick(p->closeButton(), Qt::LeftButton);
    QVERIFY(!p->isVisible());
    QVERIFY(s.w->subjectDetailsButton()->isEnabled());
    QCOMPARE(box(p, f::LastName)->text(), QString());
    QCOMPARE(rows(s.fx, t::Subject), 0);

    // Another menu command performs the panel reset: the typed subject is dropped as well.
    p = s.open();
    test::retype(box(p, f::LastName), "رضايي");
    s.w->panelReset();
    QVERIFY(!p->isVisible());
    QCOMPARE(box(p, f::LastName)->text(), QString());
    QVERIFY(s.rec.messages.isEmpty());
    QCOMPARE(rows(s.fx, t::Subject), 0);
  }
};

VORP_TEST_CLASS(TestRegistrationPanel)
#include "tst_registration_panel.moc"
