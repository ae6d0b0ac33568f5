#include "maintenance/FileDownloader.h"
#include "base/SafeFile.h"
#include "base/Texts.h"
#include "maintenance/Texts.h"

#include <QAuthenticator>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <cmath>

namespace vorp::maintenance {
namespace {

// Failures that mean no server answered at all.
bool isConnectionFailure(QNetworkReply::NetworkError e) {
  switch (e) {
  case QNetworkReply::ConnectionRefusedError:
  case QNetworkReply::HostNotFoundError:
  case QNetworkReply::TimeoutError:
  case QNetworkReply::OperationCanceledError: // the transfer time-out ends a reply this way
  case QNetworkReply::RemoteHostClosedError:
  case QNetworkReply::TemporaryNetworkFailureError:
  case QNetworkReply::NetworkSessionFailedError:
  case QNetworkReply::UnknownNetworkError:
  case QNetworkReply::ProxyConnectionRefusedError:
  case QNetworkReply::ProxyNotFoundError:
  case QNetworkReply::ProxyTimeoutError:
    return true;
  default:
    return false;
  }
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The nearest folder of `path` that exists (the disk a new folder would be created on).
QString existingAncestor(QString path) {
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).absolutePath();
    if (up == path)
      break;
    path = up;
  }
  return path;
}

} // namespace

FileDownloader::FileDownloader(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {
  connect(m_net, &QNetworkAccessManager::authenticationRequired, this,
          [this](QNetworkReply *reply, QAuthenticator *auth) {
            // Offer the credentials once; a second request means they were refused (401).
            if (reply != m_reply || m_user.isEmpty() || m_authTried)
              return;
            m_authTried = true;
            auth->setUser(m_user);
            auth->setPassword(m_password);
          });
}

FileDownloader::~FileDownloader() {
  if (m_reply) {
    m_reply->disconnect(this);
    m_reply->abort();
    delete m_reply.data();
  }
  if (m_file)
    m_file->cancelWriting();
}

QString FileDownloader::fileNameFromAddress(const QString &address) {
  QString prefix;
  for (const char *p : {"http://", "https://"})
    if (address.startsWith(QLatin1String(p)))
      prefix = QLatin1String(p);
  if (prefix.isEmpty() || address == prefix)
    return QString();
  // The last "/" before the final character: a trailing "/" does not end the search.
  const qsizetype slash = address.lastIndexOf(QLatin1Char('/'), address.size() - 2);
  const QString name = address.mid(slash + 1);
  if (name.size() < 2 || name.lastIndexOf(QLatin1Char('.'), name.size() - 2) < 0)
    return QString();
  return name;
}

int FileDownloader::percent(qint64 received, qint64 length) {
  if (length <= 0)
    return 0;
  // nearbyint rounds in the default mode: to nearest, halves to even.
  return static_cast<int>(std::nearbyint(100.0 * static_cast<double>(received) / static_cast<double>(length)));
}

bool FileDownloader::DownloadFile(const QString &address, const QString &target, const QString &user,
                                  const QString &password) {
  if (isRunning())
    return false;
  m_cancel = false;
  m_responseTaken = false;
  m_endsByItself = false;
  m_authTried = false;
  m_received = 0;
  m_length = 0;
  m_file.reset();
  m_address = address;
  m_target = target;
  m_user = user;
  m_password = password;
  emit DownloadEvents(t(texts::GettingInfo));

  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    m_cancel = true;
    emit DownloadErrors(t(texts::AddressNotFetched).arg(vorp::texts::ltr(address)));
    emit DownloadFinished(false);
    return true;
  }
  QNetworkRequest req(url);
  req.setRawHeader("Range", "bytes=" + QByteArray::number(m_received) + "-");
  // The length the server announces must be the length of the bytes we store.
  req.setRawHeader("Accept-Encoding", "identity");
  req.setTransferTimeout(m_timeoutMs);
  m_reply = m_net->get(req);
  connect(m_reply, &QNetworkReply::metaDataChanged, this, &FileDownloader::onMetaData);
  connect(m_reply, &QNetworkReply::readyRead, this, &FileDownloader::onReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &FileDownloader::onFinished);
  return true;
}

void FileDownloader::Cancel() {
  m_cancel = true;
  if (m_reply && m_reply->isRunning() && !m_endsByItself)
    m_reply->abort(); // finishes the reply: onFinished deletes the partial file
}

void FileDownloader::fail(const QString &description, bool stopTransfer) {
  // The flag first: handlers of the error may run events, and nothing more may be written then.
  m_cancel = true;
  m_endsByItself = !stopTransfer;
  emit DownloadErrors(description);
  if (stopTransfer && m_reply && m_reply->isRunning())
    m_reply->abort();
}

void FileDownloader::failWrite(const QString &what, int number) {
  fail(t(texts::CannotWrite) + QStringLiteral("\r\r") + t(texts::ErrorNumber) + QString::number(number) +
       t(texts::ErrorNumberSep) + vorp::texts::ltr(what));
}

qint64 FileDownloader::freeSpaceFor(const QString &folder) const {
  if (m_freeSpace)
    return m_freeSpace(folder);
  const QStorageInfo info(folder);
  return info.isValid() ? info.bytesAvailable() : -1;
}

void FileDownloader::onMetaData() {
  if (m_responseTaken || m_cancel || !m_reply)
    return;
  const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid() || isRedirect(status.toInt()))
    return; // a redirection is followed; the final answer decides
  if (takeResponse())
    onReadyRead();
}

bool FileDownloader::takeResponse() {
  m_responseTaken = true;
  const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // An error answer ends by itself (stopping it would report a second error); its body is ignored.
  switch (status) {
  case 200:
  case 206:
    break;
  case 204:
    fail(t(texts::NothingToDownload), false);
    return false;
  case 401:
    fail(t(texts::AuthorizationFailed), false);
    return false;
  case 404:
    fail(t(texts::FileNotFoundStart) + vorp::texts::ltr(m_address) + t(texts::FileNotFoundEnd), false);
    return false;
  default: {
    const QString version = m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool()
                                ? QStringLiteral("HTTP/2")
                                : QStringLiteral("HTTP/1.1");
    const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QString line =
        vorp::texts::ltr(QStringLiteral("%1 %2 %3").arg(version).arg(status).arg(reason)) + QLatin1Char('\r');
    fail(t(texts::ServerResponse) + QStringLiteral("\r\r") + line, false);
    return false;
  }
  }

  // Without a length there is no telling a complete file from a cut-off one.
  bool ok = false;
  const QVariant header = m_reply->header(QNetworkRequest::ContentLengthHeader);
  const qint64 length = header.isValid() ? header.toLongLong(&ok) : 0;
  if (!ok || length < 0) {
    fail(t(texts::NoLength));
    return false;
  }
  if (length == 0) {
    fail(t(texts::NothingToDownload));
    return false;
  }
  m_length = length;

  const QString folder = QFileInfo(m_target).absolutePath();
  const qint64 free = freeSpaceFor(existingAncestor(folder));
  if (free >= 0 && free < m_length) {
    fail(t(texts::NoFreeSpace));
    return false;
  }
  if (!QDir().mkpath(folder)) {
    failWrite(QStringLiteral("cannot create the folder %1").arg(folder), QFileDevice::OpenError);
    return false;
  }
  m_file = std::make_unique<SafeFile>(m_target);
  if (!m_file->open(QIODevice::WriteOnly)) {
    const QString why = m_file->errorString();
    const int number = m_file->error();
    m_file.reset();
    failWrite(why, number);
    return false;
  }
  return true;
}

void FileDownloader::onReadyRead() {
  while (m_reply && m_file && !m_cancel && m_reply->bytesAvailable() > 0) {
    const QByteArray chunk = m_reply->read(1024);
    if (chunk.isEmpty())
      break;
    if (m_file->write(chunk) != chunk.size()) {
      failWrite(m_file->errorString(), m_file->error());
      return;
    }
    m_received += chunk.size();
    // A handler may cancel; the loop condition sees it before the next chunk.
    emit DownloadProgress(QString::number(percent(m_received, m_length)));
  }
}

void FileDownloader::onFinished() {
  QNetworkReply *reply = m_reply.data();
  if (!reply || sender() != reply)
    return;
  if (!m_cancel && !m_responseTaken) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
      takeResponse(); // a status that only came with the end, such as a refused authentication
    } else {
      m_cancel = true;
      emit DownloadErrors(isConnectionFailure(reply->error())
                              ? t(texts::CannotConnect)
                              : t(texts::ErrorStart) + vorp::texts::ltr(reply->errorString()) + t(texts::ErrorEnd));
    }
  }
  onReadyRead(); // whatever arrived with the end

  bool complete = !m_cancel && m_file && m_received == m_length;
  if (complete && !m_file->commit()) {
    failWrite(m_file->errorString(), m_file->error());
    complete = false;
  }
  if (!complete && m_file) {
    if (!m_cancel) {
      m_cancel = true;
      emit DownloadErrors(t(texts::ConnectionReset));
    }
    m_file->cancelWriting();
  }
  m_file.reset(); // an uncommitted file takes its temporary file with it
  m_reply = nullptr;
  reply->deleteLater();
  if (complete)
    emit DowloadComplete();
  emit DownloadFinished(complete);
}

} // namespace vorp::maintenance
