#pragma once
// A process's hold on a program folder. The running program holds its folder for as long as it
// runs; the operations that replace a data file under it (restore, norms import, conversion of the
// old program's files, making missing data files) hold it for their duration. So a restore never
// swaps a register out from under a window that has it open, and the program does not start on a
// register half replaced.
//
// The hold is the operating system's lock on the file VORP.lock inside the folder itself, so every
// program that reaches the folder sees it, by whatever path: another spelling, a link, a bind
// mount, another computer through a shared network folder. The system drops the lock when the
// holder ends in whatever way, even killed, so a stale lock file is simply taken over. The file's
// content (the holder's process, name, computer and a heartbeat) only serves to tell a refused or
// waiting caller who holds the folder and whether it is still at work; an empty or half-written
// file means nothing.
//
// Whoever newly takes the folder removes what killed operations left behind there (a half-copied
// restore, a half-made data file), since no living process can own those while the folder is held.

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vorp::store {

class FolderLock {
public:
  enum class Share {
    None,           // refused while anyone holds the folder, this process included
    WithOwnProcess, // joins a hold this process has already (work run from the program's own windows)
  };
  // What the hold is for. A running program holds its folder for as long as it runs, so nobody
  // waits for it; an operation ends by itself, so others wait for it while it works.
  enum class Kind { Operation, Program };
  enum class Wait {
    No,           // refused at once when held
    WhileWorking, // waits while an operation holds the folder and shows signs of work
  };
  // Takes the folder for `holder` (a short name shown to whoever is refused or waits).
  FolderLock(const QString &folder, const QString &holder, Share share = Share::None, Kind kind = Kind::Operation,
             Wait wait = Wait::No);
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;

  bool acquired() const { return m_acquired; }
  // Why the folder could not be taken, naming the holder where it is known.
  QString error() const { return m_error; }
  // True when another hold stood in the way (rather than a folder that cannot be locked at all).
  bool heldByAnother() const { return m_heldByAnother; }
  // The name the current holder gave, when the folder was refused (empty when unknown).
  QString holder() const { return m_holder; }
  // Why the folder could not be taken, as a failure: Busy, naming the holder, when another hold stood
  // in the way.
  Failure failure() const {
    return Failure(m_error, m_heldByAnother ? Failure::Kind::Busy : Failure::Kind::Error, m_holder);
  }
  // The leftovers of killed operations that could not be removed when the folder was taken, with
  // the reason; empty when there were none or all went.
  QString leftoverProblem() const { return m_leftoverProblem; }

  static QString lockPathFor(const QString &folder);
  // The file names in a program folder that only an operation under way owns.
  static bool isLeftoverName(const QString &fileName);
  // Removes the leftovers of killed operations from `folder`; the caller holds the folder. Returns
  // what could not be removed, and why.
  static QStringList removeLeftovers(const QString &folder);

private:
  QString m_path;
  QString m_error;
  QString m_holder;
  QString m_leftoverProblem;
  bool m_acquired = false;
  bool m_heldByAnother = false;
};

} // namespace vorp::store
