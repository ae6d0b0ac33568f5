/*
 * Registers the staff and audit commands, which both open a connection to the subjects register
 * file. staff checks the shape of its arguments, the roles and the login before connecting. It
 * then lists, adds, sets roles or disables; a new login's password is read from standard input.
 * audit prints the chain's head, verifies the chain against every anchor found, or lists filtered
 * entries. A listing and a verify that finds everything whole both move this workstation's anchor
 * to the head through anchorAuditHead.
 */
#include "cli/CommandList.h"
#include "maintenance/TrailAnchors.h"
#include "store/Audit.h"
#include "store/AuditAnchor.h"
#include "store/Database.h"
#include "store/ReadAudit.h"
#include "store/Schema.h"
#include "store/Staff.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vorp::cli {
using namespace vorp::store;

namespace {

// The first line of standard input, without its line end; null at once when nothing came.
QString lineFromStandardInput() {
  QFile in;
  if (!in.open(stdin, QIODevice::ReadOnly))
    return QString();
  // Only the first line is read; anything after it on standard input is left unread.
  QByteArray line = in.readLine();
  // Strips every trailing \r and \n, so "pw\r\n" becomes "pw". An empty line and no input both
  // leave an empty password, which staffCommand refuses.
  while (line.endsWith('\n') || line.endsWith('\r'))
    line.chop(1);
  return QString::fromUtf8(line);
}

int staffCommand(Context &ctx, const QStringList &args) {
  const QString usage = QStringLiteral("vorp-cli staff: give add LOGIN --role ROLE, list, role LOGIN ROLE or "
                                       "disable LOGIN (ROLE: clinician, frontdesk, researcher, administrator, or "
                                       "several joined by commas)\n");
  // value(0) gives an empty text when there are no arguments, which then falls through to the
  // usage message.
  const QString what = args.value(0);
  StaffRoles roles;
  QString login, rolesText;
  // The accepted shapes are: add LOGIN --role ROLE (4 arguments), role LOGIN ROLE (3), disable
  // LOGIN (2) and list (1). Any other shape exits 2 before the register is opened.
  if (what == QLatin1String("add") && args.size() == 4 && args[2] == QLatin1String("--role")) {
    login = args[1];
    rolesText = args[3];
  } else if (what == QLatin1String("role") && args.size() == 3) {
    login = args[1];
    rolesText = args[2];
  } else if (what == QLatin1String("disable") && args.size() == 2) {
    login = args[1];
  } else if (!(what == QLatin1String("list") && args.size() == 1)) {
    ctx.err << usage;
    return 2;
  }
  // rolesText is null for list and disable, so roles stay default-constructed there. An empty role
  // argument is not null and still goes to parseStaffRoles.
  if (!rolesText.isNull()) {
    auto r = parseStaffRoles(rolesText);
    if (!r) {
      ctx.err << "vorp-cli staff: " << r.error() << "\n";
      return 2;
    }
    roles = *r;
  }
  // Checked only when a login is present, so list skips it.
  if (!login.isEmpty() && !validLogin(login)) {
    ctx.err << "vorp-cli staff: " << login
            << " is not a login the program makes: letters, digits and _ . - only, at most 48\n";
    return 2;
  }
  // Opened only after every argument check has passed, so a bad command line never reaches the
  // server.
  auto conn = Connection::open(ctx.dir, store::schema::file::Subjects);
  if (!conn) {
    ctx.err << "vorp-cli staff: " << conn.error() << "\n";
    return 1;
  }
  Connection &c = *conn.value();
  Status done = Status::success();
  if (what == QLatin1String("list")) {
    auto staff = listStaff(c);
    if (!staff) {
      ctx.err << "vorp-cli staff: " << staff.error() << "\n";
      return 1;
    }
    // One tab-separated line per member; a member who may not log in is marked "disabled".
    for (const StaffMember &m : std::as_const(*staff))
      ctx.out << m.login << "\t" << staffRolesText(m.roles) << (m.mayLogIn ? "" : "\tdisabled") << "\n";
    return 0;
  }
  if (what == QLatin1String("add")) {
    // The first password: one line on standard input, never an argument (which every user of the
    // computer may read) and never written anywhere by the program.
    const QString password = lineFromStandardInput();
    if (password.isEmpty()) {
      ctx.err << "vorp-cli staff: give the new login's first password as one line on standard input\n";
      return 2;
    }
    done = addStaff(c, login, password, roles);
  } else if (what == QLatin1String("role")) {
    done = setStaffRoles(c, login, roles);
  } else {
    done = disableStaff(c, login);
  }
  if (!done) {
    ctx.err << "vorp-cli staff: " << done.error() << "\n";
    return 1;
  }
  // The roles are appended only when roles is non-empty, which can happen only for add and role.
  ctx.out << what << " " << login << (roles ? QStringLiteral(": ") + staffRolesText(roles) : QString()) << "\n";
  return 0;
}

// The chain's head as a line to keep elsewhere (`--anchor FILE` checks the chain against it later).
int auditHeadCommand(Context &ctx, Connection &c) {
  // The head is printed even when keeping it as this workstation's anchor fails; that failure is
  // only a warning on standard error, and the exit code is still 0.
  auto now = auditHead(c);
  if (!now) {
    ctx.err << "vorp-cli audit: " << now.error() << "\n";
    return 1;
  }
  if (auto s = keepWorkstationAnchor(c, *now); !s)
    ctx.err << "vorp-cli audit: this workstation's anchor was not kept: " << s.error() << "\n";
  // The line carries an empty source, the register's identity and the head.
  ctx.out << anchorText({QString(), auditRegisterIdentity(c), *now}) << "\n";
  return 0;
}

// The chain checked in itself, then against every anchor found: this workstation's, the backups'
// and the files named. A disagreement is a chain cut or written anew, and is named.
int verifyCommand(Context &ctx, Connection &c, const QStringList &anchorFiles, bool json) {
  // The chain is checked on its own first. If that check cannot run, no anchor is looked at.
  auto check = verifyAudit(c);
  if (!check) {
    ctx.err << "vorp-cli audit: " << check.error() << "\n";
    return 1;
  }
  auto anchors = maintenance::checkFoundAnchors(ctx.dir, c, anchorFiles);
  if (!anchors) {
    ctx.err << "vorp-cli audit: " << anchors.error() << "\n";
    return 1;
  }
  // What the trail cannot see, said with every check: reads past the program, traced (or not) by the
  // server's own audit extension, whose log only the server's administrator reads.
  auto reads = readTracing(c);
  if (!reads) {
    ctx.err << "vorp-cli audit: " << reads.error() << "\n";
    return 1;
  }
  qsizetype agreeing = 0;
  bool disagrees = false;
  QJsonArray anchorArray;
  for (const AnchorCheck &a : std::as_const(*anchors)) {
    // An anchor counts as agreeing only when it was also checked. Any anchor whose agrees is false
    // makes the verify fail.
    agreeing += a.agrees && a.checked;
    disagrees |= !a.agrees;
    anchorArray.append(QJsonObject{{QStringLiteral("source"), a.anchor.source},
                                   {QStringLiteral("entry"), a.anchor.head.entry},
                                   {QStringLiteral("hash"), a.anchor.head.hash},
                                   {QStringLiteral("agrees"), a.agrees},
                                   {QStringLiteral("checked"), a.checked},
                                   {QStringLiteral("why"), a.why}});
  }
  if (json) {
    // "intact" combines the chain's own check with the anchors. "broken" and "why" are added only
    // when the chain itself is broken.
    QJsonObject o{{QStringLiteral("entries"), check->entries},
                  {QStringLiteral("intact"), check->intact && !disagrees},
                  {QStringLiteral("anchors"), anchorArray},
                  {QStringLiteral("readsPastTheProgramTraced"), reads->state == ReadTracing::State::Traced}};
    if (!check->intact)
      o.insert(QStringLiteral("broken"), check->broken), o.insert(QStringLiteral("why"), check->why);
    // Compact, so the whole result is one line.
    ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
  } else {
    if (check->intact)
      ctx.out << "the audit trail's " << check->entries << " entries are as they were written\n";
    ctx.out << "anchors outside the register: " << agreeing << " of " << anchors->size() << " agree\n";
    for (const AnchorCheck &a : std::as_const(*anchors))
      if (!a.checked)
        ctx.out << "not compared with " << a.anchor.source << ": " << a.why << "\n";
    ctx.out << "reads past the program: " << reads->text() << "\n";
  }
  // Breaks and disagreements go to standard error in both JSON and text mode.
  if (!check->intact)
    ctx.err << "vorp-cli audit: the audit trail is broken at entry " << check->broken << ": " << check->why << "\n";
  for (const AnchorCheck &a : std::as_const(*anchors))
    if (!a.agrees)
      ctx.err << "vorp-cli audit: the audit trail disagrees with " << a.anchor.source << ": " << a.why << "\n";
  // On failure the workstation's anchor stays where it was.
  if (!check->intact || disagrees)
    return 1;
  // A chain found whole moves this workstation's anchor on to its end.
  if (auto s = anchorAuditHead(c); !s)
    ctx.err << "vorp-cli audit: this workstation's anchor was not kept: " << s.error() << "\n";
  return 0;
}

int auditCommand(Context &ctx, const QStringList &argsIn) {
  QStringList args = argsIn;
  // Every copy of these flags is dropped wherever it stands; what remains must be option and value
  // pairs.
  const bool json = args.removeAll(QStringLiteral("--json")) > 0;
  const bool verify = args.removeAll(QStringLiteral("--verify")) > 0;
  const bool head = args.removeAll(QStringLiteral("--head")) > 0;
  AuditFilter filter;
  QStringList anchorFiles;
  while (!args.isEmpty()) {
    const QString opt = args.takeFirst();
    // An option left without a value, including an unknown trailing flag, is refused here.
    if (args.isEmpty()) {
      ctx.err << "vorp-cli audit: " << opt << " needs a value, or is unknown\n";
      return 2;
    }
    const QString value = args.takeFirst();
    if (opt == QLatin1String("--anchor")) {
      anchorFiles << value;
    } else if (opt == QLatin1String("--code")) {
      filter.code = value;
    } else if (opt == QLatin1String("--login")) {
      filter.login = value;
    } else if (opt == QLatin1String("--since") || opt == QLatin1String("--until")) {
      // Takes a date in YYYY-MM-DD form. A repeated --since or --until keeps the last value.
      const QDate day = QDate::fromString(value, Qt::ISODate);
      if (!day.isValid()) {
        ctx.err << "vorp-cli audit: " << opt << " takes a date YYYY-MM-DD, not " << value << "\n";
        return 2;
      }
      (opt == QLatin1String("--since") ? filter.since : filter.until) = day;
    } else if (opt == QLatin1String("--action")) {
      filter.action = value;
    } else {
      ctx.err << "vorp-cli audit: unknown option " << opt << "\n";
      return 2;
    }
  }
  // Refuses --head with --verify and --anchor without --verify. The filters and --json are not
  // checked against --head and are simply unused there: "--head --code X" prints the head.
  if ((head && verify) || (!anchorFiles.isEmpty() && !verify)) {
    ctx.err << "vorp-cli audit: --head stands alone, and --anchor FILE goes with --verify\n";
    return 2;
  }
  auto conn = Connection::open(ctx.dir, store::schema::file::Subjects);
  if (!conn) {
    ctx.err << "vorp-cli audit: " << conn.error() << "\n";
    return 1;
  }
  if (head)
    return auditHeadCommand(ctx, *conn.value());
  if (verify)
    return verifyCommand(ctx, *conn.value(), anchorFiles, json);
  auto entries = auditEntries(*conn.value(), filter);
  if (!entries) {
    ctx.err << "vorp-cli audit: " << entries.error() << "\n";
    return 1;
  }
  // A listing also moves the workstation's anchor, but its result is not checked here, whereas
  // verify warns when the anchor is not kept.
  anchorAuditHead(*conn.value());
  if (json) {
    QJsonArray a;
    for (const AuditEntry &e : std::as_const(*entries))
      a.append(QJsonObject{{QStringLiteral("number"), e.number},
                           {QStringLiteral("at"), e.at},
                           {QStringLiteral("login"), e.login},
                           {QStringLiteral("workstation"), e.workstation},
                           {QStringLiteral("action"), e.action},
                           {QStringLiteral("code"), e.code},
                           {QStringLiteral("fields"), e.fields},
                           {QStringLiteral("hash"), e.hash}});
    ctx.out << QJsonDocument(a).toJson(QJsonDocument::Compact) << "\n";
    return 0;
  }
  // One line an entry, its columns split by tabs: what a login or a code holds is escaped, so that
  // it can neither end the line nor pose as another column or entry.
  for (const AuditEntry &e : std::as_const(*entries))
    ctx.out << e.number << "\t" << e.at << "\t" << auditVisible(e.login) << "\t" << auditVisible(e.workstation) << "\t"
            << auditVisible(e.action) << "\t" << auditVisible(e.code) << "\t" << auditVisible(e.fields) << "\n";
  return 0;
}

} // namespace

void addStaffCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("staff"),
                   QStringLiteral("add LOGIN --role ROLE | list | role LOGIN ROLE | disable LOGIN   the register's "
                                  "staff logins on its server (a new login's password: one line on standard input)"),
                   staffCommand});
  commands.append(
      {QStringLiteral("audit"),
       QStringLiteral(
           "[--code C] [--login L] [--action A] [--since YYYY-MM-DD] [--until YYYY-MM-DD] [--json] "
           "| --verify [--anchor FILE ...] | --head   the audit trail's entries (the days are the server's, UTC, "
           "both included); the check of its chain in itself and against the heads kept "
           "outside the register (this workstation's, the backups', FILE's; exit 1 when "
           "broken or when one disagrees); or its head as a line to keep elsewhere"),
       auditCommand});
}

} // namespace vorp::cli
