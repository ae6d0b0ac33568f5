/*
 * Drives the server-connection sub-panel of the settings through a shown main window. Fixture
 * opens the settings from the menu column, presses the server-connection button and keeps the
 * sub-panel, while recorders capture message boxes and prompts. Tests type addresses with enter,
 * press panel buttons by object name, and read both the result label and the folder's connection
 * file. Slots that need a server require one and make a fresh ServerDatabase. Answers queued with
 * answerNext are used by the panel's questions in order.
 */
#include "base/Texts.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ServerPanel.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/SettingsTexts.h"
#include "shell/ui/Texts.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/Texts.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace vorp;
namespace txt = vorp::shell::ui::texts::settings;

namespace {

// A folder's register in a shown main window, with the server sub-panel open from the settings.
struct Fixture {
  // Declared first so the folder outlives the window that uses it, since members are destroyed in
  // reverse order.
  test::ProgramDirFixture fx;
  // The recorders are constructed before main, so they exist before any window code runs.
  test::MessageRecorder messages;
  test::PromptRecorder prompts;
  std::unique_ptr<shell::ui::MainWindow> main;
  // Taken from the settings panel once it is open; it is not deleted here.
  shell::ui::ServerPanel *panel = nullptr;

  Fixture() {
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    main = std::make_unique<shell::ui::MainWindow>(ctx);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->show();
    // The window must be active before the clicks, because the tests check which input has
    // keyboard focus.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    // Clicks the menu button whose text is the settings caption. The server sub-panel opens from
    // the settings panel, so this click must come first.
    for (auto *b : main->findChild<QWidget *>(QStringLiteral("menuColumn"))->findChildren<QPushButton *>())
      if (b->text() == vorp::t(shell::ui::texts::BtnSettings))
        QTest::mouseClick(b, Qt::LeftButton);
    auto *settings = qobject_cast<shell::ui::SettingsPanel *>(main->settingsPanel());
    QTest::mouseClick(main->findChild<QPushButton *>(QStringLiteral("serverConnection")), Qt::LeftButton);
    panel = settings->serverPanel();
  }
  // Presses a panel button found by its object name; a wrong name gives a null child.
  void click(const char *name) const { QTest::mouseClick(panel->findChild<QPushButton *>(name), Qt::LeftButton); }
  // The inputs as a user types them for an address.
  void enter(const store::ServerAddress &a, const QString &password = QString()) const {
    // Port is set through the spin box's value. The password is retyped too, empty by default, so
    // a previous entry is cleared.
    test::retype(panel->hostBox(), a.host);
    panel->portBox()->setValue(a.port);
    test::retype(panel->databaseBox(), a.database);
    test::retype(panel->userBox(), a.user);
    test::retype(panel->passwordBox(), password);
  }
  QString result() const { return panel->resultLabel()->text(); }
  // Reads the connection file as UTF-8, or returns an empty string when the file cannot be opened.
  // A missing file and an empty file therefore look the same.
  QString connectionFile() const {
    QFile f(fx.dir().file(QLatin1String(store::ConnectionFile)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

store::ServerAddress testServer(const QString &database) {
  // Takes every setting from the test server URL and swaps in the given database. The result is
  // dereferenced directly, so the URL is expected to parse.
  store::ServerAddress a = *store::parseServerUrl(test::testServerUrl());
  a.database = database;
  return a;
}
} // namespace

// The server-connection sub-panel of the settings: reachable from the keyboard with every input
// named, it tests a connection and says what failed, saves it without the password, goes back to
// the folder's files, and moves the folder's register onto an empty server database only.
class TestServerPanel : public QObject {
  Q_OBJECT
private slots:
  // The loop skips the line edit inside each spin box. Every other edit, spin box and combo box
  // needs an accessible name, and every button needs either text or an accessible name.
  void everyInputIsNamedAndTheCaFollowsTheMode() {
    Fixture f;
    QVERIFY(f.panel->isVisible());
    QVERIFY(f.panel->hostBox()->hasFocus());
    for (QWidget *w : f.panel->findChildren<QWidget *>()) {
      if (qobject_cast<QLineEdit *>(w) && qobject_cast<QSpinBox *>(w->parentWidget()))
        continue; // the spin box's own editor
      if (qobject_cast<QLineEdit *>(w) || qobject_cast<QSpinBox *>(w) || qobject_cast<QComboBox *>(w))
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
      if (auto *b = qobject_cast<QAbstractButton *>(w))
        QVERIFY2(!b->text().isEmpty() || !b->accessibleName().isEmpty(), qPrintable(b->objectName()));
    }
    QCOMPARE(f.panel->passwordBox()->echoMode(), QLineEdit::Password);
    // The TLS mode starts at require with the CA input disabled. One Down key moves it to
    // verify-full, which enables the CA input.
    QCOMPARE(f.panel->tlsBox()->currentData().toString(), QStringLiteral("require"));
    QVERIFY(!f.panel->caBox()->isEnabled());
    f.panel->tlsBox()->setFocus();
    QTest::keyClick(f.panel->tlsBox(), Qt::Key_Down);
    QCOMPARE(f.panel->tlsBox()->currentData().toString(), QStringLiteral("verify-full"));
    QVERIFY(f.panel->caBox()->isEnabled());
    // Tab walks from the first input through the others in order.
    f.panel->hostBox()->setFocus();
    QTest::keyClick(f.panel->hostBox(), Qt::Key_Tab);
    QVERIFY(f.panel->portBox()->hasFocus());
  }

  void saysWhatIsMissing_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QString>("said");
    // Each row leaves one input empty, or asks for verify-full without a CA, and expects the
    // message for that input.
    QTest::newRow("host") << ""
                          << "vorp"
                          << "clinic" << false << vorp::t(txt::ServerNeedsHost);
    QTest::newRow("database") << "db"
                              << ""
                              << "clinic" << false << vorp::t(txt::ServerNeedsDatabase);
    QTest::newRow("user") << "db"
                          << "vorp"
                          << "" << false << vorp::t(txt::ServerNeedsUser);
    QTest::newRow("CA for verify-full") << "db"
                                        << "vorp"
                                        << "clinic" << true << vorp::t(txt::ServerNeedsCa);
  }
  void saysWhatIsMissing() {
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(bool, verify);
    QFETCH(QString, said);
    Fixture f;
    store::ServerAddress a;
    a.host = host;
    a.database = database;
    a.user = user;
    f.enter(a);
    if (verify)
      f.panel->tlsBox()->setCurrentIndex(f.panel->tlsBox()->findData(QStringLiteral("verify-full")));
    // Test, save and migrate each check the inputs first and show the same message, and none of
    // them writes the connection file.
    for (const char *button : {"serverTest", "serverSave", "serverMigrate"}) {
      f.click(button);
      QCOMPARE(f.result(), said);
    }
    QVERIFY(f.connectionFile().isEmpty());
  }

  // A test says what the database holds, or what stood in the way.
  void testsTheConnection() {
    VORP_REQUIRE_SERVER();
    test::ServerDatabase db;
    Fixture f;
    const store::ServerAddress good = testServer(db.name());
    f.enter(good);
    f.click("serverTest");
    // The fresh database is empty, so the result starts with the reached address and also holds
    // the local-socket and empty-database texts.
    QVERIFY2(f.result().startsWith(vorp::t(txt::ServerReached).arg(good.display())), qPrintable(f.result()));
    QVERIFY(f.result().contains(vorp::t(txt::ServerLocalSocket)));
    QVERIFY(f.result().contains(vorp::t(txt::ServerEmpty)));

    // A database name that does not exist, and then a host path with no socket behind it, give the
    // no-database and unreachable texts. Each begins with the address, and none opens a message
    // box.
    store::ServerAddress missing = good;
    missing.database = QStringLiteral("vorp_no_such_database");
    f.enter(missing);
    f.click("serverTest");
    QVERIFY2(f.result().startsWith(vorp::t(store::texts::ServerNoDatabase).arg(missing.display())),
             qPrintable(f.result()));

    store::ServerAddress nowhere = good;
    nowhere.host = QStringLiteral("/nonexistent-vorp-socket");
    f.enter(nowhere);
    f.click("serverTest");
    QVERIFY2(f.result().startsWith(vorp::t(store::texts::ServerUnreachable).arg(nowhere.display())),
             qPrintable(f.result()));
    QVERIFY(f.messages.messages.isEmpty());
  }

  // Saved without the password typed; the folder's own files again on the user's yes.
  void savesAndGoesBack() {
    VORP_REQUIRE_SERVER();
    test::ServerDatabase db;
    Fixture f;
    const store::ServerAddress good = testServer(db.name());
    f.enter(good, QStringLiteral("typed-secret"));
    f.click("serverSave");
    QVERIFY2(f.result().contains(vorp::t(txt::ServerSaved).arg(QLatin1String(store::ConnectionFile), good.display())),
             qPrintable(f.result()));
    QCOMPARE(store::serverOfFolder(f.fx.path()), good.url());
    // The typed password must not appear in the connection file, while the saved URL matches the
    // address entered.
    QVERIFY(!f.connectionFile().contains(QStringLiteral("typed-secret")));
    store::forgetPassword(good);

    // Reopened, the panel shows what is saved.
    f.panel->hide();
    // Reopening reads the saved address back into the inputs, with the password box left empty.
    f.panel->open();
    QCOMPARE(f.panel->databaseBox()->text(), good.database);
    QVERIFY(f.panel->passwordBox()->text().isEmpty());

    // A server that cannot be reached is saved only on the user's word.
    store::ServerAddress nowhere = good;
    nowhere.host = QStringLiteral("/nonexistent-vorp-socket");
    f.enter(nowhere);
    // Answering no to the question about the unreachable address keeps the address saved earlier.
    f.messages.answerNext(false);
    f.click("serverSave");
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(store::serverOfFolder(f.fx.path()), good.url());

    f.messages.clear();
    // Going back to the folder asks once, and a yes removes the connection file.
    f.messages.answerNext(true);
    f.click("serverUseFolder");
    QCOMPARE(f.messages.texts(), QStringList{vorp::t(txt::UseFolderAsk)});
    QCOMPARE(f.result(), vorp::t(txt::UseFolderDone));
    QVERIFY(!QFile::exists(f.fx.dir().file(QLatin1String(store::ConnectionFile))));
  }

  // The folder's register moves onto an empty database, and never onto one that holds subjects.
  void movesTheFolderOntoTheServer() {
    VORP_REQUIRE_SERVER();
    test::ServerDatabase db;
    Fixture f;
    // One subject is added so the move has a row to copy; the result reports a count of 1 for it.
    f.fx.addSubject(QStringLiteral("31"), QStringLiteral("رضا"));
    const store::ServerAddress good = testServer(db.name());
    f.enter(good);
    f.messages.answerNext(true);  // move
    f.messages.answerNext(false); // not yet saved as this folder's register
    // Because the second answer is no, the folder keeps no server. The copied subject is still
    // read back by opening the server directly through withServer.
    f.click("serverMigrate");
    QVERIFY2(f.result().startsWith(vorp::t(txt::MigrateDone).arg(good.display())), qPrintable(f.result()));
    QVERIFY(f.result().contains(QStringLiteral("TELMAR.mdb IDE\u2069: 1")));
    QCOMPARE(f.messages.messages.size(), 2);
    QVERIFY(store::serverOfFolder(f.fx.path()).isEmpty());
    auto c = store::Connection::open(ProgramDir(f.fx.path()).withServer(good.url()), store::schema::file::Subjects);
    QVERIFY(c.ok());
    QCOMPARE(store::firstByCode(*c.value(), store::schema::table::Subject, QStringLiteral("31"))
                 .value()
                 ->value(store::schema::field::FirstName),
             QStringLiteral("رضا"));

    // Again: refused before anything is asked or copied.
    f.messages.clear();
    // The database now holds a subject, so a second move is refused with the count 1 before any
    // question is asked.
    f.click("serverMigrate");
    QCOMPARE(f.result(), vorp::t(txt::MigrateRefused).arg(good.display()).arg(1));
    QVERIFY(f.messages.messages.isEmpty());
  }
};

VORP_TEST_CLASS(TestServerPanel)
#include "tst_server_panel.moc"
