/*
 * Staff work for a register: spelling roles as text and back, finding what the session on a
 * connection may do, and the administrator's staff commands, which run server functions inside one
 * change after ensureServerAccess. On a register in a folder every staff command returns the same
 * failure, and the session is the computer's account acting as owner. A password is checked on a
 * separate, uniquely named Qt SQL connection that carries only the given login and password.
 * asStaffLogin then puts the login into the server address and remembers the password. One table,
 * RoleWords, maps roles to words, and its order also indexes the group names that sessionAccess
 * asks about.
 */
#include "store/Staff.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Texts.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <functional>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace vorp::store {

namespace {

// sessionAccess builds its group names in this order and maps the i-th returned name back to
// RoleWords[i].first, so the order must stay fixed.
constexpr std::pair<StaffRole, const char *> RoleWords[] = {{StaffRole::Clinician, "clinician"},
                                                            {StaffRole::FrontDesk, "frontdesk"},
                                                            {StaffRole::Researcher, "researcher"},
                                                            {StaffRole::Administrator, "administrator"}};

Failure noStaffInFolder() {
  return Failure(QStringLiteral("a register in a folder has no staff logins: the computer's own accounts decide who "
                                "may open it; staff are kept by a register on a server"));
}

// The roles as the server's functions take them: a text array.
QString rolesArray(StaffRoles roles) { return QLatin1Char('{') + staffRolesText(roles) + QLatin1Char('}'); }

// Turns validLogin's yes or no into a Status whose message names the rejected login.
Status checkLogin(const QString &login) {
  if (!validLogin(login))
    return Status::failure(
        QStringLiteral("%1 is not a login the program makes: letters, digits and _ . - only, at most 48").arg(login));
  return Status::success();
}

// `first` runs in the same change before the function. The owner's first staff command sets up the
// register's access itself where no workstation of the owner's has started on it yet (a register
// just moved onto its server).
Status runStaffFunction(Connection &c, const QString &sql, const QVariantList &binds,
                        const std::function<Status()> &first = {}) {
  // The folder test comes before the change, so no change is opened on a register that has no
  // staff.
  if (onFolder(c))
    return noStaffInFolder();
  // ensureServerAccess, `first` and the statement all run in this one change, and commit is
  // reached only when all three succeed.
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  if (auto s = ensureServerAccess(c); !s)
    return s;
  if (first)
    if (auto s = first(); !s)
      return s;
  if (auto s = execute(c, sql, binds); !s)
    return s;
  return change.commit();
}

// The new login's verifier as a row of COPY: a statement log holds a statement's parameters, never
// the rows a COPY sends.
Status sendVerifier(Connection &c, const QString &login, const QByteArray &verifier) {
  // Rows go to vorp_staff_verifier as tab-separated text, one row per line; for the login ana the
  // line is "ana", a tab, the verifier, then a newline.
  ServerCopy copy(detail_state(c), QStringLiteral("vorp_staff_verifier"),
                  {QStringLiteral("login"), QStringLiteral("verifier")});
  if (!copy.begun())
    return copy.begun();
  QByteArray line;
  const QByteArray name = login.toUtf8();
  appendCopyValue(line, name.constData(), name.size(), false);
  line += '\t';
  appendCopyValue(line, verifier.constData(), verifier.size(), false);
  line += '\n';
  if (auto s = copy.add(line); !s)
    return s;
  return copy.finish();
}

} // namespace

// The words follow RoleWords' order, whatever order the flags were set in: Researcher|Clinician
// gives "clinician,researcher", and no roles give an empty string.
QString staffRolesText(StaffRoles roles) {
  QStringList words;
  for (auto [role, word] : RoleWords)
    if (roles.testFlag(role))
      words << QLatin1String(word);
  return words.join(QLatin1Char(','));
}

// Matching ignores case and surrounding spaces, skips empty parts and merges duplicates: "
// Clinician ,frontdesk,,clinician" gives Clinician|FrontDesk, while ",," fails as no role given.
Result<StaffRoles> parseStaffRoles(const QString &text) {
  StaffRoles roles;
  for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString w = part.trimmed().toLower();
    bool known = false;
    for (auto [role, word] : RoleWords)
      if (w == QLatin1String(word)) {
        roles |= role;
        known = true;
      }
    // The failure quotes the part as written, before trimming or lowering.
    if (!known)
      return Result<StaffRoles>::failure(
          QStringLiteral("no role %1: the roles are clinician, frontdesk, researcher and administrator").arg(part));
  }
  if (!roles)
    return Result<StaffRoles>::failure(
        QStringLiteral("no role given: the roles are clinician, frontdesk, researcher and administrator"));
  return roles;
}

QString computerAccount() {
  // Where the system says it: the Unix shells' variables, then Windows'; a process started with
  // none of them (a service) asks the account database.
  for (const char *v : {"USER", "USERNAME", "LOGNAME"})
    if (!qEnvironmentVariableIsEmpty(v))
      return qEnvironmentVariable(v);
#ifdef Q_OS_UNIX
  // This asks about the effective user; a missing or empty name falls through to "unknown".
  if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
#endif
  return QStringLiteral("unknown");
}

bool validLogin(const QString &login) {
  // The first character must be a letter or _, followed by at most 47 more, so 1 to 48 in all:
  // "a.b-1" passes, while "1abc" and ".x" fail.
  static const QRegularExpression shape(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]{0,47}$"));
  return shape.match(login).hasMatch();
}

Result<SessionAccess> sessionAccess(Connection &c) {
  using R = Result<SessionAccess>;
  SessionAccess access;
  // On a folder the session is always the owner, with no roles and staffLogins left false.
  if (onFolder(c)) {
    access.login = computerAccount();
    access.owner = true;
    return access;
  }
  // The query returns three columns: the session's login, whether that login has USAGE on the
  // owner of the table IDE in the current schema (false when there is no such table), and the
  // database name, which the group names are built from.
  auto who = queryRows(c,
                       QStringLiteral("SELECT session_user, coalesce((SELECT pg_has_role(session_user, relowner, "
                                      "'USAGE') FROM pg_class WHERE relname = 'IDE' AND relnamespace = "
                                      "current_schema()::regnamespace), false), current_database()"),
                       {});
  if (!who)
    return who.failure();
  const QStringList row = who->value(0);
  access.login = row.value(0);
  access.staffLogins = true;
  // The server sends booleans back as the text "t" or "f".
  access.owner = row.value(1) == QLatin1String("t");
  QVariantList names;
  // Four names, one for each role, fill the four placeholders of the next query in RoleWords'
  // order.
  for (auto [role, word] : RoleWords)
    names << staffGroup(row.value(2), role);
  auto member = queryRows(c,
                          QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname IN (?, ?, ?, ?) AND "
                                         "pg_has_role(session_user, oid, 'USAGE')"),
                          names);
  if (!member)
    return member.failure();
  // Each group the session belongs to sets the role at the same index, so a login in two groups
  // gets both roles.
  for (const QStringList &m : std::as_const(*member))
    for (qsizetype i = 0; i < names.size(); ++i)
      if (m.value(0) == names[i].toString())
        access.roles |= RoleWords[i].first;
  return R(access);
}

// The login and password are checked before the folder test, so a bad argument is reported first.
Status addStaff(Connection &c, const QString &login, const QString &password, StaffRoles roles) {
  if (auto s = checkLogin(login); !s)
    return s;
  if (password.isEmpty())
    return Status::failure(QStringLiteral("a new login needs a password"));
  if (onFolder(c))
    return noStaffInFolder();
  // The verifier is made on this side, then sent by COPY in the same change just before
  // vorp_staff_add runs.
  auto verifier = serverPasswordVerifier(detail_state(c), login, password);
  if (!verifier)
    return verifier.status();
  // Clinician|Administrator is sent as "{clinician,administrator}" and cast to text[].
  return runStaffFunction(c, QStringLiteral("SELECT vorp_staff_add(?, ?::text[])"), {login, rolesArray(roles)},
                          [&] { return sendVerifier(c, login, *verifier); });
}

Result<QList<StaffMember>> listStaff(Connection &c) {
  if (onFolder(c))
    return noStaffInFolder();
  {
    // Access setup is committed in its own change, and the listing query below then runs after it,
    // outside any change.
    ChangeScope change(c);
    if (!change.begun())
      return change.begun().failure();
    if (auto s = ensureServerAccess(c); !s)
      return s.failure();
    if (auto s = change.commit(); !s)
      return s.failure();
  }
  auto rows = queryRows(c, QStringLiteral("SELECT login, kinds, may_log_in FROM vorp_staff_list()"), {});
  if (!rows)
    return rows.failure();
  QList<StaffMember> out;
  for (const QStringList &r : std::as_const(*rows)) {
    StaffMember m;
    m.login = r.value(0);
    // A kinds value that does not parse gives the member no roles instead of failing the whole
    // list.
    m.roles = parseStaffRoles(r.value(1)).valueOr(StaffRoles());
    m.mayLogIn = r.value(2) == QLatin1String("t");
    out << m;
  }
  return out;
}

Status setStaffRoles(Connection &c, const QString &login, StaffRoles roles) {
  if (auto s = checkLogin(login); !s)
    return s;
  return runStaffFunction(c, QStringLiteral("SELECT vorp_staff_role(?, ?::text[])"), {login, rolesArray(roles)});
}

Status disableStaff(Connection &c, const QString &login) {
  if (auto s = checkLogin(login); !s)
    return s;
  return runStaffFunction(c, QStringLiteral("SELECT vorp_staff_disable(?)"), {login});
}

StaffRoles rolesFor(Task task) {
  switch (task) {
  case Task::Particulars:
  case Task::Answers:
    return StaffRole::Clinician | StaffRole::FrontDesk;
  case Task::Scores:
  case Task::Reports:
    return StaffRole::Clinician;
  case Task::DeidentifiedExport:
    return StaffRole::Clinician | StaffRole::Researcher;
  case Task::Staff:
  case Task::ClinicSettings:
  case Task::Backup:
  case Task::AuditTrail:
    return StaffRole::Administrator;
  }
  // This is reached only by a value outside the enumerators; it gives no roles, so only the owner
  // passes mayDo.
  return {};
}

// A FrontDesk session asking for Task::Scores gets FrontDesk & Clinician, which is empty, so the
// answer is false unless it is the owner.
bool mayDo(const SessionAccess &access, Task task) { return access.owner || (access.roles & rolesFor(task)); }

QString staffRolesWords(StaffRoles roles, const QString &separator) {
  constexpr std::pair<StaffRole, const char *> Words[] = {{StaffRole::Clinician, texts::RoleClinician},
                                                          {StaffRole::FrontDesk, texts::RoleFrontDesk},
                                                          {StaffRole::Researcher, texts::RoleResearcher},
                                                          {StaffRole::Administrator, texts::RoleAdministrator}};
  QStringList words;
  for (auto [role, word] : Words)
    if (roles.testFlag(role))
      words << QString::fromUtf8(word);
  // An empty set gives the RoleNone text instead of an empty string.
  return words.isEmpty() ? QString::fromUtf8(texts::RoleNone) : words.join(separator);
}

QString refusedTaskText(const SessionAccess &access, Task task) {
  // TaskRefused takes three arguments: the login, the session's roles, and the task's roles joined
  // by RolesOr.
  return QString::fromUtf8(texts::TaskRefused)
      .arg(vorp::texts::ltr(access.login), staffRolesWords(access.roles, QStringLiteral("، ")),
           staffRolesWords(rolesFor(task), QString::fromUtf8(texts::RolesOr)));
}

Result<bool> checkStaffPassword(const ProgramDir &dir, const QString &login, const QString &password) {
  // On a folder this is a failure, not false, because no answer about the password exists there.
  if (!RegisterAddress::onServer(dir))
    return Result<bool>::failure(QStringLiteral("a register in a folder has no logins of its own: the computer's "
                                                "accounts are checked by the computer"));
  // Without a password libpq would take one from the environment or the password file: that would
  // say nothing about the person at the keyboard.
  if (password.isEmpty())
    return false;
  auto address = parseServerUrl(RegisterAddress::serverUrl(dir));
  if (!address)
    return address.failure();
  // Each check gets its own connection name, so checks running at the same time never reuse one
  // named connection.
  static QAtomicInt counter;
  const QString name = QStringLiteral("vorp-password-check-%1").arg(counter.fetchAndAddRelaxed(1));
  Result<bool> outcome = false;
  {
    // The handle lives only inside this block, so it is destroyed before removeDatabase runs, as
    // Qt requires.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!address->host.isEmpty())
      db.setHostName(address->host);
    db.setPort(address->port);
    db.setDatabaseName(address->database);
    db.setUserName(login);
    db.setPassword(password);
    // connect_timeout=10 limits how long an unreachable server can hold the check.
    QStringList options{QStringLiteral("sslmode=") + address->sslmode, QStringLiteral("connect_timeout=10")};
    if (!address->sslrootcert.isEmpty()) {
      QString quoted = address->sslrootcert;
      // Backslash and quote are escaped for the single-quoted conninfo value: C:\c\a'b becomes
      // 'C:\\c\\a\'b'.
      quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
      options << QStringLiteral("sslrootcert='") + quoted + QLatin1Char('\'');
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (db.open()) {
      outcome = true;
      db.close();
    } else {
      QString why = db.lastError().databaseText().trimmed();
      if (why.isEmpty())
        why = db.lastError().text().trimmed();
      // A refused login or a missing password leaves outcome false; any other problem becomes a
      // failure naming the address.
      const ServerProblem problem = serverProblemOf(why);
      if (problem != ServerProblem::LoginRefused && problem != ServerProblem::NoPassword)
        outcome =
            Result<bool>::failure(QStringLiteral("cannot reach the register on %1: %2").arg(address->display(), why));
    }
  }
  QSqlDatabase::removeDatabase(name);
  return outcome;
}

Result<ProgramDir> asStaffLogin(const ProgramDir &dir, const QString &login, const QString &password) {
  if (!RegisterAddress::onServer(dir))
    return noStaffInFolder();
  auto address = parseServerUrl(RegisterAddress::serverUrl(dir));
  if (!address)
    return address.failure();
  // Only the user changes; the password is remembered for this address, and the returned directory
  // points at the rewritten URL.
  address.value().user = login;
  rememberPassword(*address, password);
  return dir.withServer(address->url());
}

} // namespace vorp::store
