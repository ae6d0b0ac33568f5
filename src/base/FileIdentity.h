#pragma once
// Which file a path names, by the file system's own identity of it rather than by its spelling: a
// hard link, a symbolic link, "..", a second mount or another case of a name on Windows all name
// the same file. Writers use it to keep a user's choice of target off the program's own files.

#include <QString>
#include <optional>

namespace vorp {

// The device and inode on Unix; the volume serial number and file index on Windows.
struct FileId {
  quint64 volume = 0;
  quint64 index = 0;
  bool operator==(const FileId &) const = default;
};

// The identity of the file or folder at `path`, symbolic links followed; nothing when nothing is
// there (or it cannot be looked at).
std::optional<FileId> fileIdOf(const QString &path);

// The path a write at `path` writes, as the system takes it: a symbolic link in the last part
// (even a dangling one) followed, and the folder that then holds the name resolved the way the
// system resolves it, each link before the ".." after it ("a/link/../b" is in the folder the
// link's target is in, not in "a"). Empty when that folder is not there. A writer writes this path
// and puts its temporary file beside it, so the file lands where the check looked.
QString systemPath(const QString &path);

// Where a write at `path` would put its file, for a name that may not exist yet: the folder (by
// identity) and the name in it, as systemPath() finds them. Nothing when the folder is not there.
struct FilePlace {
  FileId folder;
  QString name;
};
std::optional<FilePlace> placeOf(const QString &path);

// True when writing at `a` would write the file at `b`: the same existing file, or the same name
// in the same folder.
bool sameFile(const QString &a, const QString &b);

// True when a write at `path` would put its file directly inside `folder`.
bool placedIn(const QString &path, const QString &folder);

} // namespace vorp
