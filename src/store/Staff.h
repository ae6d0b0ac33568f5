#pragma once
// Who works on a register and what each may do. On a server each person logs in with a login of
// their own, and the server itself enforces what the login's roles allow (its grants on the
// register's tables and columns), so that a login with another tool can do no more than the program
// lets it. A register in a folder on one computer has no staff: the computer's own accounts are
// its access boundary, and whoever opens it may do everything.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QFlags>
#include <QList>
#include <QString>

namespace vorp::store {

class Connection;

enum class StaffRole {
  // All clinical work: subjects, administration, answers, scoring, profiles, interpretation,
  // reports, export.
  Clinician = 0x1,
  // Registers, finds and edits a child's particulars, enters and corrects answers; no scores,
  // profiles, interpretation, reports or score export.
  FrontDesk = 0x2,
  // The de-identified export only.
  Researcher = 0x4,
  // Staff, clinic settings, norms import, backup and restore, the audit trail.
  Administrator = 0x8,
};
Q_DECLARE_FLAGS(StaffRoles, StaffRole)
Q_DECLARE_OPERATORS_FOR_FLAGS(StaffRoles)

// The roles as a command line and the staff list spell them: clinician, frontdesk, researcher,
// administrator, joined by commas; parseStaffRoles fails naming a word that is none of them.
QString staffRolesText(StaffRoles roles);
Result<StaffRoles> parseStaffRoles(const QString &text);

// What the session on a connection may do: its login, whether it is the register's owner (who may
// do everything, as the only login did before staff existed; so is whoever opens a folder), and
// its staff roles.
struct SessionAccess {
  QString login;
  bool owner = false;
  StaffRoles roles;
  // Each person logged in with a password of their own that the register's server checked; false
  // on a folder, where the computer's own login is all there is.
  bool staffLogins = false;
  bool may(StaffRole role) const { return owner || roles.testFlag(role); }
};
Result<SessionAccess> sessionAccess(Connection &c);
// This computer's account the program runs under, as the system names it: the login of a session
// on a folder, the login its audit entries name, and the user a workstation's name on a server
// carries. "unknown" when the system names none.
QString computerAccount();

struct StaffMember {
  QString login;
  StaffRoles roles;
  bool mayLogIn = true; // false once disabled
};

// The staff operations of the administrator (or the register's owner). The password of a new login
// goes to the server only as its SCRAM verifier, made here: never in clear, never kept. Each change
// leaves its entry in the audit trail. On a folder they fail: it has no staff.
Status addStaff(Connection &c, const QString &login, const QString &password, StaffRoles roles);
Result<QList<StaffMember>> listStaff(Connection &c);
Status setStaffRoles(Connection &c, const QString &login, StaffRoles roles);
Status disableStaff(Connection &c, const QString &login);

// Whether a login name is one the staff operations take: letters, digits and _ . -, at most 48.
bool validLogin(const QString &login);

// The program's work as the roles divide it: what each command of the windows needs.
enum class Task {
  Particulars,        // register, find and edit a child
  Answers,            // administration, answer sheet, competence record
  Scores,             // scoring, profiles, interpretation
  Reports,            // a child's reports and file
  DeidentifiedExport, // numbers without names
  Staff,
  ClinicSettings, // clinic details, question texts
  Backup,         // backup and restore, norms import
  AuditTrail,
};
// The roles that may do `task` (the owner, and whoever opens a folder, may do everything).
StaffRoles rolesFor(Task task);
bool mayDo(const SessionAccess &access, Task task);
// Why the session may not do `task`, in Persian for a window: its login, its roles, and which
// roles may.
QString refusedTaskText(const SessionAccess &access, Task task);
// The roles in Persian words, joined by `separator`.
QString staffRolesWords(StaffRoles roles, const QString &separator);

// Whether `password` is the password of `login` on the register's server now: a fresh login with
// that password and no other (nothing remembered, no password file, nobody asked). True when the
// server took it, false when it refused it; a failure when the server could not be asked. On a
// folder it fails: the computer's own accounts are checked by the computer, not the program.
Result<bool> checkStaffPassword(const ProgramDir &dir, const QString &login, const QString &password);
// The same register as another login of its staff sees it, whose password (just checked) is kept
// in memory for this run, so that its connections log in without asking.
Result<ProgramDir> asStaffLogin(const ProgramDir &dir, const QString &login, const QString &password);

} // namespace vorp::store
