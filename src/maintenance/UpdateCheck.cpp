/*
 * Asks the update server for its version file without blocking, and reports the outcome once
 * through finished(). start() sends at most one request at a time. The reply pointer is the only
 * state that tells a check is under way, and it empties itself when the reply is deleted after its
 * handler.
 */
#include "maintenance/UpdateCheck.h"
#include "base/Addresses.h"
#include "base/Version.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace vorp::maintenance {

UpdateCheck::UpdateCheck(QUrl server, QObject *parent)
    : QObject(parent), m_server(std::move(server)), m_net(new QNetworkAccessManager(this)) {}

QUrl UpdateCheck::versionFileUrl(const QUrl &server) {
  QUrl u(server);
  u.setPath(QLatin1String(addresses::VersionFilePath));
  return u;
}

bool UpdateCheck::machineOnline() {
  if (!QNetworkInformation::instance())
    QNetworkInformation::loadDefaultBackend();
  auto *info = QNetworkInformation::instance();
  // With no backend, or when reachability is unknown, the check is tried anyway.
  if (!info || info->reachability() == QNetworkInformation::Reachability::Unknown)
    return true;
  return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void UpdateCheck::start() {
  if (running())
    return;
  if (!machineOnline()) {
    // The signal is queued, so finished() never fires from inside start(), and a receiver
    // connected right after start() still receives it.
    QTimer::singleShot(0, this, [this] { emit finished(false, false, QString()); });
    return;
  }
  QNetworkRequest req(versionFileUrl(m_server));
  req.setTransferTimeout(m_timeoutMs);
  // Redirects are followed, except from HTTPS to HTTP.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  m_reply = m_net->get(req);
  connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means the reply carried no HTTP status, as with a non-HTTP address, and counts as
    // success.
    if (reply->error() != QNetworkReply::NoError || (status != 0 && status != 200)) {
      emit finished(false, false, QString());
      return;
    }
    // A version file is a few bytes; anything large is not one.
    const QString text = QString::fromUtf8(reply->read(64 * 1024));
    emit finished(true, version::isNewer(text), text);
  });
}

} // namespace vorp::maintenance
