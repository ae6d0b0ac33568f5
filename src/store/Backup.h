#pragma once
// The subject register as one whole file: copied out while another program may be writing to it,
// checked before it is trusted, and replaced in one step.

#include "base/Result.h"
#include "base/SafeFile.h"

#include <QString>

namespace vorp::store {

// Copies the register at `database` to `target` with the copy routine. The copy runs inside a read
// transaction on the register: every writer waits until it is done (its commit goes through right
// after), and a journal a crash left behind is rolled back before the first byte is read, so the
// copy always opens as one consistent state of the register. The register's header is checked
// against its length before the copy, and the copy against the register after it. The target is
// replaced only by a complete copy. `beforeKept`, when given, runs once the copy is whole and the
// read has ended, before the copy takes the target's name: what it refuses is not kept.
Status copyRegister(const QString &database, const QString &target, const CopyProgress &progress = {},
                    const std::function<Status()> &beforeKept = {});

// Succeeds when `path` is a register this program can read: a SQLite database that passes SQLite's
// quick check, whose IDE, Answer, Activity and QUS tables hold every column the program reads
// (every answer field included). The file is opened read-only; the error says what is wrong.
Status checkRegister(const QString &path);

struct ReplaceOutcome {
  enum class Failure {
    None,
    InUse,         // another connection is reading or writing; nothing changed
    KeepFailed,    // the current register could not be copied to `keepCurrentAs`; nothing changed
    ReplaceFailed, // the rename failed; the register is as it was
  };
  Failure failure = Failure::None;
  Status status = Status::success(); // why, with the store's kind of failure and who held the register
  bool ok() const { return failure == Failure::None; }
  QString error() const { return status.error(); }
};

// Replaces the register at `database` with the file `replacement` (beside it, on the same disk) by
// one rename. Every other connection is held off from before the current register is copied to
// `keepCurrentAs` (unless that is empty) until the rename is done, and the rename follows only when
// that copy succeeded. The copy is written as `keepCurrentAs` + UnfinishedSuffix, readable by its
// owner only, and takes its own name just before the register is replaced; whatever fails, no copy
// is left of a register that was not replaced. A missing register is simply put in place.
ReplaceOutcome replaceRegister(const QString &database, const QString &replacement, const QString &keepCurrentAs);

} // namespace vorp::store
