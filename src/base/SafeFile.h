#pragma once
// The one way the program writes a file: the bytes go to a temporary file beside the target, and
// the target is replaced only once every byte has been written and synced to the disk. Any failure
// on the way (open, write, flush, sync, rename) is reported and leaves the target exactly as it
// was, and no temporary file stays behind; one a killed writer left goes with the next write in its
// folder (see Temporaries.h).
//
// QSaveFile alone is not enough: it buffers small writes, and an error from the flush inside
// QSaveFile::commit() (a full disk, most often) is not reported, so a failed save renamed an empty
// file over a good one. Writes here are unbuffered, so each one is checked where it happens.

#include "base/Result.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>
#include <functional>

namespace vorp {

// Who may read a file the program writes. Backups, safety copies and exports hold a clinic's
// children and their answers: they are made readable by their owner only, from the moment the
// temporary file exists, before its first byte. (On Windows such a file takes the access list of
// the folder it is written in: the installer gives the data folder the clinic staff's group and
// the Administrators only.)
enum class FileAccess {
  Usual,     // as the system's defaults give (the umask on Unix)
  OwnerOnly, // 0600 on Unix
};

class SafeFile {
public:
  explicit SafeFile(const QString &path, FileAccess access = FileAccess::Usual);
  ~SafeFile(); // an uncommitted file takes its temporary file with it
  SafeFile(const SafeFile &) = delete;
  SafeFile &operator=(const SafeFile &) = delete;

  // Creates the temporary file (the mode's read flags are not supported; WriteOnly is assumed).
  bool open(QIODevice::OpenMode mode = QIODevice::WriteOnly);
  // Returns the number of bytes written, or -1: every call writes everything or fails.
  qint64 write(const char *data, qint64 size);
  qint64 write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
  // Syncs the bytes to the disk, then renames the temporary file over the target.
  bool commit();
  // Gives up: commit() will fail and the target stays as it was.
  void cancelWriting();

  QString fileName() const { return m_target; }
  // The open temporary file's descriptor, for a copy the system makes itself (copyWholeFile).
  int handle() const { return device().handle(); }
  QString errorString() const;
  QFileDevice::FileError error() const;

private:
  void failWith(QFileDevice::FileError error, const QString &text);
  const QFileDevice &device() const;
  QFileDevice &device();
  bool ownTemporary() const;
  bool commitOwnTemporary();
  void dropTemporary();
  QString m_target;
  FileAccess m_access;
  QSaveFile m_file;
  // For an owner-only file on Unix: QSaveFile creates a new file's temporary file with the umask's
  // permissions, and a reader that opens it then keeps reading whatever is written later, so the
  // temporary file is made here, created 0600 and exclusively.
  QFile m_own;
  QFileDevice::FileError m_error = QFileDevice::NoError;
  QString m_errorText;
};

// Writes `bytes` as the whole of `path` through a SafeFile; the error names the file and the
// reason ("<path>: No space left on device").
Status writeWholeFile(const QString &path, const QByteArray &bytes, FileAccess access = FileAccess::Usual);

// The copy routine behind backups, restores and safety copies: raw bytes in blocks, so that a
// window can show progress and stay responsive between blocks, through a SafeFile.
//
// Blocks are 4048 bytes (the size backups have always been copied in); a large file is copied in
// at most CopyMaxBlocks blocks, each a multiple of 4048, so that a register of many thousands of
// subjects copies at the speed of a plain file copy.
inline constexpr qint64 CopyBlockSize = 4048;
inline constexpr qint64 CopyMaxBlocks = 256;
qint64 copyBlockSizeFor(qint64 total);
// Called after every block with the bytes copied so far and the source's length.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;
// Copies `source` to `target` byte for byte. The target ends up holding exactly the source's bytes,
// or, on any failure, stays as it was (a missing target stays missing). The error names the file
// and gives the system's description of what failed.
Status copyWholeFile(const QString &source, const QString &target, const CopyProgress &progress = {},
                     FileAccess access = FileAccess::Usual);
// The same from a file the caller has open for reading; it is read from its start and stays open.
// A caller that holds a SQLite lock on the file copies it this way: closing any descriptor of a
// file drops every lock the process holds on it, SQLite's included. `beforeKept`, when given, runs
// once every byte is written and before the copy takes the target's name; a failure it gives keeps
// the target as it was.
Status copyOpenFile(QFile &source, const QString &target, const CopyProgress &progress = {},
                    FileAccess access = FileAccess::Usual, const std::function<Status()> &beforeKept = {});

} // namespace vorp
