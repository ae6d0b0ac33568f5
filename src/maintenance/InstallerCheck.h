#pragma once
// Before a downloaded installer may be started, its SHA-256 must match the checksum the maker
// publishes beside it (the installer's address plus ".sha256", in the form sha256sum writes:
// 64 hexadecimal digits, optionally followed by the file name).

#include "base/Result.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorp::maintenance {

class InstallerCheck : public QObject {
  Q_OBJECT
public:
  enum class Verdict { Match, Mismatch, Unavailable };
  Q_ENUM(Verdict)

  explicit InstallerCheck(QObject *parent = nullptr);

  static QUrl checksumUrl(const QUrl &installer);
  // The 64 hexadecimal digits at the start of a checksum file, in lower case; nothing when the
  // text does not start with them.
  static std::optional<QByteArray> parseChecksum(const QByteArray &text);
  // The file's SHA-256 in lower-case hexadecimal.
  static Result<QByteArray> sha256OfFile(const QString &path);

  // Fetches the checksum of `installer` and compares it with `file`; the answer comes as finished().
  void start(const QUrl &installer, const QString &file);
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
  // `detail` says why the file could not be checked (Unavailable).
  void finished(vorp::maintenance::InstallerCheck::Verdict verdict, const QString &detail);

private:
  QNetworkAccessManager *m_net;
  QPointer<QNetworkReply> m_reply;
  int m_timeoutMs = 15000;
};

} // namespace vorp::maintenance
