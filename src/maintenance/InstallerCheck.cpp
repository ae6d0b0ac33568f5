#include "maintenance/InstallerCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vorp::maintenance {

InstallerCheck::InstallerCheck(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {}

QUrl InstallerCheck::checksumUrl(const QUrl &installer) {
  QUrl u(installer);
  u.setPath(installer.path() + QStringLiteral(".sha256"));
  return u;
}

std::optional<QByteArray> InstallerCheck::parseChecksum(const QByteArray &text) {
  const QByteArray digits = text.trimmed().left(64).toLower();
  if (digits.size() != 64)
    return std::nullopt;
  for (char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return std::nullopt;
  // The digits must stand alone: sha256sum puts blanks between them and the file name.
  const QByteArray rest = text.trimmed().mid(64);
  if (!rest.isEmpty() && rest.front() != ' ' && rest.front() != '\t' && rest.front() != '\n' && rest.front() != '\r')
    return std::nullopt;
  return digits;
}

Result<QByteArray> InstallerCheck::sha256OfFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return Result<QByteArray>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f))
    return Result<QByteArray>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  return hash.result().toHex();
}

void InstallerCheck::start(const QUrl &installer, const QString &file) {
  if (m_reply)
    return;
  QNetworkRequest req(checksumUrl(installer));
  req.setTransferTimeout(m_timeoutMs);
  m_reply = m_net->get(req);
  connect(m_reply, &QNetworkReply::finished, this, [this, file, reply = m_reply.data()] {
    reply->deleteLater();
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
      emit finished(Verdict::Unavailable, reply->errorString());
      return;
    }
    // A checksum file is one line; anything large is not one.
    const auto expected = parseChecksum(reply->read(4096));
    if (!expected) {
      emit finished(Verdict::Unavailable, QStringLiteral("the checksum file holds no SHA-256"));
      return;
    }
    const auto actual = sha256OfFile(file);
    if (!actual) {
      emit finished(Verdict::Unavailable, actual.error());
      return;
    }
    emit finished(*actual == *expected ? Verdict::Match : Verdict::Mismatch, QString());
  });
}

} // namespace vorp::maintenance
