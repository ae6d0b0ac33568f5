#include "maintenance/ui/Shots.h"
#include "base/ui/Host.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/ui/AboutWindow.h"
#include "maintenance/ui/BackupWindow.h"
#include "maintenance/ui/DownloadWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/UpdateWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vorp::maintenance::ui {
namespace {

// An installer server on 127.0.0.1 that announces 100 KiB, sends 42 KiB and then keeps the
// connection open: the download window stays mid-download for its picture.
class StalledServer : public QTcpServer {
public:
  explicit StalledServer(QObject *parent) : QTcpServer(parent) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [s] {
          if (!s->readAll().contains("\r\n\r\n") || s->property("answered").toBool())
            return;
          s->setProperty("answered", true);
          s->write("HTTP/1.1 200 OK\r\nContent-Length: 102400\r\n\r\n");
          s->write(QByteArray(42 * 1024, 'x'));
        });
      }
    });
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
};

void waitUntil(const std::function<bool()> &done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

void addShots(QList<vorp::ui::Shot> &shots) {
  shots.append({QStringLiteral("maintenance-exit"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new ExitWindow(main.context());
                  w->backupBox()->setChecked(true);
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-backup"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new BackupWindow(main.dir());
                  w->backupPath()->setText(main.dir().file(QStringLiteral("Back/")) + w->defaultName());
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-backup-help"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new BackupWindow(main.dir());
                  w->show();
                  w->findChild<QAbstractButton *>(QStringLiteral("helpButton"))->click();
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-update"),
                [](vorp::ui::Host &main) -> QWidget * { return new UpdateWindow(main.context(), main.widget()); }});
  shots.append({QStringLiteral("maintenance-download"), [](vorp::ui::Host &main) -> QWidget * {
                  vorp::ui::AppContext ctx = main.context();
                  auto *server = new StalledServer(nullptr);
                  ctx.updateServer = server->url();
                  auto *w = new DownloadWindow(ctx, main.widget());
                  server->setParent(w);
                  w->show();
                  w->downloadButton()->click();
                  waitUntil([w] { return w->bar()->value() >= 42; }, 3000);
                  w->refreshPercent();
                  return w;
                }});
  shots.append({QStringLiteral("maintenance-about"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new AboutWindow(main.dir(), main.widget());
                  // A moment into the animation: the credits have moved and the sentence is forming.
                  for (int i = 0; i < 30; ++i)
                    w->stepScroll();
                  for (int i = 0; i < 3; ++i)
                    w->stepColours();
                  for (int i = 0; i < 60; ++i)
                    w->stepSentence();
                  return w;
                }});
}

} // namespace vorp::maintenance::ui
