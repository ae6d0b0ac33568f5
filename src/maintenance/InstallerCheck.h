#pragma once
// Before a downloaded installer may be started, it must carry the maker's signature: the
// installer's address plus ".minisig" is fetched and checked (UpdateSignature.h).

#include "maintenance/UpdateSignature.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorp::maintenance {

class InstallerCheck : public QObject {
  Q_OBJECT
public:
  explicit InstallerCheck(QObject *parent = nullptr);

  static QUrl signatureUrl(const QUrl &installer);

  // Fetches the signature of `installer` and checks `file` with it against `publicKey` (a minisign
  // public key's base64 line); the answer comes as finished().
  void start(const QUrl &installer, const QString &file, const QByteArray &publicKey);
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
  void finished(const vorp::maintenance::UpdateSignatureCheck &result);

private:
  QNetworkAccessManager *m_net;
  QPointer<QNetworkReply> m_reply;
  int m_timeoutMs = 15000;
};

} // namespace vorp::maintenance

Q_DECLARE_METATYPE(vorp::maintenance::UpdateSignatureCheck)
