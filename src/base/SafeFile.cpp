#include "base/SafeFile.h"
#include "base/FileIdentity.h"
#include "base/Temporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vorp {

SafeFile::SafeFile(const QString &path, FileAccess access) : m_target(path), m_access(access), m_file(path) {}

SafeFile::~SafeFile() {
  if (m_file.isOpen())
    m_file.cancelWriting();
  dropTemporary();
}

bool SafeFile::ownTemporary() const {
#ifdef Q_OS_WIN
  return false; // the file takes the folder's access list; QSaveFile does the rest
#else
  return m_access == FileAccess::OwnerOnly;
#endif
}

const QFileDevice &SafeFile::device() const {
  return ownTemporary() ? static_cast<const QFileDevice &>(m_own) : m_file;
}
QFileDevice &SafeFile::device() { return ownTemporary() ? static_cast<QFileDevice &>(m_own) : m_file; }

void SafeFile::dropTemporary() {
  if (!ownTemporary() || m_own.fileName().isEmpty())
    return;
  m_own.close();
  m_own.remove();
  m_own.setFileName(QString());
}

void SafeFile::failWith(QFileDevice::FileError error, const QString &text) {
  if (m_error == QFileDevice::NoError) { // the first failure is the one worth telling
    m_error = error;
    m_errorText = text;
  }
  if (m_file.isOpen())
    m_file.cancelWriting();
  dropTemporary();
}

bool SafeFile::open(QIODevice::OpenMode mode) {
  m_error = QFileDevice::NoError;
  m_errorText.clear();
  mode &= ~(QIODevice::ReadOnly | QIODevice::Append | QIODevice::Text);
  // The file the system would write for this path (a link at the target written through, as
  // QSaveFile does): the check against the program's own files looked at that one, so it is the one
  // written, and its temporary file lies beside it.
  const QString real = systemPath(m_target);
  if (real.isEmpty()) {
    failWith(QFileDevice::OpenError,
             QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(QFileInfo(m_target).path())));
    return false;
  }
  m_target = real;
  m_file.setFileName(real);
  if (ownTemporary()) {
    // Beside the target (the rename stays on one disk), under a short name no other file has, so
    // that it fits wherever the target's name does; what killed writers left there goes first.
    const QString folder = QFileInfo(real).path();
    removeStaleTemporaries(folder);
    m_own.setFileName(QDir(folder).filePath(temporaryName()));
    if (!m_own.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      const QString why = m_own.errorString();
      m_own.setFileName(QString()); // not ours: nothing to remove
      failWith(QFileDevice::OpenError, why);
      return false;
    }
    return true;
  }
  if (!m_file.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    failWith(m_file.error(), m_file.errorString());
    return false;
  }
  return true;
}

qint64 SafeFile::write(const char *data, qint64 size) {
  QFileDevice &file = device();
  if (m_error != QFileDevice::NoError || !file.isOpen())
    return -1;
  qint64 done = 0;
  while (done < size) {
    const qint64 n = file.write(data + done, size - done);
    if (n <= 0) {
      failWith(file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error(), file.errorString());
      return -1;
    }
    done += n;
  }
  return size;
}

bool SafeFile::commit() {
  if (ownTemporary())
    return commitOwnTemporary();
  if (m_error != QFileDevice::NoError || !m_file.isOpen()) {
    if (m_error == QFileDevice::NoError)
      failWith(QFileDevice::WriteError, QStringLiteral("the file was not open"));
    m_file.commit(); // discards the temporary file
    return false;
  }
  if (!m_file.flush()) {
    failWith(QFileDevice::WriteError, m_file.errorString());
    m_file.commit();
    return false;
  }
#ifndef Q_OS_WIN
  // A file system may accept a write and refuse the blocks only when they are synced (a network
  // share, a quota): what is not on the disk must not replace what is.
  int rc;
  do
    rc = ::fsync(m_file.handle());
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    failWith(QFileDevice::WriteError, QString::fromLocal8Bit(std::strerror(errno)));
    m_file.commit();
    return false;
  }
#endif
  // (On Windows QSaveFile flushes the file's buffers itself before the rename.)
  if (!m_file.commit()) {
    failWith(m_file.error() == QFileDevice::NoError ? QFileDevice::RenameError : m_file.error(), m_file.errorString());
    return false;
  }
  return true;
}

bool SafeFile::commitOwnTemporary() {
#ifndef Q_OS_WIN
  if (m_error != QFileDevice::NoError || !m_own.isOpen()) {
    if (m_error == QFileDevice::NoError)
      failWith(QFileDevice::WriteError, QStringLiteral("the file was not open"));
    return false;
  }
  int rc;
  do
    rc = ::fsync(m_own.handle());
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    failWith(QFileDevice::WriteError, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  m_own.close();
  std::error_code ec;
  std::filesystem::rename(QFile::encodeName(m_own.fileName()).toStdString(), QFile::encodeName(m_target).toStdString(),
                          ec);
  if (ec) {
    failWith(QFileDevice::RenameError, QString::fromLocal8Bit(ec.message()));
    return false;
  }
  m_own.setFileName(QString()); // it is the target now
  return true;
#else
  return false;
#endif
}

void SafeFile::cancelWriting() { failWith(QFileDevice::WriteError, QStringLiteral("writing was cancelled")); }

QString SafeFile::errorString() const { return m_error == QFileDevice::NoError ? QString() : m_errorText; }

QFileDevice::FileError SafeFile::error() const { return m_error; }

Status writeWholeFile(const QString &path, const QByteArray &bytes, FileAccess access) {
  SafeFile f(path, access);
  if (!f.open() || f.write(bytes) != bytes.size() || !f.commit())
    return Status::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  return Status::success();
}

qint64 copyBlockSizeFor(qint64 total) {
  const qint64 blocks = (total + CopyBlockSize - 1) / CopyBlockSize;
  const qint64 perBlock = (blocks + CopyMaxBlocks - 1) / CopyMaxBlocks;
  return CopyBlockSize * qMax<qint64>(1, perBlock);
}

Status copyWholeFile(const QString &source, const QString &target, const CopyProgress &progress, FileAccess access) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return Status::failure(QStringLiteral("%1: %2").arg(source, in.errorString()));
  return copyOpenFile(in, target, progress, access);
}

Status copyOpenFile(QFile &in, const QString &target, const CopyProgress &progress, FileAccess access,
                    const std::function<Status()> &beforeKept) {
  const QString source = in.fileName();
  if (!in.seek(0))
    return Status::failure(QStringLiteral("%1: %2").arg(source, in.errorString()));
  SafeFile out(target, access);
  if (!out.open())
    return Status::failure(QStringLiteral("%1: %2").arg(target, out.errorString()));

  const qint64 total = in.size();
  const qint64 blockSize = copyBlockSizeFor(total);
  QByteArray block;
  qint64 done = 0;
#ifdef Q_OS_LINUX
  // The system copies each block itself, without passing the bytes through the program; where it
  // cannot (another kind of file system, an older system), the first block says so and the copy
  // reads and writes instead.
  bool bySystem = true;
#endif
  while (done < total) {
    const qint64 want = qMin(blockSize, total - done);
#ifdef Q_OS_LINUX
    if (bySystem) {
      qint64 got = 0;
      while (got < want) {
        loff_t from = done + got; // the source's own position is left alone
        const ssize_t n = ::copy_file_range(in.handle(), &from, out.handle(), nullptr, size_t(want - got), 0);
        if (n < 0 && errno == EINTR)
          continue;
        if (n < 0 && done == 0 && got == 0 &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)) {
          bySystem = false;
          break;
        }
        if (n < 0) {
          const int e = errno;
          out.cancelWriting();
          const bool targetSide = e == ENOSPC || e == EDQUOT || e == EFBIG;
          return Status::failure(
              QStringLiteral("%1: %2").arg(targetSide ? target : source, QString::fromLocal8Bit(std::strerror(e))));
        }
        if (n == 0)
          return Status::failure(QStringLiteral("%1: the file became shorter while it was copied").arg(source));
        got += n;
      }
      if (bySystem) {
        done += got;
        if (progress)
          progress(done, total);
        continue;
      }
    }
#endif
    if (block.isEmpty())
      block.resize(static_cast<qsizetype>(blockSize));
    qint64 got = 0;
    while (got < want) { // a read may return less than asked for; a block is always completed
      const qint64 n = in.read(block.data() + got, want - got);
      if (n < 0)
        return Status::failure(QStringLiteral("%1: %2").arg(source, in.errorString()));
      if (n == 0)
        return Status::failure(QStringLiteral("%1: the file became shorter while it was copied").arg(source));
      got += n;
    }
    if (out.write(block.constData(), got) != got)
      return Status::failure(QStringLiteral("%1: %2").arg(target, out.errorString()));
    done += got;
    if (progress)
      progress(done, total);
  }
  // The safe file removes its temporary file on every early return above.
  if (beforeKept)
    if (Status s = beforeKept(); !s)
      return s;
  if (!out.commit())
    return Status::failure(QStringLiteral("%1: %2").arg(target, out.errorString()));
  return Status::success();
}

} // namespace vorp
