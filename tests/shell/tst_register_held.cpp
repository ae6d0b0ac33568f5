// A window's write that finds the register held by another program or workstation, or the
// connection to its server lost: the window names the holder, keeps what was typed, and writes it
// when the user asks to try again once the register is free; declined, it says why nothing was
// saved and leaves the input for later.

#include "base/Hooks.h"
#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/MainWindow.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Waiting.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectForm.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"
#include "support/Typing.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace vorp;
namespace f = vorp::store::schema::field;

namespace {

enum class Cause { HeldInFolder, HeldOnServer, ConnectionLost };
enum class Writer { Registration, Edit, Scoring };

// The user, asked whether to try again, first waits for the register to be free.
class WaitingUser : public test::MessageRecorder {
public:
  std::function<void()> beforeAnswer;
  bool ask(QWidget *owner, const QString &title, const QString &text, ui::Icon icon) override {
    if (auto wait = std::exchange(beforeAnswer, nullptr))
      wait();
    return MessageRecorder::ask(owner, title, text, icon);
  }
};

// What stands in the way of the register: another program holding the folder's data file, another
// workstation's change on the server, or a server that ends the session as it writes a subject.
// What a question about it must name, and its end.
class Obstacle {
public:
  Obstacle(Cause cause, const test::ProgramDirFixture &fx) : m_fx(fx), m_cause(cause) {
    switch (cause) {
    case Cause::HeldInFolder:
      m_child = test::startChild("hold-write-lock", {fx.dir().file(store::schema::file::Subjects)});
      QVERIFY(test::readLineFrom(*m_child, "locked"));
      m_named = QStringLiteral("(process %1)").arg(m_child->processId());
      break;
    case Cause::HeldOnServer:
      m_other = fx.subjects();
      m_change = std::make_unique<store::Transaction>(*m_other);
      QVERIFY(m_change->begun().ok());
      QVERIFY(store::nameChange(*m_other, QStringLiteral("a restore")).ok());
      m_named = QStringLiteral("a restore");
      break;
    case Cause::ConnectionLost:
      QVERIFY(
          fx.server()->sql(QStringLiteral("CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                          "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$")));
      QVERIFY(fx.server()->sql(QStringLiteral("CREATE TRIGGER end_session BEFORE INSERT OR UPDATE ON \"IDE\" "
                                              "FOR EACH ROW EXECUTE FUNCTION end_session()")));
      m_named = QStringLiteral("ارتباط با سرور اطلاعات قطع شد");
      break;
    }
  }
  ~Obstacle() { remove(); }
  const QString &named() const { return m_named; }
  void remove() {
    if (m_child) {
      m_child->closeWriteChannel();
      QVERIFY(m_child->waitForFinished(10000));
      m_child.reset();
    }
    m_change.reset(); // rolled back
    m_other.reset();
    if (m_cause == Cause::ConnectionLost && !m_removed)
      QVERIFY(m_fx.server()->sql(QStringLiteral("DROP TRIGGER end_session ON \"IDE\"")));
    m_removed = true;
  }

private:
  const test::ProgramDirFixture &m_fx;
  Cause m_cause;
  QString m_named;
  std::unique_ptr<QProcess> m_child;
  std::unique_ptr<store::Connection> m_other;
  std::unique_ptr<store::Transaction> m_change;
  bool m_removed = false;
};

// A window that writes, with what the user typed in it: its save, whether the register holds what
// was saved, and whether the window still shows what was typed.
struct Writing {
  std::shared_ptr<QObject> window;
  std::function<void()> save;
  std::function<bool()> stored;
  std::function<bool()> kept;
};

const QString NewName = QStringLiteral("سارا");

Writing writing(Writer writer, const test::ProgramDirFixture &fx, test::PromptRecorder &prompts) {
  ui::AppContext ctx;
  ctx.dir = fx.dir();
  switch (writer) {
  case Writer::Registration: {
    auto main = std::make_shared<shell::ui::MainWindow>(ctx);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->show();
    QTest::mouseClick(main->subjectDetailsButton(), Qt::LeftButton);
    QTest::mouseClick(main->findChild<QPushButton *>("registerNew"), Qt::LeftButton);
    auto *panel = subjects::ui::RegistrationPanel::of(*main);
    for (const auto &[field, text] :
         {std::pair{f::Code, QStringLiteral("5")}, std::pair{f::FirstName, NewName},
          std::pair{f::LastName, QStringLiteral("محمدي")}, std::pair{f::Age, QStringLiteral("9")},
          std::pair{f::Education, QStringLiteral("سوم")}})
      test::retype(panel->form()->lineEdit(QLatin1String(field)), text);
    test::pick(panel->form()->sexList(), QStringLiteral("دختر"));
    return {main, [panel] { QTest::mouseClick(panel->saveButton(), Qt::LeftButton); },
            [&fx] { return fx.ideRow("5").value(f::FirstName) == NewName; },
            [panel] {
              return panel->isVisible() && panel->form()->lineEdit(QLatin1String(f::FirstName))->text() == NewName;
            }};
  }
  case Writer::Edit: {
    auto edit = std::make_shared<subjects::ui::SubjectEditWindow>(fx.dir());
    edit->show();
    test::retype(edit->form()->lineEdit(QLatin1String(f::FirstName)), NewName);
    auto *raw = edit.get();
    return {edit, [raw] { QTest::mouseClick(raw->findChild<QPushButton *>("editSave"), Qt::LeftButton); },
            [&fx] { return fx.ideRow("1").value(f::FirstName) == NewName; },
            [raw] {
              return raw->hasUnsavedChanges() && raw->form()->lineEdit(QLatin1String(f::FirstName))->text() == NewName;
            }};
  }
  case Writer::Scoring: {
    auto scoring = std::make_shared<scoring::ui::ScoringWindow>(ctx);
    scoring->setAttribute(Qt::WA_DeleteOnClose, false);
    scoring->show();
    auto *raw = scoring.get();
    // Only the code is typed, into the prompt of each selection.
    return {scoring,
            [raw, &prompts] {
              prompts.nextText(QStringLiteral("1"));
              QTest::mouseClick(raw->findChild<QPushButton *>("selectButton"), Qt::LeftButton);
            },
            [&fx] { return fx.ideRow("1").value(f::RawAG) == QLatin1String("36"); }, [] { return true; }};
  }
  }
  return {};
}

} // namespace

class TestRegisterHeld : public QObject {
  Q_OBJECT
private slots:
  // The user gives up waiting at once: the window's own words follow.
  void init() {
    hooks<store::WaitHooks>().observeWait = [](const store::WaitState &) { return false; };
  }
  void cleanup() { hooks<store::WaitHooks>() = {}; }

  void namesTheHolderKeepsTheInputAndRetries_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<bool>("retry");
    const std::pair<Cause, const char *> causes[] = {{Cause::HeldInFolder, "held by another program"},
                                                     {Cause::HeldOnServer, "held by another workstation"},
                                                     {Cause::ConnectionLost, "connection lost"}};
    const std::pair<Writer, const char *> writers[] = {
        {Writer::Registration, "registration"}, {Writer::Edit, "edit"}, {Writer::Scoring, "scoring"}};
    for (const auto &[cause, causeName] : causes)
      for (const auto &[writer, writerName] : writers)
        for (bool retry : {true, false}) {
          const QByteArray name = QByteArray(writerName) + ", " + causeName + (retry ? ", retried" : ", declined");
          test::newEngineRow(cause == Cause::HeldInFolder ? test::Engine::Files : test::Engine::Server,
                             name.constData())
              << cause << writer << retry;
        }
  }
  void namesTheHolderKeepsTheInputAndRetries() {
    QFETCH(Cause, cause);
    QFETCH(Writer, writer);
    QFETCH(bool, retry);
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "2");
    WaitingUser user;
    test::PromptRecorder prompts;
    Writing w = writing(writer, fx, prompts);
    QVERIFY(w.save);
    Obstacle obstacle(cause, fx);
    if (retry)
      user.beforeAnswer = [&] { obstacle.remove(); };
    user.answerNext(retry);
    w.save();

    QVERIFY(!user.messages.isEmpty());
    const test::RecordedMessage asked = user.messages.first();
    QCOMPARE(asked.kind, QStringLiteral("ask"));
    QVERIFY2(asked.text.contains(obstacle.named()), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("نگه داشته شده")), qPrintable(asked.text)); // the input is kept
    if (retry) {
      for (const test::RecordedMessage &m : user.messages)
        QVERIFY2(m.icon != ui::Icon::Error, qPrintable(m.text));
      QVERIFY(w.stored());
    } else {
      QCOMPARE(user.messages.size(), 2);
      QCOMPARE(user.last().icon, ui::Icon::Error);
      QVERIFY2(user.last().text.contains(obstacle.named()), qPrintable(user.last().text));
      QVERIFY(w.kept());
      obstacle.remove();
      QVERIFY(!w.stored());
    }
  }
};

VORP_TEST_CLASS(TestRegisterHeld)
#include "tst_register_held.moc"
