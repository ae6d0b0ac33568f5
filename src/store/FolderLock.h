#pragma once
// A process's hold on a program folder. The running program holds its folder for as long as it
// runs; the operations that replace a data file under it (restore, norms import, conversion of the
// old program's files) hold it for their duration. So a restore never swaps a register out from
// under a window that has it open, and the program does not start on a register half replaced.
//
// The hold is the operating system's own lock on a small file in the temporary folder (keyed by the
// folder's path): the system drops it when the holder ends in whatever way, even killed, so a lock
// is never left behind. The file's content (the holder's process number and name) only serves to
// tell a refused caller who holds the folder; an empty or half-written file means nothing.

#include <QString>
#include <memory>

namespace vorp::store {

class FolderLock {
public:
  enum class Share {
    None,           // refused while anyone holds the folder, this process included
    WithOwnProcess, // joins a hold this process has already (work run from the program's own windows)
  };
  // Takes the folder for `holder` (a short name shown to whoever is refused) without waiting.
  FolderLock(const QString &folder, const QString &holder, Share share = Share::None);
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;

  bool acquired() const { return m_acquired; }
  // Why the folder could not be taken, naming the holder where it is known.
  QString error() const { return m_error; }
  // The name the current holder gave, when the folder was refused (empty when unknown).
  QString holder() const { return m_holder; }

  static QString lockPathFor(const QString &folder);

private:
  QString m_path;
  QString m_error;
  QString m_holder;
  bool m_acquired = false;
};

} // namespace vorp::store
