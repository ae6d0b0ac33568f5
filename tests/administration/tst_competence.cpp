// The competence record: reached from the start screen and from the main window, every field of the
// paper form with its stored values, one save, nothing lost on close, values it cannot show kept.

#include "Session.h"
#include "administration/Competence.h"
#include "administration/ui/CompetenceWindow.h"
#include "administration/ui/StartScreen.h"
#include "store/Schema.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

using namespace vorp;
using vorp::administration::ui::CompetenceWindow;
using vorp::administration::ui::StartScreen;
using vorp::test::child;
namespace t = vorp::store::schema::table;

namespace {
// Session with one subject, code 1. A test opens the competence window by one of two paths and
// keeps it in window, a QPointer that turns null once the window is destroyed.
struct Competence : test::Session {
  QPointer<CompetenceWindow> window;

  Competence() { fx.addSubject("1", "آرش", "رحيمي"); }

  // "اجرای تست", then the start screen's competence command.
  CompetenceWindow *fromStartScreen(const QString &code) {
    // The code is queued before the menu click, since that path asks for it as it opens.
    prompts.nextText(code);
    menu(QStringLiteral("اجرای تست"))->click();
    auto *start = main->findChild<StartScreen *>();
    // A null return lets the caller's QVERIFY fail instead of the test crashing.
    if (!start)
      return nullptr;
    child<QPushButton>(start, "competence")->click();
    window = start->findChild<CompetenceWindow *>();
    return window;
  }
  // "مشخصات آزمودنی", then its competence entry.
  CompetenceWindow *fromMainWindow(const QString &code) {
    menu(QStringLiteral("مشخصات آزمودنی"))->click();
    // On this path the code is queued after the menu opens and before the competence button is
    // clicked.
    prompts.nextText(code);
    child<QPushButton>(main.get(), "competence")->click();
    window = main->findChild<CompetenceWindow *>();
    return window;
  }
  void closeWindow() {
    window->close();
    // Flushing deferred deletes completes the close at once, so window is already null when this
    // returns, as fillSaveAndReopen checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  store::Row stored(const QString &code = "1") const {
    // row is tested twice, once for the lookup itself and once for a row being found. Either
    // failure gives an empty Row.
    auto row = store::firstByCode(*fx.subjects(), t::Activity, code);
    return row && row->has_value() ? **row : store::Row();
  }
  template <class T> T *input(const char *field) const { return child<T>(window, QLatin1String(field)); }
  void choose(const char *field, const QString &caption) const {
    auto *box = input<QComboBox>(field);
    const int i = box->findText(caption);
    // On a missing caption, QVERIFY2 names it in the failure and returns before an index of -1
    // could be set.
    QVERIFY2(i >= 0, qPrintable(caption));
    box->setCurrentIndex(i);
  }
};
} // namespace

class TestCompetence : public QObject {
  Q_OBJECT
private slots:
  void windowLooksLikeTheOthers() {
    Competence s;
    QVERIFY(s.fromStartScreen("1"));
    QCOMPARE(s.window->windowTitle(), QStringLiteral("فعالیت‌ها و توانمندی‌ها"));
    QVERIFY(s.window->isModal());
    QCOMPARE(s.window->layoutDirection(), Qt::RightToLeft);
    QVERIFY(s.window->styleSheet().startsWith("/* VORP skin"));
    QCOMPARE(child<QLabel>(s.window, "subjectLine")->text().contains(QStringLiteral("آرش رحيمي")), true);
    // There is one tab for each section of the form's definition.
    QCOMPARE(child<QTabWidget>(s.window, "pages")->count(), administration::competence::sections().size());
  }

  // Every field of the Activity table that a user fills has an input with a name a screen reader
  // says; all but the ticks sit beside a label that leads to them.
  void everyFieldHasANamedInput() {
    Competence s;
    QVERIFY(s.fromMainWindow("1"));
    QSet<QString> shown;
    const auto labels = s.window->findChildren<QLabel *>();
    for (const auto &section : administration::competence::sections())
      for (const auto &f : section.fields) {
        QWidget *w = s.window->input(f.name);
        QVERIFY2(w, qPrintable(f.name));
        QVERIFY(!w->accessibleName().isEmpty());
        // Tab must reach every input.
        QVERIFY(w->focusPolicy() & Qt::TabFocus);
        // Ticks are the only inputs exempt from the buddy-label check.
        if (f.kind != administration::competence::Kind::Tick)
          QVERIFY2(std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == w; }),
                   qPrintable(f.name));
        shown << f.name;
      }
    // The rest of the table: record id, code and the two fields derived on saving.
    QStringList rest;
    for (const QString &f : store::schema::activityFields())
      if (!shown.contains(f))
        rest << f;
    rest.sort();
    QCOMPARE(rest, (QStringList{"Code", "ID", "Job112", "Job122", "Job132", "Kanoon111", "Kanoon121", "Kanoon131"}));
  }

  void fillSaveAndReopen() {
    Competence s;
    QVERIFY(s.fromStartScreen("1"));
    // Typed as a user types, with the keyboard only where it matters.
    auto *sport = s.input<QComboBox>("Varzesh111");
    sport->setFocus();
    // Varzesh111 is an editable combo box, so its text is typed into the box's line edit.
    QTest::keyClicks(sport->lineEdit(), "karate");
    s.choose("Varzesh112", QStringLiteral("درحد متوسط"));
    auto *skill = s.input<QComboBox>("Varzesh113");
    skill->setFocus();
    QTest::keyClick(skill, Qt::Key_Down); // the first answer, "نمی‌دانم"
    s.input<QCheckBox>("Acti14")->setChecked(true);
    QTest::keyClicks(s.input<QLineEdit>("Kanoontxt2"), "scouts");
    s.choose("Kanoon123", QStringLiteral("بیش از متوسط"));
    // Job131 is chosen by index, so its caption is read back after saving instead of being fixed
    // in the expected row.
    s.input<QComboBox>("Job131")->setCurrentIndex(2);
    s.choose("Doostsamimi", QStringLiteral("2 يا 3"));
    s.choose("Bazidoost", QStringLiteral("کمتر از يکبار"));
    s.choose("RaftarBardar", QStringLiteral("ندارد"));
    s.choose("Alleine", QStringLiteral("بهتر از آنها"));
    s.input<QLineEdit>("Moghayese141")->setText(QStringLiteral("رياضي"));
    s.choose("Moghayese142", QStringLiteral("متوسط "));
    s.choose("End2", QStringLiteral("بلي"));
    s.input<QLineEdit>("End2T")->setText(QStringLiteral("پايه دوم"));
    s.input<QPlainTextEdit>("End7T")->setPlainText(QStringLiteral("مهربان\nو آرام"));
    // Before saving, the window reports unsaved changes and the store still holds nothing for the
    // edited fields.
    QVERIFY(s.window->hasUnsavedChanges());
    QVERIFY(s.stored().value("Varzesh111").isEmpty());

    child<QPushButton>(s.window, "save")->click();
    QCOMPARE(s.timedTexts(), QStringList{QStringLiteral("تغییرات با موفقیت ذخیره گردید")});
    QVERIFY(!s.window->hasUnsavedChanges());
    const QString job = s.input<QComboBox>("Job131")->currentText();
    // Some choices are stored as index digits, others as their caption text, including the
    // trailing space in Moghayese142. Untouched inputs are stored empty. Kanoon121, Kanoon111,
    // Job132 and Job112 have no input; their expected values are the ones saving produces from the
    // answers above.
    const store::Row expected{{"Varzesh111", "karate"},
                              {"Varzesh112", "2"},
                              {"Varzesh113", "0"},
                              {"Varzesh122", ""},
                              {"Acti14", "1"},
                              {"Varzesh14", ""},
                              {"Kanoontxt2", "scouts"},
                              {"Kanoon121", "1"},
                              {"Kanoon111", "0"},
                              {"Kanoon123", "3"},
                              {"Job131", job},
                              {"Job132", "1"},
                              {"Job112", "0"},
                              {"Doostsamimi", QStringLiteral("2 يا 3")},
                              {"Bazidoost", QStringLiteral("کمتر از يکبار")},
                              {"RaftarBardar", QStringLiteral("ندارد")},
                              {"Alleine", QStringLiteral("بهتر از آنها")},
                              {"RaftarAndre", ""},
                              {"Moghayese141", QStringLiteral("رياضي")},
                              {"Moghayese142", QStringLiteral("متوسط ")},
                              {"End2", QStringLiteral("بلي")},
                              {"End2T", QStringLiteral("پايه دوم")},
                              {"End7T", QStringLiteral("مهربان\nو آرام")}};
    const store::Row row = s.stored();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
      QVERIFY2(row.value(it.key()) == it.value(), qPrintable(it.key() + ": " + row.value(it.key())));
    QVERIFY(!job.isEmpty());

    s.closeWindow();
    QVERIFY(!s.window);
    // Reopening by the other path shows the same stored values and starts with no unsaved changes.
    QVERIFY(s.fromMainWindow("1"));
    QCOMPARE(s.input<QComboBox>("Varzesh111")->currentText(), QStringLiteral("karate"));
    QCOMPARE(s.input<QComboBox>("Varzesh112")->currentText(), QStringLiteral("درحد متوسط"));
    QCOMPARE(s.input<QComboBox>("Varzesh113")->currentText(), QStringLiteral("نمی‌دانم"));
    QVERIFY(s.input<QCheckBox>("Acti14")->isChecked());
    QVERIFY(!s.input<QCheckBox>("Varzesh14")->isChecked());
    QCOMPARE(s.input<QComboBox>("Moghayese142")->currentText(), QStringLiteral("متوسط "));
    QCOMPARE(s.input<QPlainTextEdit>("End7T")->toPlainText(), QStringLiteral("مهربان\nو آرام"));
    QVERIFY(!s.window->hasUnsavedChanges());
  }

  void closingAsksAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("saved") << true;
    QTest::newRow("dropped") << false;
  }
  // Escape closes the window. With a change pending, exactly one question is asked, mentioning the
  // subject code, and the prepared answer decides whether the change is written.
  void closingAsksAboutUnsavedChanges() {
    QFETCH(bool, yes);
    Competence s;
    QVERIFY(s.fromMainWindow("1"));
    s.input<QLineEdit>("Namiravad")->setText(QStringLiteral("بيماري"));
    s.messages.answerNext(yes);
    QTest::keyClick(s.window, Qt::Key_Escape);
    // Deferred deletes are flushed so the QPointer can be checked right away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!s.window);
    QCOMPARE(s.messages.messages.size(), 1);
    QCOMPARE(s.messages.last().kind, QStringLiteral("ask"));
    QVERIFY(s.messages.last().text.contains("1"));
    QCOMPARE(s.stored().value("Namiravad"), yes ? QStringLiteral("بيماري") : QString());
  }

  void closingUnchangedAsksNothingAndWritesNothing() {
    Competence s;
    QVERIFY(s.fromStartScreen("1"));
    // The row is read after opening, so an equal row afterwards shows the close wrote nothing.
    const store::Row before = s.stored();
    s.closeWindow();
    QVERIFY(s.messages.messages.isEmpty());
    QCOMPARE(s.stored(), before);
  }

  // A value the window does not offer (from an older program or an import) is shown and stays as
  // stored while other answers are saved.
  void valuesItDoesNotOfferAreKept() {
    Competence s;
    QVERIFY(store::updateByCode(*s.fx.subjects(), t::Activity, "1",
                                {{"Varzesh112", "7"}, {"RaftarAndre", "گاهي"}, {"Job111", "باغباني پدر"}})
                .ok());
    QVERIFY(s.fromMainWindow("1"));
    QCOMPARE(s.input<QComboBox>("RaftarAndre")->currentText(), QStringLiteral("گاهي"));
    QCOMPARE(s.input<QComboBox>("Job111")->currentText(), QStringLiteral("باغباني پدر"));
    // Values loaded from the store, even ones missing from the lists, do not count as changes.
    QVERIFY(!s.window->hasUnsavedChanges());
    s.choose("Alleine", QStringLiteral("مثل آنها"));
    QVERIFY(s.window->save());
    const store::Row row = s.stored();
    QCOMPARE(row.value("Varzesh112"), QStringLiteral("7"));
    QCOMPARE(row.value("RaftarAndre"), QStringLiteral("گاهي"));
    QCOMPARE(row.value("Alleine"), QStringLiteral("مثل آنها"));
    // Job112 comes out 1 here, where Job111 holds text, against 0 in fillSaveAndReopen, where
    // Job111 was left untouched.
    QCOMPARE(row.value("Job112"), QStringLiteral("1"));
  }

  // A subject whose competence row went missing gets one at the first save, with its code.
  void aMissingRowIsAddedOnSaving() {
    Competence s;
    QVERIFY(store::deleteByCode(*s.fx.subjects(), t::Activity, "1").ok());
    QVERIFY(s.fromMainWindow("1"));
    s.input<QCheckBox>("Job14")->setChecked(true);
    // save() returns true once the write succeeds, which is what the row check then relies on.
    QVERIFY(s.window->save());
    auto rows = store::selectByCode(*s.fx.subjects(), t::Activity, "1");
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().value("Job14"), QStringLiteral("1"));
  }

  void summaryWordsTheStoredValues() {
    const store::Row row{{"Varzesh111", "شنا"}, {"Varzesh112", "3"}, {"Varzesh113", "9"}, {"Acti14", "1"},
                         {"Varzesh14", "0"},    {"End6T", "  "},     {"Kanoon111", "1"}};
    // Of the seven fields, only two parts come back. The value 9 with no caption, the zero tick,
    // the blank text and Kanoon111 produce no line.
    const auto parts = administration::competence::summary(row);
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0].title, QStringLiteral("ورزش‌ها"));
    QCOMPARE(parts[0].lines, (QStringList{QStringLiteral("ورزش الف: شنا"),
                                          QStringLiteral("ورزش الف - مدت زمان در مقایسه با همسالان: بیش از متوسط")}));
    QCOMPARE(parts[1].lines, QStringList{QStringLiteral("هیچ کدام: بلی")});
    // Kanoon111 and Job112 alone give no part, even when set to 1.
    QVERIFY(administration::competence::summary({{"Kanoon111", "0"}, {"Job112", "1"}}).isEmpty());
  }
};

VORP_TEST_CLASS(TestCompetence)
#include "tst_competence.moc"
