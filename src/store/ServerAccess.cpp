// What a register on a server lets each login do, and the audit trail the server keeps of it: the
// staff groups, the grants on the register's tables and columns, the trail's tables, the triggers
// that write it and the functions (owned by the register's owner, run with the owner's rights)
// through which the program records views and exports and manages staff. Made by the owner's
// workstation as it starts; brought up to date when this program knows a newer setup.

#include "store/Audit.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"
#include "store/Staff.h"

#include <QCryptographicHash>
#include <QHash>
#include <tuple>

namespace vorp::store {

namespace {

// Bumped whenever the statements below change: an owner's workstation then runs them again.
constexpr auto AccessVersion = "vorp access 10";

constexpr StaffRole AllRoles[] = {StaffRole::Clinician, StaffRole::FrontDesk, StaffRole::Researcher,
                                  StaffRole::Administrator};

QString literal(const QString &s) { return quotedLiteral(s); }

QString q(const char *name) { return quotedIdentifier(QLatin1String(name)); }

QString rowTriggerName(const char *table) {
  return QStringLiteral("vorp_audit_row_") + QLatin1String(table).toString().toLower();
}

QStringList particulars() { return subjectParticulars(); }

// The subjects' fields that are not particulars: the stored scores and the interpretation.
bool isClinicalField(const QString &f) {
  if (f == QLatin1String(schema::field::SyndromeInterpretation) || f == QLatin1String(schema::field::DsmInterpretation))
    return true;
  for (const char *score : schema::SyndromeScoreFields)
    if (f == QLatin1String(score))
      return true;
  return false;
}

// Statements with the names of this register filled in: @S@ the schema, @CL@ @FD@ @RS@ @AD@ the
// groups as identifiers, @CLL@ ... as literals, @PARTICULARS@ the particulars as a text array.
struct Filler {
  QHash<QString, QString> with;
  QString operator()(QString sql) const {
    for (auto it = with.cbegin(); it != with.cend(); ++it)
      sql.replace(it.key(), it.value());
    return sql;
  }
};

} // namespace

// Appends one entry to the trail: one statement that moves the chain's end (its head row, taken
// by the UPDATE until the transaction ends, which puts the entries of concurrent transactions in
// one line) and writes the entry hashed with the end it replaced. `action`, `code` and `fields`
// are expressions of the plpgsql body it goes into.
QString auditAppendStatement(const QString &action, const QString &code, const QString &fields) {
  return QStringLiteral(
             "WITH v AS (SELECT clock_timestamp() AS t, coalesce(nullif(concat_ws(' @ ', "
             "nullif(current_setting('application_name', true), ''), host(inet_client_addr())), ''), "
             "'local') AS w, %1 AS a, coalesce(%2, '') AS c, coalesce(%3, '') AS f), "
             "h AS (UPDATE vorp_audit_head o SET seq = o.seq + 1, hash = encode(sha256(convert_to("
             "vorp_audit_part((o.seq + 1)::text) || vorp_audit_part(to_char(v.t AT TIME ZONE 'UTC', "
             "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"')) || vorp_audit_part(session_user::text) || "
             "vorp_audit_part(v.w) || vorp_audit_part(v.a) || vorp_audit_part(v.c) || vorp_audit_part(v.f) || "
             "vorp_audit_part(o.hash), 'UTF8')), 'hex') FROM v WHERE o.one RETURNING o.seq, o.hash) "
             "INSERT INTO vorp_audit SELECT h.seq, v.t, session_user, v.w, v.a, v.c, v.f, h.hash FROM h, v;")
      .arg(action, code, fields);
}

namespace {

// The fields a row of the statement's new rows `n` filled, or changed from its old row `o`.
QString changedFields(const QString &table, bool insert) {
  return auditChangedFields(schema::fieldsOf(table), insert, QStringLiteral("IS DISTINCT FROM"), QStringLiteral("n"),
                            QStringLiteral("o"));
}

// The changes of a child's rows, one entry per row, naming the fields that changed (never their
// values). A bulk change the owner or administrator announced is its one entry (asked only when one
// is announced: the question in one expression with the mark costs a page's commit more than the
// rest of the trigger). One call per
// statement, over the rows it changed (its transition tables): a row trigger's work is set up anew
// for every transaction, and costs a page's commit several times the commit itself.
QString rowTrigger(const char *table) {
  const bool subjects = QLatin1String(table) == QLatin1String(schema::table::Subject);
  QString action;
  if (subjects)
    action = QStringLiteral("CASE TG_OP WHEN 'INSERT' THEN 'registration' WHEN 'DELETE' THEN 'deletion' "
                            "ELSE CASE WHEN string_to_array(f, ',') && @PARTICULARS@ THEN 'particulars' "
                            "WHEN string_to_array(f, ',') && ARRAY['Taf', 'Taf2'] THEN 'interpretation' "
                            "ELSE 'scores' END END");
  else if (QLatin1String(table) == QLatin1String(schema::table::Answer))
    action = QStringLiteral("CASE TG_OP WHEN 'DELETE' THEN 'deletion of answers' ELSE 'answers' END");
  else if (QLatin1String(table) == QLatin1String(schema::table::Administration))
    action = QStringLiteral("CASE TG_OP WHEN 'DELETE' THEN 'deletion of administration' ELSE 'administration' END");
  else
    action = QStringLiteral("CASE TG_OP WHEN 'DELETE' THEN 'deletion of competence' ELSE 'competence' END");
  const QString append = auditAppendStatement(action, QStringLiteral("c"), QStringLiteral("f"));
  const QString id = q(schema::field::ID), code = q(schema::field::Code);
  return (QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                         "SET search_path = @S@, pg_temp AS $f$ "
                         "DECLARE f text; c text; r record; "
                         "BEGIN ") +
          viewCommitWaits() +
          QStringLiteral(
              "IF current_setting('vorp.bulk', true) = 'on' THEN IF vorp_bulk_now() THEN RETURN NULL; END IF; END IF; "
              "IF TG_OP = 'UPDATE' THEN "
              // Old and new rows are paired by their ID: a row whose ID changed would
              // pair with none, and its change would pass unrecorded. No one moves one.
              "FOR r IN SELECT n.%6 AS c, %2 AS f, n.%7 IS NULL OR o.%7 IS NULL AS moved FROM vorp_new n "
              "FULL JOIN vorp_old o ON n.%7 = o.%7 ORDER BY n.%7 "
              "LOOP IF r.moved THEN RAISE EXCEPTION 'permission denied: the ID of a row of % is never changed', TG_TABLE_NAME "
              "USING ERRCODE = '42501'; END IF; "
              "f := r.f; c := r.c; IF f <> '' THEN %5 END IF; END LOOP; "
              "ELSIF TG_OP = 'INSERT' THEN "
              // Outside a restore only the roles that register children and enter
              // answers add rows (the administrator may insert only to restore).
              "IF NOT vorp_may_write() THEN RAISE EXCEPTION 'permission denied: only a clinician or the front "
              "desk adds rows to %', TG_TABLE_NAME USING ERRCODE = '42501'; END IF; "
              "FOR r IN SELECT n.%6 AS c, %3 AS f FROM vorp_new n ORDER BY n.%7 "
              // An empty row made ready for a child's answers is no answer yet.
              "LOOP f := r.f; c := r.c; IF %4 THEN %5 END IF; END LOOP; "
              "ELSE "
              "FOR r IN SELECT o.%6 AS c FROM vorp_old o ORDER BY o.%7 "
              "LOOP f := ''; c := r.c; %5 END LOOP; "
              "END IF; "
              "RETURN NULL; "
              "END $f$"))
      .arg(rowTriggerName(table), changedFields(QLatin1String(table), false), changedFields(QLatin1String(table), true),
           subjects ? QStringLiteral("true") : QStringLiteral("f <> ''"), append, code, id);
}

// The trail. An entry's hash covers its number, time, login, workstation, action, code, fields and
// the previous entry's hash, each as its UTF-8 length, ':' and itself, then ';' (what auditHash
// computes in the program). The head row is the chain's end: taking it FOR UPDATE puts the entries
// of concurrent transactions in one line.
QStringList trailStatements() {
  return {
      QStringLiteral("CREATE TABLE IF NOT EXISTS vorp_audit (seq bigint PRIMARY KEY, at timestamptz NOT NULL, "
                     "login text NOT NULL, workstation text NOT NULL, action text NOT NULL, code text NOT NULL "
                     "DEFAULT '', fields text NOT NULL DEFAULT '', hash text NOT NULL)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS vorp_audit_code ON vorp_audit (code)"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS vorp_audit_head (one boolean PRIMARY KEY DEFAULT true CHECK (one), "
                     "seq bigint NOT NULL, hash text NOT NULL)"),
      QStringLiteral("INSERT INTO vorp_audit_head VALUES (true, 0, '') ON CONFLICT DO NOTHING"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_audit_part(v text) RETURNS text LANGUAGE sql IMMUTABLE AS "
                     "$f$ SELECT octet_length(v)::text || ':' || v || ';' $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_audit_append(p_action text, p_code text, p_fields text) "
                     "RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN ") +
          auditAppendStatement(QStringLiteral("p_action"), QStringLiteral("p_code"), QStringLiteral("p_fields")) +
          QStringLiteral(" END $f$"),
      // Whether the session may make a change the trail records as one entry (a restore, a norms
      // import): the owner and the administrator.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_may_bulk() RETURNS boolean LANGUAGE sql STABLE SECURITY "
                     "DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "SELECT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = "
                     "'vorp_audit'::regclass), 'USAGE') OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname = @ADL@ AND "
                     "pg_has_role(session_user, oid, 'USAGE')) $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_audit_statement() RETURNS trigger LANGUAGE plpgsql SECURITY "
                     "DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN ") +
          viewCommitWaits() +
          QStringLiteral(
              "IF current_setting('vorp.bulk', true) = 'on' THEN IF vorp_bulk_now() THEN RETURN NULL; END IF; END IF; "
              "PERFORM vorp_audit_append(CASE WHEN TG_TABLE_NAME IN ('TTT', 'TTT2', 'NormsInfo') THEN "
              "'norms change' ELSE 'deletion of every row' END, '', TG_TABLE_NAME || ' ' || lower(TG_OP)); "
              "RETURN NULL; "
              "END $f$"),
      // What the program records itself: views and exports by anyone of the register; a norms
      // import only by whom may make one, and then the rows it writes are not one entry each (until
      // the end of the transaction); a backup by the administrator lets the session read the whole
      // register (vorp_register_rows). A restore is vorp_restore_begin's.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_audit_record(p_action text, p_code text) RETURNS void "
                     "LANGUAGE plpgsql SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "IF p_action = 'norms import' THEN "
                     "  IF NOT vorp_may_bulk() THEN RAISE EXCEPTION 'permission denied: only the administrator may "
                     "make a %', p_action USING ERRCODE = '42501'; END IF; "
                     "  PERFORM vorp_mark(p_action); "
                     "ELSIF p_action = 'backup' AND vorp_may_bulk() THEN "
                     "  PERFORM vorp_mark(p_action); "
                     // (An attempt that was refused or failed is an entry of its own.)
                     "ELSIF regexp_replace(p_action, '^(refused|failed) ', '') NOT IN ('view of scores', 'view of "
                     "profile', 'view of report', 'export', 'de-identified export', 'backup') THEN "
                     "  RAISE EXCEPTION 'no audited action %', p_action USING ERRCODE = '22023'; "
                     // A view is recorded only by the function that reads what was viewed
                     // (vorp_view): here any login could claim one of any child. A view refused or
                     // failed claims nothing was seen, and names only the login that says so.
                     "ELSIF p_action LIKE 'view of %' THEN "
                     "  RAISE EXCEPTION 'permission denied: a % is recorded by reading it (vorp_view)', p_action "
                     "USING ERRCODE = '42501'; "
                     "END IF; ") +
          auditAppendStatement(QStringLiteral("p_action"), QStringLiteral("p_code"), QStringLiteral("''")) +
          QStringLiteral(" END $f$"),
      // Append-only, whatever a login was granted: only the owner (outside the program) could
      // change an entry, and the chain then shows it.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_audit_refuse() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                     "BEGIN "
                     "IF NOT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'USAGE') "
                     "THEN RAISE EXCEPTION 'permission denied: the audit trail is kept as written (% refused)', TG_OP "
                     "USING ERRCODE = '42501'; END IF; "
                     "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; "
                     "RETURN NEW; "
                     "END $f$"),
      QStringLiteral("DROP TRIGGER IF EXISTS vorp_audit_kept ON vorp_audit"),
      QStringLiteral("CREATE TRIGGER vorp_audit_kept BEFORE UPDATE OR DELETE ON vorp_audit FOR EACH ROW EXECUTE "
                     "FUNCTION vorp_audit_refuse()"),
      QStringLiteral("DROP TRIGGER IF EXISTS vorp_audit_kept_whole ON vorp_audit"),
      QStringLiteral("CREATE TRIGGER vorp_audit_kept_whole BEFORE TRUNCATE ON vorp_audit FOR EACH STATEMENT EXECUTE "
                     "FUNCTION vorp_audit_refuse()"),
  };
}

QStringList triggerStatements() {
  QStringList s;
  for (const char *t :
       {schema::table::Subject, schema::table::Answer, schema::table::Activity, schema::table::Administration}) {
    // A trigger with transition tables takes one kind of change.
    s << rowTrigger(t) << QStringLiteral("DROP TRIGGER IF EXISTS vorp_audit ON ") + q(t);
    for (const auto &[name, event, tables] :
         {std::tuple{"vorp_audit_added", "INSERT", "NEW TABLE AS vorp_new"},
          std::tuple{"vorp_audit_changed", "UPDATE", "OLD TABLE AS vorp_old NEW TABLE AS vorp_new"},
          std::tuple{"vorp_audit_removed", "DELETE", "OLD TABLE AS vorp_old"}})
      s << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(QLatin1String(name), q(t))
        << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 FOR EACH STATEMENT EXECUTE FUNCTION %5()")
               .arg(QLatin1String(name), QLatin1String(event), q(t), QLatin1String(tables), rowTriggerName(t));
    s << QStringLiteral("DROP TRIGGER IF EXISTS vorp_audit_all ON ") + q(t)
      << QStringLiteral("CREATE TRIGGER vorp_audit_all AFTER TRUNCATE ON ") + q(t) +
             QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION vorp_audit_statement()");
  }
  for (const char *t : {schema::table::BoysNorms, schema::table::GirlsNorms, schema::table::NormsInfo})
    s << QStringLiteral("DROP TRIGGER IF EXISTS vorp_audit ON ") + q(t)
      << QStringLiteral("CREATE TRIGGER vorp_audit AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON ") + q(t) +
             QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION vorp_audit_statement()");
  // The one trigger function of every table that came before these.
  s << QStringLiteral("DROP FUNCTION IF EXISTS vorp_audit_row()");
  return s;
}

// Staff: logins of this register are members of its groups; a disabled login is a member of none,
// and its roles are kept aside for the list. The functions run with the owner's rights (the owner
// needs CREATEROLE), so the administrator needs none of the server's own, and reach no login that
// is not staff of this register.
QStringList staffStatements() {
  return {
      QStringLiteral("CREATE TABLE IF NOT EXISTS vorp_staff_disabled (login text PRIMARY KEY, kinds text NOT NULL)"),
      // A new login's password verifier reaches the server as a row of COPY, whose data no
      // statement log holds (a function's argument is logged with it), and is gone again when
      // the login is made. A row is its writer's session's own.
      QStringLiteral("CREATE UNLOGGED TABLE IF NOT EXISTS vorp_staff_verifier (pid integer NOT NULL DEFAULT "
                     "pg_backend_pid() CHECK (pid = pg_backend_pid()), login text NOT NULL, verifier text NOT NULL)"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_group(p_kind text) RETURNS text LANGUAGE sql IMMUTABLE "
                     "AS $f$ SELECT CASE p_kind WHEN 'clinician' THEN @CLL@ WHEN 'frontdesk' THEN @FDL@ "
                     "WHEN 'researcher' THEN @RSL@ WHEN 'administrator' THEN @ADL@ END $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_kinds(p_login text) RETURNS text LANGUAGE sql STABLE AS "
                     "$f$ SELECT coalesce(string_agg(u.k, ',' ORDER BY u.o), '') FROM unnest(ARRAY['clinician', "
                     "'frontdesk', 'researcher', 'administrator']) WITH ORDINALITY AS u(k, o) WHERE EXISTS (SELECT 1 "
                     "FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles l ON l.oid = m.member "
                     "WHERE g.rolname = vorp_staff_group(u.k) AND l.rolname = p_login) $f$"),
      // Staff need the groups, which the owner makes once it may create roles.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_ready() RETURNS void LANGUAGE plpgsql AS $f$ "
                     "BEGIN "
                     "IF (SELECT count(*) FROM pg_roles WHERE rolname IN (@CLL@, @FDL@, @RSL@, @ADL@)) < 4 THEN "
                     "RAISE EXCEPTION 'the register has no staff groups: its owner % may not create roles; as the "
                     "server''s superuser run ALTER ROLE % CREATEROLE, then this again', current_user, current_user "
                     "USING ERRCODE = '42501'; END IF; "
                     "END $f$"),
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION vorp_staff_set(p_login text, p_kinds text[]) RETURNS void LANGUAGE plpgsql "
          "SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
          "DECLARE k text; member boolean; "
          "BEGIN "
          "IF p_kinds IS NULL OR cardinality(p_kinds) = 0 THEN RAISE EXCEPTION 'a login of the staff needs a role' "
          "USING ERRCODE = '22023'; END IF; "
          "FOREACH k IN ARRAY p_kinds LOOP IF vorp_staff_group(k) IS NULL THEN RAISE EXCEPTION 'no role %', k USING "
          "ERRCODE = '22023'; END IF; END LOOP; "
          "PERFORM vorp_staff_ready(); "
          "FOREACH k IN ARRAY ARRAY['clinician', 'frontdesk', 'researcher', 'administrator'] LOOP "
          "  member := EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles l "
          "    ON l.oid = m.member WHERE g.rolname = vorp_staff_group(k) AND l.rolname = p_login); "
          "  IF k = ANY (p_kinds) AND NOT member THEN EXECUTE format('GRANT %I TO %I', vorp_staff_group(k), p_login); "
          "  ELSIF member AND NOT k = ANY (p_kinds) THEN "
          "    EXECUTE format('REVOKE %I FROM %I', vorp_staff_group(k), p_login); END IF; "
          "END LOOP; "
          "END $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_check(p_login text) RETURNS void LANGUAGE plpgsql AS $f$ "
                     "BEGIN "
                     "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_login AND NOT rolsuper) OR "
                     "(vorp_staff_kinds(p_login) = '' AND NOT EXISTS (SELECT 1 FROM vorp_staff_disabled WHERE login = "
                     "p_login)) THEN RAISE EXCEPTION 'the register has no staff login %', "
                     "p_login USING ERRCODE = '42704'; END IF; "
                     "END $f$"),
      QStringLiteral("DROP FUNCTION IF EXISTS vorp_staff_add(text, text, text[])"),
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION vorp_staff_add(p_login text, p_kinds text[]) RETURNS void "
          "LANGUAGE plpgsql SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
          "DECLARE v text; "
          "BEGIN "
          "PERFORM vorp_staff_ready(); "
          "DELETE FROM vorp_staff_verifier WHERE pid = pg_backend_pid() AND login = p_login RETURNING verifier INTO v; "
          "DELETE FROM vorp_staff_verifier WHERE pid NOT IN (SELECT pid FROM pg_stat_activity WHERE pid IS NOT NULL); "
          "IF v IS NULL OR v NOT LIKE 'SCRAM-SHA-256$%' THEN RAISE EXCEPTION 'a password reaches the server only as "
          "its verifier, copied into vorp_staff_verifier first' USING ERRCODE = '22023'; END IF; "
          "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_login) THEN RAISE EXCEPTION 'the server has a login "
          "% already', p_login USING ERRCODE = '42710'; END IF; "
          "EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', p_login, v); "
          "PERFORM vorp_staff_set(p_login, p_kinds); "
          "PERFORM vorp_audit_append('staff added', '', p_login || ': ' || vorp_staff_kinds(p_login)); "
          "END $f$"),
      // A disabled login's roles change only in the list: it gets them back with a login of its own.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_role(p_login text, p_kinds text[]) RETURNS void LANGUAGE "
                     "plpgsql SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "PERFORM vorp_staff_check(p_login); "
                     "IF EXISTS (SELECT 1 FROM vorp_staff_disabled WHERE login = p_login) THEN "
                     "  RAISE EXCEPTION 'the login % is disabled', p_login USING ERRCODE = '22023'; END IF; "
                     "PERFORM vorp_staff_set(p_login, p_kinds); "
                     "PERFORM vorp_audit_append('staff role', '', p_login || ': ' || vorp_staff_kinds(p_login)); "
                     "END $f$"),
      // A disabled login's roles kept aside for the list, and its groups taken.
      QStringLiteral(
          "CREATE OR REPLACE FUNCTION vorp_staff_take_groups(p_login text) RETURNS void LANGUAGE plpgsql "
          "SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
          "DECLARE k text; "
          "BEGIN "
          "INSERT INTO vorp_staff_disabled VALUES (p_login, vorp_staff_kinds(p_login)) ON CONFLICT (login) DO "
          "NOTHING; "
          "FOREACH k IN ARRAY ARRAY['clinician', 'frontdesk', 'researcher', 'administrator'] LOOP "
          "  IF EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles l "
          "    ON l.oid = m.member WHERE g.rolname = vorp_staff_group(k) AND l.rolname = p_login) THEN "
          "    EXECUTE format('REVOKE %I FROM %I', vorp_staff_group(k), p_login); END IF; "
          "END LOOP; "
          "END $f$"),
      // Logins disabled before disabling took their groups lose them now.
      QStringLiteral(
          "DO $f$ DECLARE l text; BEGIN "
          "FOR l IN SELECT DISTINCT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid "
          "JOIN pg_roles g ON g.oid = m.roleid WHERE NOT r.rolcanlogin AND g.rolname IN (@CLL@, @FDL@, @RSL@, "
          "@ADL@) LOOP PERFORM vorp_staff_take_groups(l); END LOOP; "
          "END $f$"),
      // Disabling ends the person's sessions too: one opened before would otherwise read and write on.
      // (Ending another login's session takes membership in it, which the owner takes for the moment.)
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_disable(p_login text) RETURNS void LANGUAGE plpgsql "
                     "SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "DECLARE member boolean; "
                     "BEGIN "
                     "PERFORM vorp_staff_check(p_login); "
                     "PERFORM vorp_staff_take_groups(p_login); "
                     "EXECUTE format('ALTER ROLE %I NOLOGIN', p_login); "
                     "member := pg_has_role(current_user, p_login, 'MEMBER'); "
                     "IF NOT member THEN EXECUTE format('GRANT %I TO %I', p_login, current_user); END IF; "
                     "PERFORM pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = p_login; "
                     "IF NOT member THEN EXECUTE format('REVOKE %I FROM %I', p_login, current_user); END IF; "
                     "PERFORM vorp_audit_append('staff disabled', '', p_login); "
                     "END $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_staff_list() RETURNS TABLE (login text, kinds text, may_log_in "
                     "boolean) LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "SELECT l.rolname::text, coalesce(d.kinds, vorp_staff_kinds(l.rolname)), l.rolcanlogin FROM "
                     "pg_roles l LEFT JOIN vorp_staff_disabled d ON d.login = l.rolname "
                     "WHERE vorp_staff_kinds(l.rolname) <> '' OR d.login IS NOT NULL ORDER BY 1 $f$"),
  };
}

// The groups, when the owner may make them (a login with CREATEROLE); without them the owner alone
// works on the register, as before staff existed.
QString groupsStatement() {
  return QStringLiteral("DO $f$ DECLARE may boolean; r text; BEGIN "
                        "SELECT rolcreaterole OR rolsuper INTO may FROM pg_roles WHERE rolname = current_user; "
                        "FOREACH r IN ARRAY ARRAY[@CLL@, @FDL@, @RSL@, @ADL@] LOOP "
                        "IF may AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) THEN "
                        "EXECUTE format('CREATE ROLE %I NOLOGIN', r); END IF; "
                        "END LOOP; END $f$");
}

// What each group may do with the register's tables; nothing for PUBLIC. The front desk reads and
// writes the subjects' particulars but not their stored scores nor the interpretation; the
// researcher reads no child's row at all (only the de-identified export's function). The
// administrator keeps the staff, the clinic's settings, the norms and the trail; it reads no
// child's record (a clinician's right), and backs the register up and restores it only through the
// owner's functions (ServerBulk.cpp), each an entry of the trail. Nobody but the owner may
// truncate, reference or put a trigger on a table: a trigger another login planted would run as
// whoever writes next, the owner included.
QString grantsStatement(const QStringList &searchTables) {
  const QString ide = q(schema::table::Subject);
  // The earlier administrations hold whole copies of the subjects' rows, stored scores and
  // interpretations included: the front desk neither reads nor writes them (so it cannot begin a
  // new administration, which would set the latest's scores aside without being able to read them).
  const QString administrations = q(schema::table::Administration);
  const QStringList record{ide, q(schema::table::Answer), q(schema::table::Activity), administrations};
  QStringList register_ = record;
  QStringList reference{q(schema::table::Question), q(schema::table::Theme), q(schema::table::NormsInfo),
                        QStringLiteral("vorp_table_changes")};
  const QStringList norms{q(schema::table::BoysNorms), q(schema::table::GirlsNorms)};
  for (const QString &t : searchTables)
    register_ << quotedIdentifier(t);
  QStringList cols;
  for (const QString &f : particulars())
    cols << quotedIdentifier(f);
  const QString partCols = QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
  const QString every = (register_ + reference + norms).join(QLatin1Char(','));
  const QString groups = QStringLiteral("@CL@, @FD@, @RS@, @AD@");
  QStringList g;
  g << QStringLiteral("REVOKE ALL ON ") + every + QStringLiteral(" FROM ") + groups
    << QStringLiteral("REVOKE ALL ON vorp_audit, vorp_audit_head, vorp_pseudonym_key, vorp_bulk_mark, "
                      "vorp_staff_disabled, vorp_staff_verifier FROM ") +
           groups
    << QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA @S@ FROM ") + groups
    << QStringLiteral("GRANT SELECT ON ") + reference.join(QLatin1Char(',')) + QStringLiteral(" TO ") + groups
    << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ") + register_.join(QLatin1Char(',')) +
           QStringLiteral(" TO @CL@")
    << QStringLiteral("GRANT SELECT ON ") + norms.join(QLatin1Char(',')) + QStringLiteral(" TO @CL@, @RS@")
    << QStringLiteral("GRANT SELECT ") + partCols + QStringLiteral(", INSERT ") + partCols +
           QStringLiteral(", UPDATE ") + partCols + QStringLiteral(" ON ") + ide + QStringLiteral(" TO @FD@");
  QStringList frontDeskTables = register_;
  frontDeskTables.removeFirst();
  frontDeskTables.removeAll(administrations);
  g << QStringLiteral("GRANT SELECT, INSERT, UPDATE ON ") + frontDeskTables.join(QLatin1Char(',')) +
           QStringLiteral(" TO @FD@")
    << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ") + (reference + norms).join(QLatin1Char(',')) +
           QStringLiteral(" TO @AD@")
    // A restore copies the backup's rows in; outside one the register's triggers refuse them.
    << QStringLiteral("GRANT INSERT ON ") + record.join(QLatin1Char(',')) + QStringLiteral(" TO @AD@")
    << QStringLiteral("GRANT SELECT ON vorp_audit, vorp_audit_head TO @AD@")
    // The counters: new IDs, and a restore moving them past the rows it wrote; no one reads where
    // they stand (how many children and administrations the register ever had).
    << QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA @S@ TO @CL@, @FD@")
    << QStringLiteral("GRANT USAGE, UPDATE ON ALL SEQUENCES IN SCHEMA @S@ TO @AD@")
    << QStringLiteral("GRANT INSERT ON vorp_staff_verifier TO @AD@");
  QStringList internal{QStringLiteral("vorp_audit_append(text, text, text)"),
                       QStringLiteral("vorp_may_bulk()"),
                       QStringLiteral("vorp_audit_row_ide()"),
                       QStringLiteral("vorp_audit_row_answer()"),
                       QStringLiteral("vorp_audit_row_activity()"),
                       QStringLiteral("vorp_audit_row_administration()"),
                       QStringLiteral("vorp_audit_statement()"),
                       QStringLiteral("vorp_audit_refuse()"),
                       QStringLiteral("vorp_staff_set(text, text[])"),
                       QStringLiteral("vorp_staff_check(text)"),
                       QStringLiteral("vorp_staff_ready()"),
                       QStringLiteral("vorp_staff_take_groups(text)"),
                       QStringLiteral("vorp_audit_record(text, text)"),
                       QStringLiteral("vorp_view(text, text)"),
                       QStringLiteral("vorp_staff_group(text)"),
                       QStringLiteral("vorp_staff_kinds(text)"),
                       QStringLiteral("vorp_staff_add(text, text[])"),
                       QStringLiteral("vorp_staff_role(text, text[])"),
                       QStringLiteral("vorp_staff_disable(text)"),
                       QStringLiteral("vorp_staff_list()"),
                       QStringLiteral("vorp_deidentified()")};
  internal << bulkServerFunctions();
  g << QStringLiteral("GRANT EXECUTE ON FUNCTION vorp_audit_record(text, text) TO ") + groups
    << QStringLiteral("GRANT EXECUTE ON FUNCTION vorp_view(text, text) TO @CL@")
    << QStringLiteral("GRANT EXECUTE ON FUNCTION vorp_staff_add(text, text[]), vorp_staff_role(text, text[]), "
                      "vorp_staff_disable(text), vorp_staff_list(), vorp_restore_begin(), "
                      "vorp_restore_analyse(), vorp_register_rows(anyelement) TO @AD@")
    // The researcher's one way to the children: numbers without names, through the owner's function.
    << QStringLiteral("GRANT EXECUTE ON FUNCTION vorp_deidentified() TO @CL@, @RS@");
  // Nothing for PUBLIC, groups or not: every other login of the server may connect to the database.
  QStringList ungranted{QStringLiteral("REVOKE ALL ON ") + every +
                            QStringLiteral(", vorp_audit, vorp_audit_head, vorp_pseudonym_key, vorp_bulk_mark, "
                                           "vorp_staff_disabled, vorp_staff_verifier FROM PUBLIC"),
                        QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA @S@ FROM PUBLIC"),
                        QStringLiteral("REVOKE ALL ON FUNCTION ") + internal.join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM PUBLIC")};
  // The groups' grants only where the four are there: a register whose owner may not make them stays
  // the owner's alone.
  return QStringLiteral("DO $f$ BEGIN ") + ungranted.join(QStringLiteral("; ")) +
         QStringLiteral("; IF (SELECT count(*) FROM pg_roles WHERE rolname IN (@CLL@, @FDL@, @RSL@, @ADL@)) < 4 THEN "
                        "RETURN; END IF; ") +
         g.join(QStringLiteral("; ")) + QStringLiteral("; END $f$");
}

// The owner's own sessions find the register's names first, whatever a login of the server put in
// a schema of its own; the owner's functions name theirs already.
QString ownerSearchPathStatement() {
  return QStringLiteral("DO $f$ BEGIN EXECUTE format('ALTER ROLE %I IN DATABASE %I SET search_path = %s, pg_temp', "
                        "current_user, current_database(), quote_ident(current_schema())); END $f$");
}

} // namespace

QStringList subjectParticulars() {
  QStringList out;
  for (const QString &f : schema::subjectFields())
    if (!isClinicalField(f))
      out << f;
  return out;
}

QString auditChangedFields(const QStringList &fields, bool insert, const QString &differs, const QString &newRow,
                           const QString &oldRow) {
  QStringList parts;
  for (const QString &f : fields) {
    if (f == QLatin1String(schema::field::ID) || (insert && f == QLatin1String(schema::field::Code)))
      continue;
    const QString test = insert ? QStringLiteral("%1.%2 <> ''").arg(newRow, quotedIdentifier(f))
                                : QStringLiteral("%1.%3 %2 %4.%3").arg(newRow, differs, quotedIdentifier(f), oldRow);
    parts << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(test, literal(QLatin1Char(',') + f));
  }
  if (parts.isEmpty())
    return QStringLiteral("''");
  return QStringLiteral("substr(") + parts.join(QStringLiteral(" || ")) + QStringLiteral(", 2)");
}

QString staffGroup(const QString &database, StaffRole role) {
  // A role's name is at most 63 bytes: a long database name is shortened, and made unique again by
  // a piece of its hash.
  QString base = database;
  if (database.toUtf8().size() > 48)
    base = database.left(30) + QLatin1Char('_') +
           QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
  switch (role) {
  case StaffRole::Clinician:
    return base + QStringLiteral("_clinician");
  case StaffRole::FrontDesk:
    return base + QStringLiteral("_frontdesk");
  case StaffRole::Researcher:
    return base + QStringLiteral("_researcher");
  case StaffRole::Administrator:
    break;
  }
  return base + QStringLiteral("_administrator");
}

Status ensureServerAccess(Connection &c) {
  // Only the register's owner sets it up; on any other login's start there is nothing to do.
  bool owner = false;
  QString marker, database, schemaName;
  auto r = queryRows(c,
                     QStringLiteral("SELECT pg_has_role(current_user, t.relowner, 'USAGE'), coalesce(obj_description("
                                    "to_regclass(quote_ident(current_schema()) || '.vorp_audit'), 'pg_class'), ''), "
                                    "current_database(), current_schema() FROM pg_class t WHERE t.relname = 'IDE' AND "
                                    "t.relnamespace = current_schema()::regnamespace"),
                     {});
  if (!r)
    return r.status();
  if (!r->isEmpty()) {
    owner = r->first().value(0) == QLatin1String("t");
    marker = r->first().value(1);
    database = r->first().value(2);
    schemaName = r->first().value(3);
  }
  if (!owner)
    return Status::success();
  // Made once more where the owner may now make the groups it could not make before.
  if (marker == QLatin1String(AccessVersion)) {
    auto groups =
        queryRows(c,
                  QStringLiteral("SELECT (SELECT rolcreaterole OR rolsuper FROM pg_roles WHERE rolname = "
                                 "current_user) AND (SELECT count(*) FROM pg_roles WHERE rolname IN (?, ?, ?, "
                                 "?)) < 4"),
                  {staffGroup(database, StaffRole::Clinician), staffGroup(database, StaffRole::FrontDesk),
                   staffGroup(database, StaffRole::Researcher), staffGroup(database, StaffRole::Administrator)});
    if (!groups)
      return groups.status();
    if (groups->value(0).value(0) != QLatin1String("t"))
      return Status::success();
  }
  if (auto s = ensureSubjectSearchTable(c); !s)
    return s;
  Filler fill;
  fill.with.insert(QStringLiteral("@S@"), quotedIdentifier(schemaName));
  const std::pair<const char *, StaffRole> tokens[] = {{"CL", StaffRole::Clinician},
                                                       {"FD", StaffRole::FrontDesk},
                                                       {"RS", StaffRole::Researcher},
                                                       {"AD", StaffRole::Administrator}};
  for (auto [token, role] : tokens) {
    fill.with.insert(QStringLiteral("@%1L@").arg(QLatin1String(token)), literal(staffGroup(database, role)));
    fill.with.insert(QStringLiteral("@%1@").arg(QLatin1String(token)), quotedIdentifier(staffGroup(database, role)));
  }
  QStringList parts;
  for (const QString &f : particulars())
    if (f != QLatin1String(schema::field::ID))
      parts << literal(f);
  fill.with.insert(QStringLiteral("@PARTICULARS@"),
                   QStringLiteral("ARRAY[") + parts.join(QLatin1Char(',')) + QLatin1Char(']'));
  QStringList statements{groupsStatement()};
  statements << trailStatements() << viewServerStatements() << triggerStatements() << staffStatements()
             << deidentifiedServerStatements(c);
  statements << bulkServerStatements() << auditAnchorServerStatements()
             << grantsStatement({QStringLiteral("vorp_subject_search")}) << ownerSearchPathStatement();
  statements << QStringLiteral("COMMENT ON TABLE vorp_audit IS ") + literal(QLatin1String(AccessVersion));
  for (const QString &stmt : std::as_const(statements))
    if (auto s = execute(c, fill(stmt)); !s)
      return Status::failure(QStringLiteral("the register's access and audit trail: %1").arg(s.error()));
  return Status::success();
}

} // namespace vorp::store
