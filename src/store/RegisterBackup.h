#pragma once
// Backing up and restoring the register of a program directory, wherever it lives. A backup is one
// file either way (a register on a server is written out as a folder's register file is), so a
// backup of either restores onto either.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "base/SafeFile.h"

#include <QString>
#include <functional>

namespace vorp::store {

// Writes the register of `dir` to `target` as one backup file: a consistent state of it, checked,
// put in place only when complete (copyRegister for the folder's file, backupServerRegister for a
// server's tables).
Status backupRegister(const ProgramDir &dir, const QString &target, const CopyProgress &progress = {});

struct RestoreOutcome {
  enum class Failure {
    None,
    FolderInUse,        // another program (the program itself, an import) has the folder; nothing changed
    NotSubjectDatabase, // the source was refused; nothing changed
    DatabaseInUse,      // another connection is writing; nothing changed
    CopyFailed,         // reading, writing or renaming failed; the database is as it was
    SafetyCopyFailed,   // the current database could not be kept aside (a full disk); nothing changed
  };
  Failure failure = Failure::None;
  // What failed, in the system's words, with the store's kind of failure and who held the register.
  Status status = Status::success();
  QString safetyCopy; // where the replaced database was kept (empty when there was none)
  bool ok() const { return failure == Failure::None; }
  QString error() const { return status.error(); }
};

// Gives the path the register about to be replaced is kept under, with that path + UnfinishedSuffix
// already made (empty), so that no one else takes the name meanwhile.
using SafetyCopyReservation = std::function<Result<QString>()>;

// Replaces the register of `dir` with the backup file `source`, holding the program folder
// throughout. The source must pass checkRegister; the register it replaces, when there is one, is
// kept under the name `reserve` gives, and that copy stays only when the register was replaced. In
// the folder, the source is copied beside the register (room for it and for the safety copy is
// checked first), checked again and renamed over it (replaceRegister); on a server, the tables are
// written out to the safety copy and then replaced in one transaction (restoreServerRegister). A
// failure at any step leaves the register as it was.
RestoreOutcome restoreRegister(const ProgramDir &dir, const QString &source, const SafetyCopyReservation &reserve,
                               const CopyProgress &progress = {});

} // namespace vorp::store
