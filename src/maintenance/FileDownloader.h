#pragma once
// Fetches one file over HTTP(S) into a local file and reports status, progress, errors and
// completion as events. Built on Qt's asynchronous networking: DownloadFile starts the transfer
// and returns at once, the window keeps running its own events, and every outcome arrives as a
// signal. The file is written to a temporary file beside the target as the chunks arrive and
// takes the target's name only when every byte announced by the server is there; anything short
// of that is deleted.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
namespace vorp {
class SafeFile;
}

namespace vorp::maintenance {

class FileDownloader : public QObject {
  Q_OBJECT
public:
  explicit FileDownloader(QObject *parent = nullptr);
  ~FileDownloader() override;

  // Starts fetching `address` into `target` (user name and password answer an authentication
  // request of the server). Returns false, and starts nothing, while another download runs.
  // The outcome: DowloadComplete or DownloadErrors (nothing after Cancel), then DownloadFinished
  // with true exactly when the file is complete.
  bool DownloadFile(const QString &address, const QString &target, const QString &user = QString(),
                    const QString &password = QString());
  // Stops the running download; its partial file is deleted and no message follows.
  void Cancel();

  bool isRunning() const { return !m_reply.isNull(); }
  qint64 received() const { return m_received; }
  qint64 length() const { return m_length; }
  // A stalled transfer is given up after this long without data (ms).
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }
  // Free bytes on the disk that holds `folder` (an existing folder); replaceable for tests.
  void setFreeSpaceProbe(std::function<qint64(const QString &folder)> probe) { m_freeSpace = std::move(probe); }

  // The file name an address ends in: only for "http://" and "https://" addresses, the text after
  // the last "/" (the last character not counted), and only when it has a "." before its last
  // character; otherwise empty. ".../Soft/vorp/setup-vorp.exe" gives "setup-vorp.exe".
  static QString fileNameFromAddress(const QString &address);
  // received / length * 100 as a whole number, halves to even.
  static int percent(qint64 received, qint64 length);

signals:
  void DownloadErrors(const QString &description);
  void DownloadEvents(const QString &status);
  void DowloadComplete();
  void DownloadProgress(const QString &percent);
  // The end of every download, with what DownloadFile's caller needs to know: complete or not.
  void DownloadFinished(bool complete);

private:
  void onMetaData();
  void onReadyRead();
  void onFinished();
  // Decides by the status code; false when the download cannot go on (the error is raised).
  bool takeResponse();
  void fail(const QString &description, bool stopTransfer = true);
  void failWrite(const QString &what, int number);
  qint64 freeSpaceFor(const QString &folder) const;

  QNetworkAccessManager *m_net;
  QPointer<QNetworkReply> m_reply;
  std::unique_ptr<SafeFile> m_file;
  QString m_address;
  QString m_target;
  QString m_user;
  QString m_password;
  bool m_cancel = false;
  bool m_responseTaken = false;
  bool m_endsByItself = false; // an error answer is running out; stopping it would report twice
  bool m_authTried = false;
  qint64 m_received = 0;
  qint64 m_length = 0;
  int m_timeoutMs = 30000;
  std::function<qint64(const QString &)> m_freeSpace;
};

} // namespace vorp::maintenance
