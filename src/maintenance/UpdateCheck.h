#pragma once
// Fetches the maker's version file and applies the version rule. Asynchronous: the window never
// waits on the network.

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorp::maintenance {

class UpdateCheck : public QObject {
  Q_OBJECT
public:
  // `server` is the update server's base address (scheme and host); the path is fixed.
  explicit UpdateCheck(QUrl server, QObject *parent = nullptr);
  static QUrl versionFileUrl(const QUrl &server);
  // The machine's own view of whether it is on line; true when the system cannot tell.
  static bool machineOnline();

  void start();
  bool running() const { return !m_reply.isNull(); }
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
  // The check ended: `fetched` is false when no text could be fetched (offline, error status,
  // time-out), `newer` follows the version rule, `text` is what the server sent.
  void finished(bool fetched, bool newer, const QString &text);

private:
  QUrl m_server;
  QNetworkAccessManager *m_net;
  QPointer<QNetworkReply> m_reply;
  int m_timeoutMs = 15000;
};

} // namespace vorp::maintenance
