/*
 * Reports whether the server traces reads of a register's clinical fields, and sets that tracing
 * up where the connected user owns the subject table. readTracing asks the server three things in
 * one query and maps the answers onto ReadTracing's states, which text() explains. ensureReadAudit
 * runs one DO block that creates the auditor role, grants it SELECT on the scores, the
 * interpretations and the administrations, and names it as the database's pgaudit.role, each step
 * only as far as the user's rights allow. Both functions do nothing for a register in a folder.
 */
#include "store/ReadAudit.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"
#include "store/Staff.h"

namespace vorp::store {

namespace {

// The register's auditor role, named as its staff groups are (after the database).
QString auditorRole(const QString &database) {
  // Cuts the length of "clinician" off the end of the clinician group's name, so a name such as
  // "reg_clinician" becomes "reg_auditor".
  QString name = staffGroup(database, StaffRole::Clinician);
  name.chop(int(qstrlen("clinician")));
  return name + QStringLiteral("auditor");
}

// The fields whose reading is traced: the stored scores and the interpretation.
QStringList clinicalFields() {
  // These are the columns named in the auditor role's column-level SELECT grant on the subject
  // table.
  QStringList out{QLatin1String(schema::field::SyndromeInterpretation),
                  QLatin1String(schema::field::DsmInterpretation)};
  for (const char *score : schema::SyndromeScoreFields)
    out << QLatin1String(score);
  return out;
}

} // namespace

// NotSetUp and Traced insert `auditor`, which only readTracing fills in.
QString ReadTracing::text() const {
  switch (state) {
  case State::Folder:
    return QStringLiteral("a register in a folder: whoever may read its file reads it, untraced");
  case State::NoExtension:
    return QStringLiteral("reads through psql or another tool are not traced: the server does not load PostgreSQL's "
                          "audit extension (pgaudit)");
  case State::NotSetUp:
    return QStringLiteral("reads through psql or another tool are not traced yet: the server loads pgaudit, but the "
                          "database does not name the auditor role %1 as its pgaudit.role; the server's administrator "
                          "runs GRANT SET ON PARAMETER pgaudit.role TO the register's owner (or ALTER DATABASE ... SET "
                          "pgaudit.role = '%1' as a superuser), then the owner's workstation starts once")
        .arg(auditor);
  case State::Traced:
    break;
  }
  return QStringLiteral("reads of scores, interpretations and earlier administrations, through the program or past it, "
                        "are logged by the server's audit extension (pgaudit, auditor role %1) in the server's log, "
                        "which its administrator reads")
      .arg(auditor);
}

Result<ReadTracing> readTracing(Connection &c) {
  ReadTracing out;
  // A folder register keeps the default state Folder and an empty auditor.
  if (onFolder(c))
    return out;
  // The query returns one row: the database name, whether pgaudit.role is a known setting (true
  // only when the extension is loaded), and the current pgaudit.role. current_setting is called
  // with missing_ok true, so an unknown setting gives an empty string instead of an error.
  auto r = queryRows(c,
                     QStringLiteral("SELECT current_database(), EXISTS (SELECT 1 FROM pg_settings WHERE name = "
                                    "'pgaudit.role'), coalesce(current_setting('pgaudit.role', true), '')"),
                     {});
  if (!r)
    return r.failure();
  const QStringList &row = r->value(0);
  out.auditor = auditorRole(row.value(0));
  // PostgreSQL's boolean arrives as the text "t". Only a loaded extension whose role equals this
  // register's auditor counts as Traced.
  if (row.value(1) != QLatin1String("t"))
    out.state = ReadTracing::State::NoExtension;
  else if (row.value(2) != out.auditor)
    out.state = ReadTracing::State::NotSetUp;
  else
    out.state = ReadTracing::State::Traced;
  return out;
}

Status ensureReadAudit(Connection &c) {
  if (onFolder(c))
    return Status::success();
  QStringList columns;
  for (const QString &f : clinicalFields())
    columns << quotedIdentifier(f);
  // The third column tells whether the current user has USAGE on the role that owns the subject
  // table. A missing table makes to_regclass yield NULL, and coalesce turns that into false.
  auto r = queryRows(c,
                     QStringLiteral("SELECT current_database(), EXISTS (SELECT 1 FROM pg_settings WHERE name = "
                                    "'pgaudit.role'), coalesce((SELECT pg_has_role(current_user, relowner, 'USAGE') "
                                    "FROM pg_class WHERE oid = to_regclass(%1)), false)")
                         .arg(quotedLiteral(quotedIdentifier(QLatin1String(schema::table::Subject)))),
                     {});
  if (!r)
    return r.status();
  const QStringList &row = r->value(0);
  // Only the register's owner sets it up, and only where the server loads the extension.
  if (row.value(1) != QLatin1String("t") || row.value(2) != QLatin1String("t"))
    return Status::success();
  const QString auditor = auditorRole(row.value(0));
  // The role made when the owner may make roles; the database names it when the server's
  // administrator let the owner set pgaudit.role (a setting only a superuser sets otherwise). Each
  // step that is not allowed is left for the next start, and readTracing says what is missing.
  const QString statement =
      QStringLiteral(
          "DO $f$ DECLARE auditor text := %1; BEGIN "
          "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = auditor) THEN "
          "  IF NOT (SELECT rolcreaterole OR rolsuper FROM pg_roles WHERE rolname = current_user) THEN RETURN; END IF; "
          "  EXECUTE format('CREATE ROLE %I NOLOGIN', auditor); "
          "END IF; "
          "EXECUTE format('GRANT SELECT (%2) ON %3 TO %I', auditor); "
          "IF to_regclass(%4) IS NOT NULL THEN EXECUTE format('GRANT SELECT ON %5 TO %I', auditor); END IF; "
          "IF coalesce(current_setting('pgaudit.role', true), '') <> auditor THEN "
          "  BEGIN EXECUTE format('ALTER DATABASE %I SET pgaudit.role = %L', current_database(), auditor); "
          "  EXCEPTION WHEN insufficient_privilege THEN NULL; END; "
          "END IF; "
          "END $f$")
          .arg(quotedLiteral(auditor), columns.join(QLatin1Char(',')).replace(QLatin1Char('%'), QStringLiteral("%%")),
               quotedIdentifier(QLatin1String(schema::table::Subject)),
               quotedLiteral(quotedIdentifier(QLatin1String(schema::table::Administration))),
               quotedIdentifier(QLatin1String(schema::table::Administration)));
  // The block runs as a single statement, so a grant the user may not make fails all of it and is
  // reported as the tracing error. Only the ALTER DATABASE step catches insufficient_privilege.
  // Each % in the column list is doubled because format() would read a bare % as a placeholder.
  // The administration grant is made only when to_regclass finds that table.
  if (auto s = execute(c, statement); !s)
    return Status::failure(QStringLiteral("the server's tracing of reads: %1").arg(s.error()));
  return Status::success();
}

} // namespace vorp::store
