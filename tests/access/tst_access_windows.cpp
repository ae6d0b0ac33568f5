#include "Changes.h"
#include "base/Texts.h"
#include "base/ui/Texts.h"
#include "calendar/PersianDate.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/AuditWindow.h"
#include "maintenance/ui/StaffWindow.h"
#include "shell/ui/IdleLock.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Texts.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/Staff.h"
#include "store/Texts.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"
#include "support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
using vorp::test::ProgramDirFixture;
namespace mt = vorp::maintenance::texts;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

QString passwordOf(const QString &login) { return QStringLiteral("pw-%1-Wx3").arg(login); }

// The menu's commands whose use a role decides, by the names the main window gives them.
const QStringList RoleCommands{"menu_1",    "menu_2",         "menu_3",
                               "menu_4",    "menu_5",         "menu_6",
                               "menuStaff", "menuAuditTrail", "menuDeidentifiedExport"};

} // namespace

// The windows as each role of a register's staff sees them: the commands a role may not use are
// disabled and say why, a step the server refuses is said plainly, the administrator's staff and
// audit windows, and the lock over every window when the workstation is left.
class TestAccessWindows : public QObject {
  Q_OBJECT
  std::unique_ptr<ProgramDirFixture> m_fx;

  QString login(const char *suffix) const { return m_fx->server()->name() + QLatin1Char('_') + QLatin1String(suffix); }
  // The run's context at a workstation whose connection names `suffix`'s login (the owner's for
  // an empty one). Its password is the one the person typed at the start of the run.
  ui::AppContext contextAs(const char *suffix) const {
    ui::AppContext ctx;
    if (!*suffix) {
      ctx.dir = m_fx->dir();
      return ctx;
    }
    QString url = m_fx->server()->url();
    url.replace(QStringLiteral("://vorp@"), QStringLiteral("://%1@").arg(login(suffix)));
    rememberPassword(*parseServerUrl(url), passwordOf(login(suffix)));
    ctx.dir = ProgramDir(m_fx->path()).withServer(url);
    return ctx;
  }
  QList<StaffMember> staff() const { return listStaff(*m_fx->subjects()).valueOr({}); }

private slots:
  void initTestCase() {
    VORP_REQUIRE_SERVER();
    m_fx = std::make_unique<ProgramDirFixture>(true, test::Engine::Server);
    auto owner = m_fx->subjects();
    const std::pair<const char *, StaffRoles> people[] = {{"cl", StaffRole::Clinician},
                                                          {"fd", StaffRole::FrontDesk},
                                                          {"rs", StaffRole::Researcher},
                                                          {"ad", StaffRole::Administrator}};
    for (auto [suffix, roles] : people)
      QVERIFY2(addStaff(*owner, login(suffix), passwordOf(login(suffix)), roles), suffix);
  }
  void cleanupTestCase() { m_fx.reset(); }

  // Each role's main window: exactly its commands are usable; the others are disabled, and say
  // who may use them when hovered, read by a screen reader or asked for.
  void menuFollowsRoles_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QStringList>("usable");
    QTest::newRow("clinician")
        << "cl" << QStringList{"menu_1", "menu_2", "menu_3", "menu_4", "menu_5", "menu_6", "menuDeidentifiedExport"};
    QTest::newRow("front desk") << "fd" << QStringList{"menu_1", "menu_2", "menu_4", "menu_5"};
    QTest::newRow("researcher") << "rs" << QStringList{"menuDeidentifiedExport"};
    QTest::newRow("administrator") << "ad" << QStringList{"menuStaff", "menuAuditTrail"};
    QTest::newRow("owner, as before staff") << "" << RoleCommands;
  }
  void menuFollowsRoles() {
    QFETCH(QString, who);
    QFETCH(QStringList, usable);
    test::MessageRecorder rec;
    shell::ui::MainWindow w(contextAs(qPrintable(who)));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(rec.messages.isEmpty());
    for (const QString &name : RoleCommands) {
      auto *b = w.findChild<QPushButton *>(name);
      QVERIFY2(b, qPrintable(name));
      QCOMPARE(b->isEnabled(), usable.contains(name));
      if (!b->isEnabled()) {
        QVERIFY2(b->toolTip().contains(login(qPrintable(who))), qPrintable(b->toolTip()));
        QCOMPARE(b->accessibleDescription(), b->toolTip());
      }
    }
    // Asked anyway (a shortcut, a script): said, naming who may.
    if (!usable.contains(QStringLiteral("menu_3"))) {
      QVERIFY(w.refuse(Task::Scores));
      QVERIFY2(rec.last().text.contains(vorp::t(store::texts::RoleClinician)), qPrintable(rec.last().text));
    }
  }

  // A step the server refuses to the login (the front desk reading the staff) is said as a refusal
  // in Persian, with the server's words, not as an error of the program.
  void refusedStepSaidPlainly() {
    test::MessageRecorder rec;
    maintenance::ui::StaffWindow w(contextAs("fd"));
    QVERIFY(!w.reload());
    QCOMPARE(rec.messages.size(), 1);
    const QString said = rec.last().text;
    QVERIFY2(said.contains(vorp::t(vorp::ui::texts::RefusedByServer).section(QLatin1Char(' '), 0, 4)),
             qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("permission denied")), qPrintable(said));
  }

  void staffWindowAddsChangesDisables() {
    test::MessageRecorder rec;
    maintenance::ui::StaffWindow w(contextAs("ad"));
    w.show();
    QVERIFY(w.reload());
    QCOMPARE(w.table()->rowCount(), staff().size());
    const QString nurse = login("nurse");
    const QString password = passwordOf(nurse);
    test::retype(w.loginBox(), nurse);
    w.roleBox(1)->setFocus();
    QTest::keyClick(w.roleBox(1), Qt::Key_Space);
    QVERIFY(w.roleBox(1)->isChecked());
    // Refused before anything reaches the server, said in Persian.
    const std::pair<const char *, const char *> refusals[] = {{"x", mt::StaffPasswordsDiffer},
                                                              {"", mt::StaffPasswordsDiffer}};
    for (auto [repeat, said] : refusals) {
      test::retype(w.passwordBox(), password);
      test::retype(w.repeatBox(), QString::fromUtf8(repeat));
      QTest::mouseClick(w.addButton(), Qt::LeftButton);
      QCOMPARE(rec.last().text, vorp::t(said));
    }
    test::retype(w.loginBox(), QStringLiteral("two words"));
    test::retype(w.repeatBox(), password);
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    QCOMPARE(rec.last().text, vorp::t(mt::StaffBadLogin));
    QCOMPARE(staff().size(), w.table()->rowCount());

    test::retype(w.loginBox(), nurse);
    test::retype(w.passwordBox(), password);
    test::retype(w.repeatBox(), password);
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    QCOMPARE(rec.last().title, vorp::t(vorp::texts::SuccessTitle));
    QVERIFY(w.passwordBox()->text().isEmpty() && w.repeatBox()->text().isEmpty());
    QCOMPARE(checkStaffPassword(m_fx->dir(), nurse, password).valueOr(false), true);
    QCOMPARE(checkStaffPassword(m_fx->dir(), nurse, QStringLiteral("wrong")).valueOr(true), false);

    const auto rowOf = [&] {
      for (int r = 0; r < w.table()->rowCount(); ++r)
        if (w.table()->item(r, 0)->text() == nurse)
          return r;
      return -1;
    };
    QVERIFY(rowOf() >= 0);
    w.table()->setCurrentCell(rowOf(), 0);
    QVERIFY(w.roleBox(1)->isChecked() && !w.roleBox(0)->isChecked());
    w.roleBox(0)->setChecked(true);
    QTest::mouseClick(w.rolesButton(), Qt::LeftButton);
    QVERIFY2(rec.last().title == vorp::t(vorp::texts::SuccessTitle), qPrintable(rec.last().text));
    const auto roles = [&] {
      for (const StaffMember &m : staff())
        if (m.login == nurse)
          return std::make_pair(m.roles, m.mayLogIn);
      return std::make_pair(StaffRoles(), false);
    };
    QCOMPARE(roles().first, StaffRole::Clinician | StaffRole::FrontDesk);

    w.table()->setCurrentCell(rowOf(), 0);
    rec.answerNext(true);
    QTest::mouseClick(w.disableButton(), Qt::LeftButton);
    QCOMPARE(rec.last().title, vorp::t(vorp::texts::SuccessTitle));
    QVERIFY(!roles().second);
    QCOMPARE(w.table()->item(rowOf(), 2)->text(), vorp::t(mt::StaffMayNotLogIn));
    QCOMPARE(checkStaffPassword(m_fx->dir(), nurse, password).valueOr(true), false);
  }

  void auditWindowFiltersSavesAndChecks() {
    const QString code = QStringLiteral("W-1");
    {
      auto c = Connection::open(contextAs("cl").dir, store::schema::file::Subjects);
      QVERIFY2(c, qPrintable(c.error()));
      QVERIFY(insertRow(*c.value(), t::Subject, {{f::Code, code}, {f::FirstName, QStringLiteral("سارا")}}));
      QVERIFY(updateFirstByCode(*c.value(), t::Subject, code, {{f::LastName, QStringLiteral("x")}}));
      QVERIFY(test::viewChild(*c.value(), AuditedAction::ViewProfile, code));
    }
    test::MessageRecorder rec;
    test::PromptRecorder prompts;
    maintenance::ui::AuditWindow w(contextAs("ad"));
    w.show();
    QVERIFY(w.reload());
    QVERIFY(w.shown().size() > 3);
    QCOMPARE(w.countLabel()->text(), vorp::t(mt::AuditShown).arg(w.shown().size()));

    test::retype(w.codeBox(), code);
    QVERIFY(w.reload());
    QCOMPARE(w.shown().size(), 3);
    auto *model = w.table()->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 4).data().toString(), vorp::t(mt::ActionRegistration));
    QCOMPARE(model->index(1, 6).data().toString(), QStringLiteral("LName"));
    QCOMPARE(model->index(2, 2).data().toString(), login("cl"));
    QVERIFY(model->index(0, 1).data().toString().startsWith(calendar::persianDate(QDate::currentDate())));

    // The filter by action and by dates, which the window applies itself; a date that is none is said.
    const QString today = calendar::persianDate(QDate::currentDate());
    const QString tomorrow = calendar::persianDate(QDate::currentDate().addDays(1));
    const QString yesterday = calendar::persianDate(QDate::currentDate().addDays(-1));
    struct Case {
      const char *action;
      QString from, to;
      int shown;
    };
    const Case cases[] = {{mt::ActionViewProfile, QString(), QString(), 1},
                          {mt::AuditEveryAction, today, today, 3},
                          {mt::AuditEveryAction, tomorrow, QString(), 0},
                          {mt::AuditEveryAction, QString(), yesterday, 0},
                          {mt::ActionParticulars, yesterday, tomorrow, 1}};
    for (const Case &c : cases) {
      test::pick(w.actionBox(), vorp::t(c.action));
      test::retype(w.fromBox(), c.from);
      test::retype(w.toBox(), c.to);
      QVERIFY(w.reload());
      QCOMPARE(w.shown().size(), c.shown);
      QCOMPARE(w.countLabel()->text(), vorp::t(mt::AuditShown).arg(c.shown));
    }
    test::retype(w.fromBox(), QStringLiteral("1403/13/01"));
    QVERIFY(!w.reload());
    QVERIFY2(rec.last().text.contains(QStringLiteral("1403/13/01")), qPrintable(rec.last().text));

    // The shown entries saved for a spreadsheet program; a file that cannot be written is said,
    // and nothing of it is left.
    test::retype(w.fromBox(), QString());
    test::pick(w.actionBox(), vorp::t(mt::AuditEveryAction));
    QVERIFY(w.reload());
    const QString csv = m_fx->path() + QStringLiteral("/audit.csv");
    prompts.nextFile(csv);
    w.exportShown();
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].contains(vorp::t(mt::AuditColumnCode)));
    QVERIFY(lines[1].contains(vorp::t(mt::ActionRegistration)) && lines[1].contains(code));
    const QString nowhere = m_fx->path() + QStringLiteral("/no such folder/audit.csv");
    prompts.nextFile(nowhere);
    w.exportShown();
    QCOMPARE(rec.last().title, vorp::t(vorp::texts::ErrorTitle));
    QVERIFY(!QFile::exists(nowhere));

    // The chain: intact, then an entry changed by the database's owner is named.
    w.verifyChain();
    QVERIFY2(w.chainLabel()->text().startsWith(vorp::t(mt::AuditIntact).section(QLatin1Char(':'), 0, 0)),
             qPrintable(w.chainLabel()->text()));
    const auto was = m_fx->server()->query(QStringLiteral("SELECT login FROM vorp_audit WHERE seq = 2"));
    QVERIFY(m_fx->server()->sql(QStringLiteral("UPDATE vorp_audit SET login = 'someone' WHERE seq = 2")));
    w.verifyChain();
    QVERIFY2(w.chainLabel()->text().startsWith(vorp::t(mt::AuditBroken).arg(2).left(30)),
             qPrintable(w.chainLabel()->text()));
    QVERIFY(m_fx->server()->sql(
        QStringLiteral("UPDATE vorp_audit SET login = '%1' WHERE seq = 2").arg(was.value(0).value(0))));
  }

  // Left alone, every window is covered and disabled with what was typed kept; a wrong password
  // is said and unlocks nothing; the right one gives the windows back as they were.
  void lockKeepsTypedWork() {
    test::MessageRecorder rec;
    shell::ui::MainWindow main(contextAs("cl"));
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    main.show();
    QLineEdit note;
    note.setObjectName(QStringLiteral("aWindowWithWork"));
    note.show();
    note.activateWindow();
    note.setFocus();
    test::typeText(&note, QStringLiteral("نوشته‌ای که ذخیره نشده"));
    shell::ui::IdleLock &lock = *main.idleLock();
    lock.setIdleTime(50);
    QTRY_VERIFY(lock.isLocked());
    QVERIFY(!note.isEnabled() && !main.isEnabled());
    QVERIFY(note.findChild<QWidget *>(QStringLiteral("lockCover"))->isVisible());
    // Locked, a window is not closed: its work stays.
    QVERIFY(!note.close());
    QVERIFY(note.isVisible());

    shell::ui::LockDialog *dialog = lock.dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->loginBox()->text(), login("cl"));
    test::typeText(dialog->passwordBox(), QStringLiteral("not it"));
    QTest::mouseClick(dialog->unlockButton(), Qt::LeftButton);
    QVERIFY(lock.isLocked());
    QCOMPARE(dialog->messageLabel()->text(), vorp::t(vorp::shell::ui::texts::LockWrongPassword));
    QVERIFY(dialog->passwordBox()->text().isEmpty());

    test::typeText(dialog->passwordBox(), passwordOf(login("cl")));
    QTest::mouseClick(dialog->unlockButton(), Qt::LeftButton);
    QVERIFY(!lock.isLocked());
    QVERIFY(note.isEnabled() && main.isEnabled());
    QVERIFY(!note.findChild<QWidget *>(QStringLiteral("lockCover")));
    QCOMPARE(note.text(), QStringLiteral("نوشته‌ای که ذخیره نشده"));
    QVERIFY(rec.messages.isEmpty());
  }

  // Another person of the staff logs in instead: the first person's windows stay covered and
  // locked for them, and the other gets a main window of their own.
  void anotherPersonLogsIn() {
    shell::ui::MainWindow main(contextAs("cl"));
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    main.show();
    QLineEdit note;
    note.show();
    test::typeText(&note, QStringLiteral("kept"));
    shell::ui::IdleLock &lock = *main.idleLock();
    lock.lock();
    const auto before = QApplication::topLevelWidgets();
    QVERIFY(lock.tryUnlock(login("fd"), passwordOf(login("fd"))));
    shell::ui::MainWindow *theirs = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (!before.contains(w))
        theirs = qobject_cast<shell::ui::MainWindow *>(w);
    QVERIFY(theirs);
    QVERIFY(theirs->isEnabled());
    QVERIFY(!theirs->findChild<QPushButton *>(QStringLiteral("menu_3"))->isEnabled());
    QVERIFY(lock.isLocked() && !note.isEnabled());
    QCOMPARE(lock.dialog()->loginBox()->text(), login("cl"));
    // The other person quits (their main window's way out, then the program asked to end): their
    // window goes; the first person's windows stay as they were, covered and locked, and the
    // program with them.
    theirs->setAttribute(Qt::WA_DeleteOnClose, false);
    theirs->close();
    QTRY_VERIFY(!theirs->isVisible());
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    QVERIFY(!quit.isAccepted());
    QTest::qWait(50);
    QVERIFY(note.isVisible() && main.isVisible() && lock.dialog()->isVisible());
    QVERIFY(lock.isLocked() && !main.isEnabled());
    delete theirs;
    QVERIFY(lock.tryUnlock(login("cl"), passwordOf(login("cl"))));
    QCOMPARE(note.text(), QStringLiteral("kept"));
  }
};

// A register in a folder: whoever opens it may do everything, it has no staff, and its lock asks
// only that the person say they are back.
class TestFolderAccessWindows : public QObject {
  Q_OBJECT
private slots:
  void folderHasNoStaffAndLocksWithoutPassword() {
    test::MessageRecorder rec;
    ProgramDirFixture fx;
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    shell::ui::MainWindow main(ctx);
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    main.show();
    for (const QString &name : RoleCommands)
      QVERIFY2(main.findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));

    maintenance::ui::StaffWindow staffWindow(main.context());
    QCOMPARE(staffWindow.noteLabel()->text(), vorp::t(mt::StaffFolder));
    QVERIFY(!staffWindow.table());

    shell::ui::IdleLock &lock = *main.idleLock();
    lock.lock();
    QVERIFY(!main.isEnabled());
    QVERIFY(!lock.dialog()->passwordBox());
    QTest::mouseClick(lock.dialog()->unlockButton(), Qt::LeftButton);
    QVERIFY(!lock.isLocked() && main.isEnabled());
    QVERIFY(rec.messages.isEmpty());
  }
};

VORP_TEST_CLASS(TestAccessWindows)
VORP_TEST_CLASS(TestFolderAccessWindows)
#include "tst_access_windows.moc"
