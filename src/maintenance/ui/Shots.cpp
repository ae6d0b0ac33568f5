/*
 * Builds the named window pictures of the maintenance part: each recipe receives the host, opens
 * one window, puts it in a telling state and returns it to be pictured. Most recipes fill widgets
 * directly through the windows' accessors instead of going through the register. The download
 * picture talks to a local stalled server and pumps events until the bar moves. The administrator
 * pictures get a context that claims an administrator session with staff logins, so their windows
 * take the server layout rather than the folder one.
 */
#include "maintenance/ui/Shots.h"
#include "base/ui/Host.h"
#include "base/ui/Messages.h"
#include "maintenance/Backup.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/AboutWindow.h"
#include "maintenance/ui/AuditWindow.h"
#include "maintenance/ui/BackupWindow.h"
#include "maintenance/ui/DownloadWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/LicencesWindow.h"
#include "maintenance/ui/StaffWindow.h"
#include "maintenance/ui/UpdateWindow.h"
#include "store/Staff.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vorp::maintenance::ui {
namespace {

// An installer server on 127.0.0.1 that announces 100 KiB, sends 42 KiB and then keeps the
// connection open: the download window stays mid-download for its picture.
class StalledServer : public QTcpServer {
public:
  // Port 0 lets the system pick a free port; url() reads it back with serverPort(), so the listen
  // must come first.
  explicit StalledServer(QObject *parent) : QTcpServer(parent) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      // Drains every pending connection, since one newConnection signal can stand for several.
      while (QTcpSocket *s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [s] {
          // Answers only once a chunk holds the blank line that ends a request's header block, and
          // only once per socket: the property marks an answered socket so that later data on it
          // is ignored.
          if (!s->readAll().contains("\r\n\r\n") || s->property("answered").toBool())
            return;
          s->setProperty("answered", true);
          // The header promises 102400 bytes but only 43008 follow (42 × 1024), so the client
          // reaches 42 percent and then waits for a rest that never comes.
          s->write("HTTP/1.1 200 OK\r\nContent-Length: 102400\r\n\r\n");
          s->write(QByteArray(42 * 1024, 'x'));
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
};

// The main window's context as a clinic's register on a server shows it to its administrator.
vorp::ui::AppContext onServer(vorp::ui::Host &main) {
  // Starts from the host's context and replaces only the access, so the directory and connections
  // stay the host's.
  vorp::ui::AppContext ctx = main.context();
  store::SessionAccess access;
  access.login = QStringLiteral("maryam");
  access.roles = store::StaffRole::Administrator;
  // With staffLogins true, hasStaffLogins() answers yes, so the staff window builds its list and
  // form instead of the folder note.
  access.staffLogins = true;
  ctx.access = std::make_shared<const store::SessionAccess>(access);
  return ctx;
}

// Fills an audit entry from plain text; one of its values is built from a fixed prefix and the
// login, so every picture entry carries the same label with its own login after it.
store::AuditEntry entry(qint64 n, const char *at, const char *login, const char *action, const char *code,
                        const char *fields) {
  return {n,
          QString::fromLatin1(at),
          QString::fromLatin1(login),
          QStringLiteral("reception-2 (%1)").arg(QString::fromLatin1(login)),
          QString::fromLatin1(action),
          QString::fromLatin1(code),
          QString::fromLatin1(fields),
          QString()};
}

// Pumps the event loop in slices of at most 20 ms until done() holds or ms milliseconds pass; a
// timeout returns quietly, so the picture is taken in whatever state was reached.
void waitUntil(const std::function<bool()> &done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

void addShots(QList<vorp::ui::Shot> &shots) {
  shots.append({QStringLiteral("maintenance-exit"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new ExitWindow(main.context());
                  // With the backup box checked, the picture shows the exit window in the state
                  // that backs up before leaving.
                  w->backupBox()->setChecked(true);
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-backup"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new BackupWindow(main.dir());
                  // The path is the host's Back folder plus the window's own default name, so the
                  // picture shows a full, typical target.
                  w->backupPath()->setText(main.dir().file(QStringLiteral("Back/")) + w->defaultName());
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-backup-help"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new BackupWindow(main.dir());
                  // Shown before the click so that whatever the help button opens has a visible
                  // window to open over.
                  w->show();
                  w->findChild<QAbstractButton *>(QStringLiteral("helpButton"))->click();
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-backup-safety"), [](vorp::ui::Host &main) -> QWidget * {
                  // Two restores' safety copies of the demonstration folder, for the panel to list.
                  const QDateTime when(QDate(2024, 3, 20), QTime(14, 7, 9));
                  for (int n : {1, 2}) {
                    // n - 2 gives the day before the fixed moment for the first copy and the
                    // moment itself for the second; the sizes come out as 700 KiB and 1400 KiB. A
                    // file that cannot be opened is skipped without a word.
                    QFile f(main.dir().file(safetyCopyName(when.addDays(n - 2), n)));
                    if (f.open(QIODevice::WriteOnly))
                      f.write(QByteArray(n * 700 * 1024, '\0'));
                  }
                  auto *w = new BackupWindow(main.dir());
                  w->show();
                  w->findChild<QAbstractButton *>(QStringLiteral("safetyCopiesButton"))->click();
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-update"),
                [](vorp::ui::Host &main) -> QWidget * { return new UpdateWindow(main.context(), main.widget()); }});
  shots.append({QStringLiteral("maintenance-download"), [](vorp::ui::Host &main) -> QWidget * {
                  vorp::ui::AppContext ctx = main.context();
                  // Made without a parent because the context needs its URL before the window
                  // exists; reparenting it to the window below ties its life to the window's.
                  auto *server = new StalledServer(nullptr);
                  ctx.updateServer = server->url();
                  auto *w = new DownloadWindow(ctx, main.widget());
                  server->setParent(w);
                  w->show();
                  w->downloadButton()->click();
                  // Waits up to three seconds for the bar to reach 42, the share the stalled
                  // server sends; refreshPercent() then brings the percent text in line with the
                  // bar.
                  waitUntil([w] { return w->bar()->value() >= 42; }, 3000);
                  w->refreshPercent();
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-update-refused"), [](vorp::ui::Host &main) -> QWidget * {
                  // Only the message box is pictured: the verdict is built by hand as an older
                  // signed version, and refusalText() turns it into the words shown.
                  UpdateSignatureCheck older;
                  older.verdict = UpdateSignatureCheck::Verdict::NotNewer;
                  older.version = QStringLiteral("2.3");
                  older.platform = currentPlatform();
                  older.detail = QStringLiteral("signed as version 2.3, not newer than 2.4");
                  return vorp::ui::createMessageBox(main.widget(), QString::fromUtf8(texts::MessageTitle),
                                                    DownloadWindow::refusalText(older), vorp::ui::Icon::Warning, false);
                }});
  // The administrator's windows, with the people and entries a clinic's server would give them.
  shots.append({QStringLiteral("maintenance-staff"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new StaffWindow(onServer(main), main.widget());
                  using R = store::StaffRole;
                  // Four rows covering single and combined roles and both values of the last
                  // field.
                  w->showStaff({{QStringLiteral("maryam"), R::Administrator | R::Clinician, true},
                                {QStringLiteral("reza"), R::Clinician, true},
                                {QStringLiteral("sara"), R::FrontDesk, true},
                                {QStringLiteral("ali.research"), R::Researcher, false}});
                  // Because whole rows are selected, making row 2 current selects the third
                  // person, and the window's selection handler fills the login and role boxes from
                  // that row.
                  w->table()->setCurrentCell(2, 0);
                  return w;
                }});
  // Uses the host's own context, so completeContext() reads the session access from the host's
  // register and the window shows whatever that register reports.
  shots.append({QStringLiteral("maintenance-staff-folder"),
                [](vorp::ui::Host &main) -> QWidget * { return new StaffWindow(main.context(), main.widget()); }});
  shots.append({QStringLiteral("maintenance-audit"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new AuditWindow(onServer(main), main.widget());
                  w->showEntries(
                      {entry(41, "2026-12-13T07:02:11.000000Z", "sara", "registration", "1", "FName,LName"),
                       entry(42, "2026-12-13T07:05:40.000000Z", "sara", "answers", "1", "3,12,56b"),
                       entry(43, "2026-12-13T08:30:02.000000Z", "reza", "view of profile", "1", ""),
                       entry(44, "2026-12-13T08:41:19.000000Z", "reza", "interpretation", "1", "Taf"),
                       entry(45, "2026-12-13T09:00:00.000000Z", "maryam", "staff role", "", "ali.research: researcher"),
                       entry(46, "2026-12-13T09:12:57.000000Z", "maryam", "backup", "", "")});
                  // An intact check whose entry count matches the last entry's number, so the
                  // chain reads as whole up to entry 46.
                  store::AuditCheck intact;
                  intact.entries = 46;
                  w->showChain(intact);
                  return w;
                }});
  // The chain cut back behind this computer's anchor and a backup's, and a code holding a line end.
  shots.append({QStringLiteral("maintenance-audit-anchors"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new AuditWindow(onServer(main), main.widget());
                  // The second entry's code holds a line end and a tab, to show how the window
                  // lays out such a code.
                  w->showEntries(
                      {entry(45, "2026-12-13T09:00:00.000000Z", "maryam", "staff role", "", "ali.research: researcher"),
                       entry(46, "2026-12-13T09:12:57.000000Z", "sara", "registration", "7\n47\tdeletion", "FName")});
                  store::AuditCheck intact;
                  intact.entries = 46;
                  store::AnchorCheck here, backup;
                  // This computer's anchor points at entry 52 although the chain ends at 46, so it
                  // disagrees and is marked cut; the backup's anchor at 40 disagrees without being
                  // cut.
                  here.anchor.workstation = true;
                  here.anchor.head.entry = 52;
                  here.agrees = false;
                  here.cut = true;
                  here.chainEnd = 46;
                  backup.anchor.source = QStringLiteral("/srv/vorp/Back/VORP_121.VORP_121");
                  backup.anchor.head.entry = 40;
                  backup.agrees = false;
                  backup.chainEnd = 46;
                  w->showChain(intact, {here, backup});
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-about"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new AboutWindow(main.dir(), main.widget());
                  // A moment into the animation: the credits have moved and the sentence is forming.
                  for (int i = 0; i < 30; ++i)
                    w->stepScroll();
                  // Stepping by hand rather than by the window's timers gives the same frame on
                  // every run.
                  for (int i = 0; i < 3; ++i)
                    w->stepColours();
                  for (int i = 0; i < 60; ++i)
                    w->stepSentence();
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-licences"),
                [](vorp::ui::Host &main) -> QWidget * { return new LicencesWindow(main.widget()); }});
}

} // namespace vorp::maintenance::ui
