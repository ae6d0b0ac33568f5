#pragma once
// Backup and restore of the subject database. A clinic's whole register lives in that one file, so
// neither operation may ever be the way it is lost: a backup is a consistent copy taken while no
// one can write, and a restore checks what it is given, keeps the current file as a safety copy
// and swaps the new file in with one rename.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "maintenance/FileCopy.h"
#include "store/RegisterBackup.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vorp::maintenance {

// The program folder's "Back" folder, where backups are proposed.
QString defaultBackupFolder(const ProgramDir &dir);
// Creates the default backup folder when it is missing.
Status ensureBackupFolder(const ProgramDir &dir);
// "VORP_121", "در تاریخ", the Persian date (format 4), " ساعت)", the time "h.mm", ")", ".VORP_121".
QString defaultBackupName(const QDate &date, const QTime &time);
// The time as the backup name and the backup window show it: hour without a leading zero, a dot,
// two-digit minutes.
QString backupTimeText(const QTime &time);

// Copies the subject database to `target` (store::backupRegister): a consistent copy taken while
// every writer waits, checked against the register, replacing the target only when complete; a
// register on a server is written out as the same file.
Status backupDatabase(const ProgramDir &dir, const QString &target, const CopyProgress &progress = {});

// Succeeds when `path` is a subject database this program can read (store::checkRegister): its
// tables hold every column the program reads and it passes SQLite's quick check. The error says
// what is wrong. The file is opened read-only.
Status checkSubjectDatabase(const QString &path);

// What a restore did (store::restoreRegister): nothing changed on any failure.
using RestoreOutcome = store::RestoreOutcome;

// Replaces the subject database with `source`:
//  0. the program folder is held for the whole restore: refused while another program (the
//     program's window, another restore, an import) has it, and no program opens it meanwhile;
//  1. the source must pass checkSubjectDatabase, and the disk must have room for the restored
//     file and the safety copy;
//  2. it is copied (with progress) beside the database and the copy is checked again;
//  3. with the database locked against every other connection, the current file is copied to a
//     safety copy beside it under a name no other file has (see safetyCopyName);
//  4. the checked copy is renamed over the database in one step.
// A register on a server is kept the same way, written out to the safety copy, and its tables are
// then replaced in one transaction (store::restoreRegister). A failure at any step leaves the
// database, and the folder, exactly as they were.
RestoreOutcome restoreDatabase(const ProgramDir &dir, const QString &source, const CopyProgress &progress = {});

// The name of the safety copy a restore at `when` keeps ("TELMAR-before-restore-<date>-<time>");
// when that name is taken, "-2", "-3" and so on follow the time: a safety copy is never overwritten.
QString safetyCopyName(const QDateTime &when, int number = 1);

// The safety copies in the program folder, newest first. They are removed only by the user's choice.
struct SafetyCopy {
  QString name;   // the file name in the program folder
  QDateTime when; // when the restore that kept it ran
  qint64 size = 0;
};
QList<SafetyCopy> safetyCopies(const ProgramDir &dir);
// Deletes the named safety copies (names as safetyCopies gives them; any other name is refused).
// Goes on past a failure and names every file that could not be deleted.
Status deleteSafetyCopies(const ProgramDir &dir, const QStringList &names);

// Deletes one administration of a child (store::deleteAdministration) after keeping the whole
// register as a safety copy, named, listed and removed as a restore's safety copy is, so that a
// deletion regretted later can be taken back from it. The copy takes its own name only once the
// administration is deleted; when any step fails the register stays as it was and no copy is left.
// Gives the safety copy's path.
Result<QString> deleteAdministrationKeepingCopy(const ProgramDir &dir, const QString &code, int id);

} // namespace vorp::maintenance
