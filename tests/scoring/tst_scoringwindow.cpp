/*
 * Drives the scoring window as a user would: a recorded prompt supplies the subject code and a
 * click on the select button scores it. The test then reads the header and score boxes, the
 * recorded messages, the stored syndrome scores and the chart openers' calls. Harness owns one
 * fixture, the window and the recorders; each test adds subjects and calls select() once per
 * choice. select() clears the recorded messages first, so each check sees only what the latest
 * selection said. Other tests cover how the main window hands over to the scoring window, the
 * score column layout and the notices for unanswered or invalid items.
 */
#include "scoring/ScoringTestHelpers.h"
#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "store/Schema.h"
#include "support/Documents.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vorp;
using namespace vorp::scoring;
using vorp::scoring::ui::ScoringWindow;

namespace {
// Expected message texts: MustEnter for an empty or cancelled prompt, NoSuchSubject for a code
// that finds nobody, and Unanswered as the heading of the unanswered-items warning.
const QString MustEnter = QStringLiteral("شما باید شماره آزمودنی مورد نظر را وارد کنید");
const QString NoSuchSubject = QStringLiteral("فردی با این مشخصات وجود ندارد");
const QString Unanswered = QStringLiteral("شما به سوالات زیر پاسخ نداده‌اید");

// Only the program directory is set; every other context member keeps its default.
vorp::ui::AppContext contextFor(const test::ProgramDirFixture &fx) {
  vorp::ui::AppContext ctx;
  ctx.dir = fx.dir();
  return ctx;
}

using Expected = QList<QPair<QString, int>>;

// The scoring window with its recorders, and the profiles it was asked to open.
struct Harness {
  // Members are destroyed in reverse order, so the window goes before the fixture whose directory
  // it was given.
  test::ProgramDirFixture fx;
  test::MessageRecorder messages;
  test::PromptRecorder prompts;
  std::unique_ptr<ScoringWindow> window;
  QList<QPair<int, ScoringResult>> opened; // chart number, subject handed over

  Harness() {
    window = std::make_unique<ScoringWindow>(contextFor(fx));
    // Closing must not delete the window, since the unique_ptr owns it and deletes it when the
    // harness ends.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Real chart windows are replaced by openers that only record the request, so chart buttons
    // can be clicked without opening anything.
    window->setChartOpeners(opener(1), opener(2));
    window->show();
  }
  ScoringWindow::ChartOpener opener(int chart) {
    // The lambda stores a copy of the handed-over result alongside the chart number and returns
    // nullptr in place of a chart window.
    return [this, chart](const vorp::ui::AppContext &, const ScoringResult &r, QWidget *) -> QWidget * {
      opened.append({chart, r});
      return nullptr;
    };
  }
  template <class T = QWidget> T *child(const char *name) const {
    T *w = window->findChild<T *>(QLatin1String(name));
    // A missing object name stops the whole run with qFatal instead of crashing later on a null
    // pointer.
    if (!w)
      qFatal("no %s", name);
    return w;
  }
  // Types the code into the prompt (std::nullopt cancels it) by clicking the select command.
  void select(std::optional<QString> code) {
    // Clearing first means every message count a test checks belongs to this one selection.
    messages.clear();
    prompts.nextText(std::move(code));
    QTest::mouseClick(child<QPushButton>("selectButton"), Qt::LeftButton);
  }
  QString box(const QString &code) const {
    // Score boxes are named score_ followed by the scale code, such as score_AD.
    return child<QLineEdit>(qPrintable(QStringLiteral("score_") + code))->text();
  }
  bool showsSubject() const {
    return child("headerPanel")->isVisible() && child("scoresPanel")->isVisible() &&
           child<QPushButton>("chart1Button")->isEnabled() && child<QPushButton>("chart2Button")->isEnabled();
  }
  bool showsNothing() const {
    if (child("headerPanel")->isVisible() || child("scoresPanel")->isVisible() ||
        child<QPushButton>("chart1Button")->isEnabled() || child<QPushButton>("chart2Button")->isEnabled() ||
        window->result().has_value())
      return false;
    // Besides hidden panels, disabled chart buttons and no result, every line edit must be empty,
    // header and score boxes alike, so nothing of an earlier subject is left on screen.
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
      if (!e->text().isEmpty())
        return false;
    return true;
  }
};
} // namespace

class TestScoringWindow : public QObject {
  Q_OBJECT
private slots:
  void opensEmptyOverTheHiddenMainWindowAndGivesItBack() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    // Hooks let the main window run under test; the Features hooks are reset at the end so later
    // tests do not inherit them.
    test::installProgramHooks();
    vorp::shell::ui::MainWindow main(contextFor(fx));
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    main.show();
    QPushButton *scoring = nullptr;
    // The scoring command is found by its button text, which is also the scoring window's title.
    for (auto *b : main.findChildren<QPushButton *>())
      if (b->text() == QStringLiteral("کلیدگذاری"))
        scoring = b;
    QVERIFY(scoring);
    QTest::mouseClick(scoring, Qt::LeftButton);

    auto *w = qobject_cast<ScoringWindow *>(QApplication::activeModalWidget());
    // No active modal widget means the window opened modeless; it is then found among the visible
    // top-level widgets.
    QVERIFY(!w); // modeless
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *s = qobject_cast<ScoringWindow *>(top); s && s->isVisible())
        w = s;
    QVERIFY(w);
    QVERIFY(!main.isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("کلیدگذاری"));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!w->findChild<QWidget *>("headerPanel")->isVisible());
    QVERIFY(!w->findChild<QWidget *>("scoresPanel")->isVisible());
    QVERIFY(!w->findChild<QPushButton *>("chart1Button")->isEnabled());
    QVERIFY(!w->findChild<QPushButton *>("chart2Button")->isEnabled());
    QVERIFY(w->findChild<QPushButton *>("selectButton")->isEnabled());
    QCOMPARE(w->findChild<QPushButton *>("exitButton")->text(), QStringLiteral(" خروج"));
    QVERIFY(!w->result());

    QPointer<ScoringWindow> gone(w);
    // Escape closes the window and brings the main window back. QTRY_VERIFY is needed because the
    // closed window is deleted later, not at once.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(main.isVisible());
    QTRY_VERIFY(gone.isNull());
    hooks<vorp::ui::Features>() = {};
  }

  void promptTextsAndScoreColumns() {
    Harness h;
    // The right column holds the eight syndrome scales and the left column the other eight, paired
    // row by row.
    const QStringList right{"AD", "WD", "SC", "SP", "TP", "AP", "RB", "AG"};
    const QStringList left{"AFP", "ANP", "SOP", "ADH", "OPP", "COP", "Int", "Ext"};
    h.fx.addSubject("1");
    h.select("1");
    QVERIFY(h.showsSubject());
    QLineEdit *ad = h.child<QLineEdit>("score_AD");
    for (int i = 0; i < 8; ++i) {
      QLineEdit *r = h.child<QLineEdit>(qPrintable("score_" + right[i]));
      QLineEdit *l = h.child<QLineEdit>(qPrintable("score_" + left[i]));
      QVERIFY(r->isReadOnly() && l->isReadOnly());
      // In every row the right box lies further right in window coordinates, both boxes sit at the
      // same height, and no row is above AD.
      QVERIFY2(r->mapTo(h.window.get(), QPoint()).x() > l->mapTo(h.window.get(), QPoint()).x(), qPrintable(right[i]));
      QCOMPARE(r->y(), l->y());
      QVERIFY(r->y() >= ad->y());
    }
    QStringList buddies;
    for (QLabel *l : h.window->findChildren<QLabel *>())
      if (auto *b = qobject_cast<QLineEdit *>(l->buddy()); b && b->objectName() == "score_ADH")
        buddies << l->text();
    QCOMPARE(buddies, QStringList{"ADHD  مشکلات "});
    // The single selection showed one prompt, with these title and label texts.
    QCOMPARE(h.prompts.asked.size(), 1);
    QCOMPARE(h.prompts.asked[0].title, QStringLiteral(" کد آزمودنی را وارد کنید"));
    QCOMPARE(h.prompts.asked[0].label, QStringLiteral("شماره آزمودنی"));
  }

  void scoresTheAnswers_data() {
    QTest::addColumn<QString>("base");       // every answer field
    QTest::addColumn<store::Row>("answers"); // then these
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<QString>("warning"); // the list after the heading; empty: no warning
    QTest::addColumn<int>("unanswered");
    // Used where every one of the sixteen scales scores 0.
    const Expected zeros{{"AD", 0},  {"WD", 0},  {"SC", 0},  {"SP", 0},  {"TP", 0},  {"AP", 0},
                         {"RB", 0},  {"AG", 0},  {"AFP", 0}, {"ANP", 0}, {"SOP", 0}, {"ADH", 0},
                         {"OPP", 0}, {"COP", 0}, {"Int", 0}, {"Ext", 0}};
    // Worked sums: Int is AD + WD + SC = 26 + 16 + 22 = 64, and Ext is RB + AG = 34 + 36 = 70.
    QTest::newRow("all 2") << "2" << store::Row()
                           << Expected{{"AD", 26},  {"WD", 16},  {"SC", 22},  {"SP", 22},  {"TP", 28},  {"AP", 20},
                                       {"RB", 34},  {"AG", 36},  {"AFP", 26}, {"ANP", 12}, {"SOP", 14}, {"ADH", 14},
                                       {"OPP", 10}, {"COP", 34}, {"Int", 64}, {"Ext", 70}}
                           << "" << 0;
    QTest::newRow("all 0") << "0" << store::Row() << zeros << "" << 0;
    // With every answer 1, Int would be 13 + 8 + 11 = 32. Blanking 113 and 56b to 56g lowers SC
    // from 11 to 5 and SOP from 7 to 1, so Int becomes 26, yet none of these blanks counts as
    // unanswered.
    QTest::newRow("113 and 56b-56g empty")
        << "1" << store::Row{{"113", ""}, {"56b", ""}, {"56c", ""}, {"56d", ""}, {"56e", ""}, {"56f", ""}, {"56g", ""}}
        << Expected{{"SC", 5}, {"SOP", 1}, {"Int", 13 + 8 + 5}} << "" << 0;
    // Item 59 answered 2 on a zero base changes none of the sixteen scales.
    QTest::newRow("59 alone") << "0" << store::Row{{"59", "2"}} << zeros << "" << 0;
    // Item 93 raises ADH only; the syndromes, Int and Ext stay 0.
    QTest::newRow("93 alone") << "0" << store::Row{{"93", "2"}}
                              << Expected{{"ADH", 2}, {"AD", 0}, {"WD", 0}, {"SC", 0},  {"SP", 0}, {"TP", 0},
                                          {"AP", 0},  {"RB", 0}, {"AG", 0}, {"Int", 0}, {"Ext", 0}}
                              << "" << 0;
    // Blanks in 5 and 17 take 2 each from WD, AP and AFP, and 2 from Int through WD. The warning
    // lists them as " 5   17  ", each number padded with blanks.
    QTest::newRow("5 and 17 empty") << "2" << store::Row{{"17", ""}, {"5", ""}}
                                    << Expected{{"WD", 14}, {"AP", 18}, {"AFP", 24}, {"Int", 62}} << " 5   17  " << 2;
    // A blank 56 counts as one unanswered item and is named in the warning, unlike 56b to 56g.
    QTest::newRow("56 empty is item 56") << "0" << store::Row{{"56", ""}} << Expected{{"SC", 0}, {"SOP", 0}} << " 56  "
                                         << 1;
    // With no answers at all, the warning lists every item from 1 to 112 in the same padded form.
    QTest::newRow("nothing answered") << "" << store::Row() << zeros << [] {
      QString s;
      for (int i = 1; i <= 112; ++i)
        s += QStringLiteral(" %1  ").arg(i);
      return s;
    }() << 112;
  }
  void scoresTheAnswers() {
    QFETCH(QString, base);
    QFETCH(store::Row, answers);
    QFETCH(Expected, expected);
    QFETCH(QString, warning);
    QFETCH(int, unanswered);
    Harness h;
    h.fx.addSubject("40", "نازنين", "صادقي", "دختر", "11");
    h.fx.answerAll("40", base);
    // setAnswers is skipped when a row has nothing to override.
    if (!answers.isEmpty())
      h.fx.setAnswers("40", answers);
    h.select("40");

    if (warning.isEmpty()) {
      // When no warning is expected, any recorded message fails the test, and all their texts are
      // shown.
      QVERIFY2(h.messages.messages.isEmpty(), qPrintable(h.messages.texts().join('|')));
    } else {
      QCOMPARE(h.messages.messages.size(), 1);
      const test::RecordedMessage m = h.messages.last();
      QCOMPARE(m.kind, QStringLiteral("show"));
      QCOMPARE(m.title, QStringLiteral("پیام"));
      QCOMPARE(m.icon, vorp::ui::Icon::Warning);
      // The message is the heading, two CRLF pairs, then the padded item list.
      QCOMPARE(m.text, Unanswered + "\r\n\r\n" + warning);
    }
    QVERIFY(h.showsSubject());
    QCOMPARE(h.window->result()->unanswered, unanswered);
    for (const auto &[code, value] : expected) {
      QCOMPARE(h.box(code), QString::number(value));
      QCOMPARE(h.window->result()->scores.byCode(code), value);
    }
    // The header shows who was scored; the syndrome scores are stored in the subject's row.
    QCOMPARE(h.child<QLineEdit>("headerCode")->text(), QStringLiteral("40"));
    QCOMPARE(h.child<QLineEdit>("headerFirstName")->text(), QStringLiteral("نازنين"));
    QCOMPARE(h.child<QLineEdit>("headerLastName")->text(), QStringLiteral("صادقي"));
    QCOMPARE(h.child<QLineEdit>("headerSex")->text(), QStringLiteral("دختر"));
    QCOMPARE(h.child<QLineEdit>("headerAge")->text(), QStringLiteral("11"));
    QStringList shown;
    for (const Scale *s : scalesOf(ScaleKind::Syndrome))
      shown << h.box(s->code);
    // Stored scores must equal the syndrome boxes read in the scales' own order, so what is stored
    // is what is shown.
    QCOMPARE(test::storedScores(h.fx.ideRow("40")), shown);
  }

  // Beside the scores: the warning once more than eight items are unanswered or invalid, and the
  // line naming the invalid answers; a next subject without them shows neither.
  void saysWhatTheAnswersCallFor_data() {
    QTest::addColumn<store::Row>("changes"); // to answers of "1" throughout
    QTest::addColumn<bool>("tooMany");
    QTest::addColumn<QString>("invalidLine");
    // Eight unanswered items stay at the limit. Two invalid answers, 30 as "3" and 56e as "1.5",
    // bring the count to ten, above eight, so the warning shows and the invalid line names both.
    store::Row eightAndTwoInvalid = test::emptyItems(1, 8);
    eightAndTwoInvalid.insert("30", "3");
    eightAndTwoInvalid.insert("56e", "1.5");
    QTest::newRow("eight unanswered") << test::emptyItems(1, 8) << false << "";
    QTest::newRow("nine unanswered") << test::emptyItems(1, 9) << true << "";
    QTest::newRow("eight unanswered and two invalid")
        << eightAndTwoInvalid << true << QStringLiteral("پاسخ این سوالات نامعتبر است و صفر شمرده شد: 30، 56e");
  }
  void saysWhatTheAnswersCallFor() {
    QFETCH(store::Row, changes);
    QFETCH(bool, tooMany);
    QFETCH(QString, invalidLine);
    Harness h;
    h.fx.addSubject("50");
    h.fx.answerAll("50", "1");
    h.fx.setAnswers("50", changes);
    h.fx.addSubject("51");
    h.fx.answerAll("51", "1");
    h.select("50");
    QCOMPARE(h.child<QLabel>("tooManyUnansweredLine")->isVisible(), tooMany);
    // The label keeps a fixed text; only its visibility depends on the count.
    QCOMPARE(h.child<QLabel>("tooManyUnansweredLine")->text(),
             QStringLiteral("بیش از هشت سوال بدون پاسخ یا با پاسخ نامعتبر است؛ نیمرخ این آزمودنی قابل اعتماد نیست."));
    QCOMPARE(h.child<QLabel>("invalidItemsLine")->isVisible(), !invalidLine.isEmpty());
    if (!invalidLine.isEmpty())
      QCOMPARE(h.child<QLabel>("invalidItemsLine")->text(), invalidLine);
    // Saves a screenshot of the notices for checking by eye; it asserts nothing.
    test::keepForLooking(QStringLiteral("scoring-notices%1.png"),
                         [&](const QString &path) { h.window->grab().save(path); });
    // Subject 51 has every answer 1, so selecting it must hide both notices left by subject 50.
    h.select("51");
    QVERIFY(!h.child<QLabel>("tooManyUnansweredLine")->isVisible());
    QVERIFY(!h.child<QLabel>("invalidItemsLine")->isVisible());
  }

  void aNewSelectionReplacesTheSubjectAndItsCount() {
    Harness h;
    h.fx.addSubject("A", "الف");
    h.fx.answerAll("A", "2");
    h.fx.setAnswers("A", {{"1", ""}, {"2", ""}, {"3", ""}});
    h.fx.addSubject("B", "ب", "بي", "دختر", "14");
    h.fx.answerAll("B", "0");
    h.select("A");
    // A has three blanks, and the warning they raise is cleared by the next select, so the empty
    // message list afterwards means B raised none.
    QCOMPARE(h.window->result()->unanswered, 3);
    h.select("B");
    QVERIFY(h.messages.messages.isEmpty());
    QCOMPARE(h.window->result()->unanswered, 0);
    QCOMPARE(h.window->result()->code, QStringLiteral("B"));
    QCOMPARE(h.box("AG"), QStringLiteral("0"));
    // The chart button hands the opener B's result, not A's.
    QTest::mouseClick(h.child<QPushButton>("chart2Button"), Qt::LeftButton);
    QCOMPARE(h.opened.size(), 1);
    QCOMPARE(h.opened[0].first, 2);
    QCOMPARE(h.opened[0].second.code, QStringLiteral("B"));
    QCOMPARE(h.opened[0].second.gender, QStringLiteral("دختر"));
    QCOMPARE(h.opened[0].second.unanswered, 0);
  }

  void aFailedSelectionLeavesNoSubjectBehind_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown") << "77";
    QTest::newRow("quote") << "A'";
    QTest::newRow("injection") << "' OR ''='";
  }
  void aFailedSelectionLeavesNoSubjectBehind() {
    QFETCH(QString, code);
    Harness h;
    h.fx.addSubject("A");
    h.fx.answerAll("A", "1");
    h.select("A");
    QVERIFY(h.showsSubject());
    // A's stored scores are kept to show that a failed selection writes nothing to A's row.
    const QStringList before = test::storedScores(h.fx.ideRow("A"));

    h.select(code);
    QCOMPARE(h.messages.messages.size(), 1);
    // Unknown codes, including quote and OR strings matched literally, get the timed message and
    // clear the subject on show.
    QCOMPARE(h.messages.last().kind, QStringLiteral("timed"));
    QCOMPARE(h.messages.last().text, NoSuchSubject);
    QVERIFY(h.showsNothing());
    // Both chart buttons are disabled now, so the clicks reach no opener.
    QTest::mouseClick(h.child<QPushButton>("chart1Button"), Qt::LeftButton);
    QTest::mouseClick(h.child<QPushButton>("chart2Button"), Qt::LeftButton);
    QVERIFY(h.opened.isEmpty());
    QCOMPARE(test::storedScores(h.fx.ideRow("A")), before);
  }

  void anEmptyOrCancelledCodeChangesNothing_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
  }
  void anEmptyOrCancelledCodeChangesNothing() {
    QFETCH(std::optional<QString>, answer);
    Harness h;
    h.select(answer);
    // A cancelled prompt and an empty entry get the same timed message.
    QCOMPARE(h.messages.texts(), QStringList{MustEnter});
    QCOMPARE(h.messages.last().kind, QStringLiteral("timed"));
    QVERIFY(h.showsNothing());

    // With a subject on show, it stays: its header still says whose scores these are.
    h.fx.addSubject("9", "مينا");
    h.fx.answerAll("9", "2");
    h.select("9");
    // With subject 9 on show, an empty or cancelled prompt keeps it, and chart 1 still receives
    // 9's result with AD 26.
    h.select(answer);
    QCOMPARE(h.messages.texts(), QStringList{MustEnter});
    QVERIFY(h.showsSubject());
    QCOMPARE(h.child<QLineEdit>("headerCode")->text(), QStringLiteral("9"));
    QCOMPARE(h.box("AD"), QStringLiteral("26"));
    QTest::mouseClick(h.child<QPushButton>("chart1Button"), Qt::LeftButton);
    QCOMPARE(h.opened.size(), 1);
    QCOMPARE(h.opened[0].first, 1);
    QCOMPARE(h.opened[0].second.code, QStringLiteral("9"));
    QCOMPARE(h.opened[0].second.scores[scale("AD")], 26);
  }

  void answersSavedMeanwhileAreSeen() {
    Harness h;
    h.fx.addSubject("6");
    h.fx.answerAll("6", "0");
    h.select("6");
    QCOMPARE(h.box("AD"), QStringLiteral("0"));
    // Answers change after the first selection. Selecting again rereads them, so AD goes from 0 to
    // 2 and the new value is stored.
    h.fx.setAnswers("6", {{"14", "2"}});
    h.select("6");
    QCOMPARE(h.box("AD"), QStringLiteral("2"));
    QCOMPARE(h.fx.ideRow("6").value(store::schema::field::RawAD), QStringLiteral("2"));
  }

  void aFailedWriteIsSaidAndTheScoresStay() {
    Harness h;
    h.fx.addSubject("8");
    h.fx.answerAll("8", "2");
    // Writes to the subject table fail with this text.
    test::refuseIdeWrites(h.fx, "disk is full");
    h.select("8");
    // Exactly one message is recorded: the error, with the storage text appended. The computed
    // scores stay on show (AG 36) while the row's RawAG is still empty.
    QCOMPARE(h.messages.messages.size(), 1);
    const test::RecordedMessage m = h.messages.last();
    QCOMPARE(m.kind, QStringLiteral("show"));
    QCOMPARE(m.icon, vorp::ui::Icon::Error);
    QVERIFY2(m.text.startsWith(QStringLiteral("نمرات آزمودنی ذخیره نشد")) && m.text.contains("disk is full"),
             qPrintable(m.text));
    QVERIFY(h.showsSubject());
    QCOMPARE(h.box("AG"), QStringLiteral("36"));
    QCOMPARE(h.fx.ideRow("8").value(store::schema::field::RawAG), QString());
  }

  void anUnreadableRegisterIsSaid() {
    Harness h;
    h.fx.addSubject("1");
    // Subject 1 has no answers, so this first selection raises the unanswered warning; the next
    // select clears it before counting.
    h.select("1");
    // Removing the subjects file after a successful selection makes the reselection fail to read.
    QVERIFY(QFile::remove(h.fx.dir().file(store::schema::file::Subjects)));
    h.select("1");
    QCOMPARE(h.messages.messages.size(), 1);
    QCOMPARE(h.messages.last().icon, vorp::ui::Icon::Error);
    QVERIFY(h.messages.last().text.contains(store::schema::file::Subjects));
    // The error names the file, and the earlier subject is cleared from the window.
    QVERIFY(h.showsNothing());
  }
};

VORP_TEST_CLASS(TestScoringWindow)
#include "tst_scoringwindow.moc"
