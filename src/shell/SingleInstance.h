#pragma once
#include "store/FolderLock.h"

#include <QString>

namespace vorp::shell {

// Refuses a second running copy of the program on the same program directory, and a start while a
// restore or an import is replacing the data files there. The hold is released when the holder
// ends in any way (also a crash or a kill), so a later start always comes up.
class SingleInstance {
public:
  explicit SingleInstance(const QString &programDir);
  bool acquired() const { return m_lock.acquired(); }
  // True when the folder is refused because another copy of the program runs there (rather than a
  // restore or an import, or a hold whose holder is unknown).
  bool refusedByProgram() const;
  QString error() const { return m_lock.error(); }
  // True when another program's hold stood in the way, rather than a folder that cannot be locked.
  bool heldByAnother() const { return m_lock.heldByAnother(); }
  // What interrupted operations left in the folder and could not be removed at this start.
  QString leftoverProblem() const { return m_lock.leftoverProblem(); }
  static QString lockPathFor(const QString &programDir) { return store::FolderLock::lockPathFor(programDir); }
  // The name the running program holds its folder under.
  static QString holderName();

private:
  store::FolderLock m_lock;
};

} // namespace vorp::shell
