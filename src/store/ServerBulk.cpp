// The register's changes and reads made whole on a server: a restore, a norms import and a backup.
// The administrator makes them without the clinical rights they would otherwise need, through
// functions of the register's owner, and the trail records each as one entry. What lets a session
// make one is a mark only those functions write (never a setting a login could make itself): for a
// norms import and a restore the transaction's, for a backup the session's (its login's process),
// which has recorded it.

#include "store/DataFiles.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

namespace vorp::store {

namespace {

// The subjects' file as a backup holds it, as a list of the tables' names for SQL.
QStringList registerTables() {
  QStringList out;
  for (const QString &t : tablesOfDataFile(QLatin1String(schema::file::Subjects)))
    out << quotedIdentifier(t);
  return out;
}

} // namespace

QStringList bulkServerStatements() {
  const QStringList tables = registerTables();
  QStringList literals, empty, analysed;
  const QString narrow = QStringLiteral(" (%1, %2)")
                             .arg(quotedIdentifier(QLatin1String(schema::field::ID)),
                                  quotedIdentifier(QLatin1String(schema::field::Code)));
  for (const QString &t : tables) {
    literals << quotedLiteral(t);
    empty << QStringLiteral("DELETE FROM ") + t;
    const bool byIdAndCode = t == quotedIdentifier(QLatin1String(schema::table::Answer)) ||
                             t == quotedIdentifier(QLatin1String(schema::table::Activity));
    analysed << t + (byIdAndCode ? narrow : QString());
  }
  // A session is named by its login and process (a number used again only once the process ended,
  // and the marks of ended processes are cleared with every new one).
  const QString session = QStringLiteral("login = session_user AND pid = pg_backend_pid()");
  return {
      QStringLiteral("CREATE TABLE IF NOT EXISTS vorp_bulk_mark (kind text NOT NULL, login text NOT NULL, pid "
                     "integer NOT NULL, tx xid8)"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_mark(p_kind text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER "
                     "SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "DELETE FROM vorp_bulk_mark WHERE pid NOT IN (SELECT pid FROM pg_stat_activity WHERE pid IS NOT "
                     "NULL) OR (pid = pg_backend_pid() AND tx <> pg_current_xact_id()); "
                     "INSERT INTO vorp_bulk_mark VALUES (p_kind, session_user, pg_backend_pid(), CASE WHEN p_kind <> "
                     "'backup' THEN pg_current_xact_id() END); "
                     // A cheap first question for every trigger: most statements are no bulk change.
                     "IF p_kind <> 'backup' THEN PERFORM set_config('vorp.bulk', 'on', true); END IF; "
                     "END $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_marked(p_kind text) RETURNS boolean LANGUAGE sql STABLE SECURITY "
                     "DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "SELECT EXISTS (SELECT 1 FROM vorp_bulk_mark WHERE kind = p_kind AND ") +
          session + QStringLiteral(" AND (tx IS NULL OR tx = pg_current_xact_id_if_assigned())) $f$"),
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_bulk_now() RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER "
                     "SET search_path = @S@, pg_temp AS $f$ "
                     "SELECT vorp_marked('norms import') OR vorp_marked('restore') $f$"),
      // Who adds rows to a child's record outside a restore.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_may_write() RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER "
                     "SET search_path = @S@, pg_temp AS $f$ "
                     "SELECT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = "
                     "'vorp_audit'::regclass), 'USAGE') OR EXISTS (SELECT 1 FROM pg_roles WHERE rolname IN (@CLL@, "
                     "@FDL@) AND pg_has_role(session_user, oid, 'USAGE')) $f$"),
      // A restore: its entry, the tables held against every other change and emptied, all in the
      // caller's transaction; the rows it then copies in are no entries of their own.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_restore_begin() RETURNS void LANGUAGE plpgsql SECURITY DEFINER "
                     "SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "IF NOT vorp_may_bulk() THEN RAISE EXCEPTION 'permission denied: only the administrator may "
                     "restore the register' USING ERRCODE = '42501'; END IF; "
                     // The tables before the trail's end: a change under way holds its table, then
                     // the end, and is waited for, never waited on.
                     "LOCK TABLE ") +
          tables.join(QLatin1Char(',')) +
          QStringLiteral(" IN EXCLUSIVE MODE; "
                         "PERFORM vorp_audit_append('restore', '', ''); "
                         "PERFORM vorp_mark('restore'); ") +
          empty.join(QStringLiteral("; ")) + QStringLiteral("; END $f$"),
      // The planner's statistics of the tables a restore filled, which only their owner may gather
      // (the answers and activities are looked up only by ID and code: their value columns would
      // take most of the time).
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_restore_analyse() RETURNS void LANGUAGE plpgsql SECURITY "
                     "DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "IF NOT vorp_marked('restore') THEN RAISE EXCEPTION 'permission denied: no restore under way' "
                     "USING ERRCODE = '42501'; END IF; "
                     "ANALYZE ") +
          analysed.join(QLatin1Char(',')) + QStringLiteral("; END $f$"),
      // The rows of one of the register's tables (called with a NULL of the table's row type) to a
      // session that recorded a backup, or to a restore reading back what it wrote (after it
      // emptied the tables, nothing else is there).
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_register_rows(p anyelement) RETURNS SETOF anyelement LANGUAGE "
                     "plpgsql SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "IF pg_typeof(p)::text NOT IN (") +
          literals.join(QLatin1Char(',')) +
          QStringLiteral(") THEN RAISE EXCEPTION 'no table of the register: %', pg_typeof(p) USING ERRCODE = '22023'; "
                         "END IF; "
                         "IF NOT (vorp_marked('backup') OR vorp_marked('restore')) THEN RAISE EXCEPTION 'permission "
                         "denied: the register is read whole only by a backup the trail records' USING ERRCODE = "
                         "'42501'; END IF; "
                         "RETURN QUERY EXECUTE 'SELECT * FROM ' || pg_typeof(p)::text; "
                         "END $f$"),
  };
}

QStringList bulkServerFunctions() {
  return {QStringLiteral("vorp_mark(text)"),
          QStringLiteral("vorp_marked(text)"),
          QStringLiteral("vorp_bulk_now()"),
          QStringLiteral("vorp_may_write()"),
          QStringLiteral("vorp_restore_begin()"),
          QStringLiteral("vorp_restore_analyse()"),
          QStringLiteral("vorp_register_rows(anyelement)")};
}

} // namespace vorp::store
