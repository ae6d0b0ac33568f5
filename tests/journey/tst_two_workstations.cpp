// Two workstations of one clinic on one register on a server: two program folders whose
// connection files name the same database, each with its own main window. A subject registered at
// the front desk is found, answered and scored in the consulting room, and the front desk then
// reads the scores. With VORP_SHOTS_DIR set, both windows are pictured at each step.

#include "administration/AnswerSheet.h"
#include "administration/Texts.h"
#include "administration/ui/AnswerSheetWindow.h"
#include "base/Texts.h"
#include "journey/Driving.h"
#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Texts.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "subjects/Texts.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectForm.h"
#include "subjects/ui/SubjectLookupWindow.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"
#include "support/Typing.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace vorp;
namespace f = vorp::store::schema::field;

namespace {

QPushButton *menu(shell::ui::MainWindow *main, const char *caption) {
  for (auto *b : main->findChild<QWidget *>(QStringLiteral("menuColumn"))->findChildren<QPushButton *>())
    if (b->text() == vorp::t(caption))
      return b;
  return nullptr;
}

// A picture of a window for the record, when a folder for them is named.
void picture(QWidget *w, const QString &name) {
  const QString folder = qEnvironmentVariable("VORP_SHOTS_DIR");
  if (folder.isEmpty() || !w)
    return;
  QDir().mkpath(folder);
  QCoreApplication::processEvents();
  w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
} // namespace

class TestTwoWorkstations : public QObject {
  Q_OBJECT
private slots:
  void registeredAtOneFoundAnsweredAndScoredAtTheOther() {
    VORP_REQUIRE_SERVER();
    test::MessageRecorder messages;
    test::PromptRecorder prompts;
    test::ServerDatabase db;
    // Two program folders, each with the connection file a clinic writes from the settings.
    test::ProgramDirFixture desk(false), room(false);
    for (const test::ProgramDirFixture *fx : {&desk, &room})
      QVERIFY(store::setServerOfFolder(fx->path(), db.url()).ok());
    auto startOn = [](const test::ProgramDirFixture &fx) {
      ui::AppContext ctx;
      ctx.dir = ProgramDir(fx.path()).withServer(store::serverOfFolder(fx.path()));
      return std::unique_ptr<shell::ui::MainWindow>(shell::ui::startProgram(ctx));
    };
    std::unique_ptr<shell::ui::MainWindow> front = startOn(desk);
    QVERIFY(front);
    // The first start made the tables on the server, and said so once; the second finds them.
    QCOMPARE(messages.messages.size(), 1);
    std::unique_ptr<shell::ui::MainWindow> consulting = startOn(room);
    QVERIFY(consulting);
    QCOMPARE(messages.messages.size(), 1);
    front->move(0, 0);
    consulting->move(front->width() + 20, 0);
    QVERIFY(!QFile::exists(desk.dir().file(QLatin1String(store::schema::file::Subjects))));

    // The front desk registers a child.
    const QString code = QStringLiteral("501");
    click(front->subjectDetailsButton());
    click(child(front.get(), "registerNew"));
    auto *panel = subjects::ui::RegistrationPanel::of(*front);
    QVERIFY(panel && panel->isVisible());
    auto box = [panel](const char *field) { return panel->form()->lineEdit(QLatin1String(field)); };
    test::retype(box(f::Code), code);
    test::retype(box(f::FirstName), QStringLiteral("مهسا"));
    test::retype(box(f::LastName), QStringLiteral("توکلي"));
    test::pick(panel->form()->sexList(), vorp::t(subjects::texts::SexGirl));
    test::retype(box(f::Age), QStringLiteral("12"));
    test::retype(box(f::Education), QStringLiteral("ششم"));
    picture(front.get(), QStringLiteral("1-front-desk-registers"));
    click(panel->saveButton());
    QCOMPARE(messages.last().text, vorp::t(subjects::texts::Saved));

    // The consulting room finds her by name in the code lookup.
    bool found = false;
    QTimer::singleShot(0, this, [&] {
      QTRY_VERIFY(QApplication::activeModalWidget());
      auto *w = qobject_cast<subjects::ui::SubjectLookupWindow *>(QApplication::activeModalWidget());
      QVERIFY(w);
      QComboBox *first = w->firstNameBox();
      first->setFocus();
      test::typeText(first->lineEdit(), QStringLiteral("مهسا"));
      QCOMPARE(w->grid()->model()->rowCount(), 1);
      QCOMPARE(w->grid()->model()->index(0, 0).data().toString(), code);
      found = true;
      picture(w, QStringLiteral("2-consulting-room-finds"));
      w->close();
    });
    click(menu(consulting.get(), shell::ui::texts::BtnShowCode));
    QVERIFY(found);

    // ... answers every item on the answer sheet ...
    click(menu(consulting.get(), shell::ui::texts::BtnAnswerSheet));
    QPointer<administration::ui::AnswerSheetWindow> sheet =
        consulting->findChild<administration::ui::AnswerSheetWindow *>();
    QVERIFY(sheet && sheet->isVisible());
    test::retype(child<QLineEdit>(sheet, "code"), code);
    click(child(sheet, "selectSubject"));
    for (int n = administration::sheet::FirstBox; n <= administration::sheet::LastBox; ++n) {
      if (!administration::sheet::isOnSheet(n))
        continue;
      QLineEdit *b = sheet->box(n);
      b->setFocus();
      test::typeText(b, QStringLiteral("2"));
      QCOMPARE(b->text(), QStringLiteral("2"));
    }
    picture(sheet, QStringLiteral("3-consulting-room-answers"));
    click(child(sheet, "save"));
    QCOMPARE(messages.last().text, vorp::t(administration::texts::SheetSaved));
    click(child(sheet, "exit"));
    QTRY_VERIFY(!sheet);

    // ... and scores them.
    prompts.nextText(code);
    click(menu(consulting.get(), shell::ui::texts::BtnScoring));
    QPointer<scoring::ui::ScoringWindow> scoringWindow = visibleTopLevel<scoring::ui::ScoringWindow>();
    QVERIFY(scoringWindow);
    click(child(scoringWindow, "selectButton"));
    const QStringList allTwos{"26", "16", "22", "22", "28", "20", "34", "36"};
    QStringList shown;
    for (const char *scale : {"AD", "WD", "SC", "SP", "TP", "AP", "RB", "AG"})
      shown << child<QLineEdit>(scoringWindow, qPrintable(QStringLiteral("score_") + QLatin1String(scale)))->text();
    QCOMPARE(shown, allTwos);
    picture(scoringWindow, QStringLiteral("4-consulting-room-scores"));
    scoringWindow->close();

    // The front desk reads what the consulting room stored: the answers and the scores.
    auto rowAt = [&](const shell::ui::MainWindow &main, const char *table) {
      auto c = store::Connection::open(main.dir(), store::schema::file::Subjects);
      return c ? store::firstByCode(*c.value(), table, code).valueOr(std::nullopt).value_or(store::Row())
               : store::Row();
    };
    const store::Row atDesk = rowAt(*front, store::schema::table::Subject);
    QStringList stored;
    for (const char *field : store::schema::SyndromeScoreFields)
      stored << atDesk.value(QLatin1String(field));
    QCOMPARE(stored, allTwos);
    QCOMPARE(rowAt(*front, store::schema::table::Answer).value(store::schema::answerField(1)), QStringLiteral("2"));
    QCOMPARE(rowAt(*consulting, store::schema::table::Subject), atDesk);
    picture(front.get(), QStringLiteral("5-front-desk-after"));
    for (QWidget *w : QApplication::topLevelWidgets())
      w->hide();
  }
};

VORP_TEST_CLASS(TestTwoWorkstations)
#include "tst_two_workstations.moc"
