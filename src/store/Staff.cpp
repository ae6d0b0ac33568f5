#include "store/Staff.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QRegularExpression>

namespace vorp::store {

namespace {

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

Status checkLogin(const QString &login) {
  if (!validLogin(login))
    return Status::failure(
        QStringLiteral("%1 is not a login the program makes: letters, digits and _ . - only, at most 48").arg(login));
  return Status::success();
}

Status runStaffFunction(Connection &c, const QString &sql, const QVariantList &binds) {
  if (onFolder(c))
    return noStaffInFolder();
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  if (auto s = execute(c, sql, binds); !s)
    return s;
  return change.commit();
}

} // namespace

QString staffRolesText(StaffRoles roles) {
  QStringList words;
  for (auto [role, word] : RoleWords)
    if (roles.testFlag(role))
      words << QLatin1String(word);
  return words.join(QLatin1Char(','));
}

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
    if (!known)
      return Result<StaffRoles>::failure(
          QStringLiteral("no role %1: the roles are clinician, frontdesk, researcher and administrator").arg(part));
  }
  if (!roles)
    return Result<StaffRoles>::failure(
        QStringLiteral("no role given: the roles are clinician, frontdesk, researcher and administrator"));
  return roles;
}

bool validLogin(const QString &login) {
  static const QRegularExpression shape(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]{0,47}$"));
  return shape.match(login).hasMatch();
}

Result<SessionAccess> sessionAccess(Connection &c) {
  using R = Result<SessionAccess>;
  SessionAccess access;
  if (onFolder(c)) {
    access.login = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    access.owner = true;
    return access;
  }
  auto who = queryRows(c,
                       QStringLiteral("SELECT session_user, coalesce((SELECT pg_has_role(session_user, relowner, "
                                      "'USAGE') FROM pg_class WHERE relname = 'IDE' AND relnamespace = "
                                      "current_schema()::regnamespace), false), current_database()"),
                       {});
  if (!who)
    return who.failure();
  const QStringList row = who->value(0);
  access.login = row.value(0);
  access.owner = row.value(1) == QLatin1String("t");
  QVariantList names;
  for (auto [role, word] : RoleWords)
    names << staffGroup(row.value(2), role);
  auto member = queryRows(c,
                          QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname IN (?, ?, ?, ?) AND "
                                         "pg_has_role(session_user, oid, 'USAGE')"),
                          names);
  if (!member)
    return member.failure();
  for (const QStringList &m : std::as_const(*member))
    for (qsizetype i = 0; i < names.size(); ++i)
      if (m.value(0) == names[i].toString())
        access.roles |= RoleWords[i].first;
  return R(access);
}

Status addStaff(Connection &c, const QString &login, const QString &password, StaffRoles roles) {
  if (auto s = checkLogin(login); !s)
    return s;
  if (password.isEmpty())
    return Status::failure(QStringLiteral("a new login needs a password"));
  if (onFolder(c))
    return noStaffInFolder();
  auto verifier = serverPasswordVerifier(detail_state(c), login, password);
  if (!verifier)
    return verifier.status();
  return runStaffFunction(c, QStringLiteral("SELECT vorp_staff_add(?, ?, ?::text[])"),
                          {login, QString::fromLatin1(*verifier), rolesArray(roles)});
}

Result<QList<StaffMember>> listStaff(Connection &c) {
  if (onFolder(c))
    return noStaffInFolder();
  auto rows = queryRows(c, QStringLiteral("SELECT login, kinds, may_log_in FROM vorp_staff_list()"), {});
  if (!rows)
    return rows.failure();
  QList<StaffMember> out;
  for (const QStringList &r : std::as_const(*rows)) {
    StaffMember m;
    m.login = r.value(0);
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

} // namespace vorp::store
