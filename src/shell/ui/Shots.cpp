/*
 * Registers the shell's named screenshot scenes. Each Shot pairs a name with a function that takes
 * the host and returns the widget to capture. Some scenes open panels on the host's own main
 * window and return that window, some build a fresh MainWindow in a given skin or staff role, and
 * the rest build stand-alone message boxes and dialogs from sample text. No scene connects to a
 * server or writes settings: results such as a failed TLS test are typed straight into the
 * widgets. Scenes are appended in the order they are listed.
 */
#include "shell/ui/Shots.h"
#include "base/ui/Host.h"
#include "base/ui/Messages.h"
#include "shell/ui/ClinicDetailsPanel.h"
#include "shell/ui/Features.h"
#include "shell/ui/IdleLock.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PasswordDialog.h"
#include "shell/ui/ServerPanel.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/Texts.h"
#include "shell/ui/WaitDialog.h"
#include "store/RegisterPlace.h"
#include "store/Schema.h"
#include "store/Staff.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace vorp::shell::ui {
namespace {
using vorp::shell::ui::MainWindow;
using vorp::shell::ui::SettingsPanel;
using vorp::ui::Host;

// qobject_cast gives null when the host's settings panel is not a SettingsPanel; every caller
// checks for null and still returns the main window.
SettingsPanel *settingsOf(vorp::ui::Host &main) { return qobject_cast<SettingsPanel *>(main.settingsPanel()); }

// The main window in skin n with the settings panel open, for the contact sheet of skins.
QWidget *mainInSkin(vorp::ui::Host &main, int n) {
  // A new window on the host's context, so the host's own window keeps its skin.
  auto *w = new MainWindow(main.context());
  // The skin is applied before show, so the window is first painted in skin n.
  w->applySkinNumber(n);
  w->show();
  if (auto *s = settingsOf(*w))
    s->open();
  return w;
}
// The names of the three data files.
QStringList dataFileNames() {
  // Listed in the order subjects, settings, norms; dataFilePaths keeps this order.
  return {QLatin1String(store::schema::file::Subjects), QLatin1String(store::schema::file::Settings),
          QLatin1String(store::schema::file::Norms)};
}
// The three data files as full paths in the program directory, one a line.
QString dataFilePaths(const vorp::ui::Host &main) {
  QStringList paths;
  for (const QString &name : dataFileNames())
    paths << QDir::toNativeSeparators(main.dir().file(name));
  return vorp::texts::ltrLines(paths);
}
// The run's context for a person of a clinic's staff on its server.
vorp::ui::AppContext asStaff(const vorp::ui::Host &main, const char *login, vorp::store::StaffRoles roles) {
  // ctx is a copy, so replacing its access below leaves the host's context unchanged.
  vorp::ui::AppContext ctx = main.context();
  vorp::store::SessionAccess access;
  access.login = QString::fromLatin1(login);
  access.roles = roles;
  // staffLogins is set together with the login and roles, giving the session a named staff login.
  access.staffLogins = true;
  // The access is shared as const, so windows built from this context read it but cannot change
  // it.
  ctx.access = std::make_shared<const vorp::store::SessionAccess>(access);
  return ctx;
}
} // namespace

void addShots(QList<vorp::ui::Shot> &shots) {
  shots.append({QStringLiteral("shell-main"), [](vorp::ui::Host &main) { return main.widget(); }});
  shots.append({QStringLiteral("shell-settings"), [](vorp::ui::Host &main) -> QWidget * {
                  if (auto *s = settingsOf(main))
                    s->open();
                  return main.widget();
                }});
  shots.append({QStringLiteral("shell-settings-theme"), [](vorp::ui::Host &main) -> QWidget * {
                  if (auto *s = settingsOf(main))
                    s->openTheme();
                  return main.widget();
                }});
  shots.append(
      {QStringLiteral("shell-settings-clinic"), [](vorp::ui::Host &main) -> QWidget * {
         if (auto *s = settingsOf(main)) {
           // openClinicDetails checks permission before opening; the inputs are then filled with
           // sample text, reached through their schema field names.
           s->openClinicDetails();
           auto *panel = s->clinicDetailsPanel();
           panel->input(QLatin1String(store::schema::field::ClinicName))
               ->setText(QStringLiteral("کلینیک روان شناسی کودک آرامش"));
           panel->input(QLatin1String(store::schema::field::Email))->setText(QStringLiteral("info@example.org"));
         }
         return main.widget();
       }});
  shots.append({QStringLiteral("shell-settings-questions"), [](vorp::ui::Host &main) -> QWidget * {
                  if (auto *s = settingsOf(main))
                    s->openQuestionEditor();
                  return main.widget();
                }});
  // The register on a server: the connection sub-panel after a test that TLS refused, the
  // password question, and the start-up message of a server that cannot be reached.
  shots.append({QStringLiteral("shell-settings-server"), [](vorp::ui::Host &main) -> QWidget * {
                  if (auto *s = settingsOf(main)) {
                    // Only the inputs and result label are filled; testConnection is never called,
                    // so no connection is tried.
                    s->openServer();
                    auto *panel = s->serverPanel();
                    panel->hostBox()->setText(QStringLiteral("db.clinic.example"));
                    panel->databaseBox()->setText(QStringLiteral("vorp"));
                    panel->userBox()->setText(QStringLiteral("clinic"));
                    panel->passwordBox()->setText(QStringLiteral("password"));
                    const QString reason = QStringLiteral("server does not support SSL, but SSL was required");
                    // The result line mimics a failed test: the problem text for the sample
                    // address, then the driver's reason as left-to-right text.
                    panel->resultLabel()->setText(
                        vorp::store::serverProblemText(QStringLiteral("clinic@db.clinic.example:5432/vorp"), reason) +
                        QChar(u'\n') + vorp::texts::ltr(reason));
                  }
                  return main.widget();
                }});
  shots.append({QStringLiteral("shell-server-password"), [](vorp::ui::Host &host) -> QWidget * {
                  // Only host, database and user are set; the other address fields keep their
                  // defaults.
                  vorp::store::ServerAddress a;
                  a.host = QStringLiteral("db.clinic.example");
                  a.database = QStringLiteral("vorp");
                  a.user = QStringLiteral("clinic");
                  return new vorp::shell::ui::PasswordDialog(a, false, host.widget());
                }});
  shots.append({QStringLiteral("shell-server-unreachable"), [](vorp::ui::Host &host) -> QWidget * {
                  const QString url = QStringLiteral("postgresql://clinic@db.clinic.example:5432/vorp");
                  const QString reason = QStringLiteral(
                      "cannot reach the register on clinic@db.clinic.example:5432/vorp: connection to server at "
                      "\"db.clinic.example\" (10.0.0.5), port 5432 failed: Connection refused");
                  return vorp::ui::createMessageBox(
                      host.widget(), QString::fromUtf8(vorp::shell::ui::texts::DataErrorTitle),
                      vorp::store::openFailureText(ProgramDir().withServer(url), reason), vorp::ui::Icon::Error, false);
                }});
  // The start-up messages: the first start in an empty folder, and files of the earlier program found.
  shots.append({QStringLiteral("shell-first-start"), [](vorp::ui::Host &main) -> QWidget * {
                  return vorp::ui::createMessageBox(
                      main.widget(), QString::fromUtf8(vorp::shell::ui::texts::FilesCreatedTitle),
                      vorp::store::createdNotice(main.dir(), dataFileNames()), vorp::ui::Icon::Information, false);
                }});
  shots.append({QStringLiteral("shell-legacy-question"), [](vorp::ui::Host &main) -> QWidget * {
                  return vorp::ui::createMessageBox(
                      main.widget(), QString::fromUtf8(vorp::shell::ui::texts::LegacyTitle),
                      QString::fromUtf8(vorp::shell::ui::texts::LegacyFound).arg(dataFilePaths(main)),
                      vorp::ui::Icon::Question, true);
                }});
  // A register this account may not write, refused at start; a write waiting for another program.
  shots.append({QStringLiteral("shell-register-not-writable"), [](vorp::ui::Host &main) -> QWidget * {
                  return vorp::ui::createMessageBox(
                      main.widget(), QString::fromUtf8(vorp::shell::ui::texts::DataErrorTitle),
                      QString::fromUtf8(vorp::shell::ui::texts::RegisterNotWritable)
                          .arg(vorp::texts::ltr(QDir::toNativeSeparators(main.dir().path())),
                               vorp::texts::ltr(QDir::toNativeSeparators(main.dir().path())),
                               QStringLiteral("سیستم فایل فقط خواندنی است")),
                      vorp::ui::Icon::Error, false);
                }});
  shots.append({QStringLiteral("shell-wait-for-register"), [](vorp::ui::Host &host) -> QWidget * {
                  QProgressDialog *d = vorp::shell::ui::createWaitDialog(host.widget());
                  // Non-modal, so showing the dialog for capture does not block the scene.
                  d->setWindowModality(Qt::NonModal);
                  vorp::shell::ui::describeWait(d, QStringLiteral("vorp-cli norms-import (process 4312)"), 3400);
                  d->show();
                  return d;
                }});
  // A save that found the register still held when the wait ended: the holder named, a retry offered.
  shots.append({QStringLiteral("shell-register-held"), [](vorp::ui::Host &main) -> QWidget * {
                  const QString holder = QStringLiteral("vorp-cli norms-import (process 4312)");
                  const auto q = vorp::ui::retryQuestion(
                      Status(Failure(QStringLiteral("the wait was cancelled"), Failure::Kind::Busy, holder)));
                  return vorp::ui::createMessageBox(main.widget(), q->title, q->text, vorp::ui::Icon::Warning, true);
                }});
  // The front desk's main window: the commands of other roles disabled, the hint saying why.
  shots.append({QStringLiteral("shell-main-frontdesk"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new MainWindow(asStaff(main, "sara", vorp::store::StaffRole::FrontDesk));
                  w->show();
                  // The menu button named menu_3 gives its "hint" property to the hint label,
                  // which is shown as though the pointer rested on it.
                  if (auto *scoring = w->findChild<QPushButton *>(QStringLiteral("menu_3"))) {
                    w->hintLabel()->setText(scoring->property("hint").toString());
                    w->hintLabel()->show();
                  }
                  return w;
                }});
  shots.append({QStringLiteral("shell-refused-by-server"), [](vorp::ui::Host &main) -> QWidget * {
                  return vorp::ui::createMessageBox(
                      main.widget(), QString::fromUtf8(vorp::texts::ErrorTitle),
                      vorp::ui::refusedByServerText(QStringLiteral("permission denied for function vorp_staff_list")),
                      vorp::ui::Icon::Error, false);
                }});
  // The lock window after the workstation stood idle: on a server, and on a folder.
  shots.append({QStringLiteral("shell-lock"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = qobject_cast<MainWindow *>(main.widget());
                  auto *d = new vorp::shell::ui::LockDialog(
                      *w->idleLock(), asStaff(main, "reza", vorp::store::StaffRole::Clinician), 10);
                  d->setWindowModality(Qt::NonModal);
                  d->say(QString::fromUtf8(vorp::shell::ui::texts::LockWrongPassword));
                  return d;
                }});
  shots.append({QStringLiteral("shell-lock-folder"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = qobject_cast<MainWindow *>(main.widget());
                  // The host's own context is used unchanged, with no staff access set.
                  auto *d = new vorp::shell::ui::LockDialog(*w->idleLock(), main.context(), 10);
                  d->setWindowModality(Qt::NonModal);
                  return d;
                }});
  // One of each family: light, dark, and high contrast on black and on white.
  for (int n : {1, 9, 17, 25, 33, 34})
    shots.append({QStringLiteral("shell-skin-%1").arg(n, 2, 10, QLatin1Char('0')),
                  [n](vorp::ui::Host &main) { return mainInSkin(main, n); }});
}
} // namespace vorp::shell::ui
