/*
 * Fetches the installer's .minisig file and passes its body, the local file and the key to
 * checkUpdateSignature, emitting finished once per accepted start.
 */
#include "maintenance/InstallerCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vorp::maintenance {

InstallerCheck::InstallerCheck(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {}

QUrl InstallerCheck::signatureUrl(const QUrl &installer) {
  QUrl u(installer);
  // Only the path changes: /a/setup.exe?x=1 becomes /a/setup.exe.minisig?x=1.
  u.setPath(installer.path() + QStringLiteral(".minisig"));
  return u;
}

void InstallerCheck::start(const QUrl &installer, const QString &file, const QByteArray &publicKey) {
  // A start while a fetch runs is ignored and emits nothing.
  if (m_reply)
    return;
  QNetworkRequest req(signatureUrl(installer));
  req.setTransferTimeout(m_timeoutMs);
  m_reply = m_net->get(req);
  // The raw reply is captured because m_reply is cleared before the reply is read.
  connect(m_reply, &QNetworkReply::finished, this, [this, file, publicKey, reply = m_reply.data()] {
    reply->deleteLater();
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any network error or non-200 status yields NoSignature carrying the reply's error text.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
      UpdateSignatureCheck none;
      none.verdict = UpdateSignatureCheck::Verdict::NoSignature;
      none.detail = reply->errorString();
      emit finished(none);
      return;
    }
    // A signature file is four short lines; anything large is not one.
    emit finished(checkUpdateSignature(file, reply->read(8192), publicKey, currentPlatform(), VORP_VERSION_MAJOR,
                                       VORP_VERSION_MINOR));
  });
}

} // namespace vorp::maintenance
