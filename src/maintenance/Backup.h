#pragma once
// Backup and restore of the subject database. A clinic's whole register lives in that one file, so
// neither operation may ever be the way it is lost: a backup is a consistent copy taken while no
// one can write, and a restore checks what it is given, keeps the current file as a safety copy
// and swaps the new file in with one rename.

#include "maintenance/FileCopy.h"
#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QDateTime>
#include <QString>

namespace vorp::maintenance {

// The program folder's "Back" folder, where backups are proposed.
QString defaultBackupFolder(const ProgramDir &dir);
// Creates the default backup folder when it is missing.
Status ensureBackupFolder(const ProgramDir &dir);
// "VORP_121", "در تاريخ", the Persian date (format 4), " ساعت)", the time "h.mm", ")", ".VORP_121".
QString defaultBackupName(const QDate &date, const QTime &time);
// The time as the backup name and the backup window show it: hour without a leading zero, a dot,
// two-digit minutes.
QString backupTimeText(const QTime &time);

// Copies the subject database to `target`. The copy runs inside a read transaction on the
// database: every writer waits until it is done, and a journal left by a crash is rolled back
// before the first byte is read, so the backup always opens as a consistent database. The target
// is replaced only by a complete copy.
Status backupDatabase(const ProgramDir &dir, const QString &target, const CopyProgress &progress = {});

// Succeeds when `path` is a readable SQLite database holding the subject tables and passes
// SQLite's quick check; the error says what is wrong. The file is opened read-only.
Status checkSubjectDatabase(const QString &path);

struct RestoreOutcome {
  enum class Failure {
    None,
    NotSubjectDatabase, // the source was refused; nothing changed
    DatabaseInUse,      // another connection is writing; nothing changed
    CopyFailed,         // reading, writing or renaming failed; the database is as it was
  };
  Failure failure = Failure::None;
  QString error;      // the system's description of what failed
  QString safetyCopy; // where the replaced database was kept (empty when there was none)
  bool ok() const { return failure == Failure::None; }
};

// Replaces the subject database with `source`:
//  1. the source must pass checkSubjectDatabase;
//  2. it is copied (with progress) beside the database and the copy is checked again;
//  3. with the database locked against every other connection, the current file is copied to a
//     safety copy beside it ("TELMAR-before-restore-<date>-<time>.VORP_121", by Clock::now());
//  4. the checked copy is renamed over the database in one step.
// A failure at any step leaves the database exactly as it was.
RestoreOutcome restoreDatabase(const ProgramDir &dir, const QString &source, const CopyProgress &progress = {});

// The name of the safety copy a restore at `when` keeps.
QString safetyCopyName(const QDateTime &when);

} // namespace vorp::maintenance
