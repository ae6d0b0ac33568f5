// The register on a PostgreSQL server as an engine of the store: its change counters, its write
// lock taken and waited for, and a consistent snapshot to read from. Its statements run through
// ServerQuery.cpp.

#include "store/ServerEngine.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Waiting.h"

#include <QElapsedTimer>
#include <QThread>

namespace vorp::store {

ServerSnapshot::ServerSnapshot(detail::ConnectionState &st) : m_st(st) {
  if (st.inTransaction)
    return;
  m_begun = serverQuery(st, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {}).status();
  if (m_begun) {
    m_own = true;
    st.inTransaction = true;
  }
}

ServerSnapshot::~ServerSnapshot() {
  if (!m_own)
    return;
  serverQuery(m_st, QStringLiteral("ROLLBACK"), {});
  m_st.inTransaction = false;
}
namespace detail {

namespace {
const auto ChangesTable = "vorp_table_changes";
const auto ChangesTrigger = "vorp_count_changes";
} // namespace

QStringList ServerEngine::countChangesOf(const QString &table) const {
  const QString changes = quotedIdentifier(QLatin1String(ChangesTable));
  const QString trigger = quotedIdentifier(QLatin1String(ChangesTrigger));
  // One statement-level trigger per table: a norms import or a restore that writes a thousand rows
  // moves the counter a few times, not a thousand.
  return {QStringLiteral("CREATE TABLE IF NOT EXISTS ") + changes +
              QStringLiteral(" (table_name text PRIMARY KEY, n bigint NOT NULL DEFAULT 0)"),
          QStringLiteral("CREATE OR REPLACE FUNCTION vorp_count_change() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN UPDATE ") +
              changes + QStringLiteral(" SET n = n + 1 WHERE table_name = TG_TABLE_NAME; RETURN NULL; END $$"),
          QStringLiteral("INSERT INTO ") + changes + QStringLiteral(" (table_name) VALUES ('") +
              QString(table).replace(QLatin1Char('\''), QStringLiteral("''")) +
              QStringLiteral("') ON CONFLICT DO NOTHING"),
          QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger + QStringLiteral(" ON ") + quotedIdentifier(table),
          QStringLiteral("CREATE TRIGGER ") + trigger +
              QStringLiteral(" AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON ") + quotedIdentifier(table) +
              QStringLiteral(" FOR EACH STATEMENT EXECUTE FUNCTION vorp_count_change()")};
}

Result<QString> ServerEngine::changeCounter(const QString &table) {
  // Whether the server counts the table's changes is asked once per connection: a register made by
  // an older copy of the program has no counter, and nothing of it is kept then.
  auto known = counted.constFind(table);
  if (known == counted.constEnd()) {
    bool found = false;
    auto r = run(QStringLiteral("SELECT 1 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE t.tgname = ? "
                                "AND c.relname = ? AND c.relnamespace = current_schema()::regnamespace AND EXISTS "
                                "(SELECT 1 FROM ") +
                     quotedIdentifier(QLatin1String(ChangesTable)) + QStringLiteral(" WHERE table_name = ?)"),
                 {QString::fromLatin1(ChangesTrigger), table, table}, [&](const EngineRow &) { found = true; });
    if (!r) {
      // No counter table at all: a register older than the counting.
      auto exists = tableExists(QLatin1String(ChangesTable));
      if (!exists)
        return exists.failure();
      if (*exists)
        return r.failure();
    }
    known = counted.insert(table, found);
  }
  if (!*known)
    return QString();
  QString n;
  auto r = run(QStringLiteral("SELECT n FROM ") + quotedIdentifier(QLatin1String(ChangesTable)) +
                   QStringLiteral(" WHERE table_name = ?"),
               {table}, [&](const EngineRow &row) { n = row.text(0); });
  if (!r)
    return r.failure();
  return n;
}

namespace {
// The register's write lock on a server, waited for while its holder works: a holder runs a
// statement, or starts one now and then (a restore, a norms import, a workstation's page commits).
// One that sits in its transaction doing nothing for StuckAfterMs (a workstation gone from the
// network, a program frozen) is taken as stuck, and the wait gives up naming it.
Status takeServerWriteLock(ServerEngine &e) {
  const QString tryLock = QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(RegisterWriteLockKey);
  QElapsedTimer waited;
  waited.start();
  QString lastSign;
  qint64 lastSignAt = 0;
  for (;;) {
    bool got = false;
    auto r = e.run(tryLock, {}, [&](const EngineRow &row) { got = row.text(0) == QLatin1String("t"); });
    if (!r)
      return r.failure();
    if (got)
      return Status::success();
    auto found = registerHolder(e.state);
    if (!found)
      return found.failure();
    const RegisterHolder &holder = found.value();
    // (a holder the server does not name is left unnamed in the failure: a window says so in its words)
    const QString named = holder.name.isEmpty() ? QStringLiteral("another workstation") : holder.name;
    if (holder.activity != lastSign || holder.running) {
      lastSign = holder.activity;
      lastSignAt = waited.elapsed();
    }
    if (waited.elapsed() - lastSignAt > StuckAfterMs)
      return Failure(
          QStringLiteral("the register on %1 is in use by %2, which has shown no sign of work for %3 seconds; "
                         "nothing was changed here, try again when it has finished")
              .arg(e.state.path, named)
              .arg(StuckAfterMs / 1000),
          Failure::Kind::Busy, holder.name);
    if (!reportWait({holder.name, waited.elapsed()}))
      return Failure(QStringLiteral("the wait for %1, which holds the register on %2, was cancelled; nothing was "
                                    "changed here")
                         .arg(named, e.state.path),
                     Failure::Kind::Busy, holder.name);
    QThread::msleep(100);
  }
}
} // namespace

Status ServerEngine::begin() {
  if (auto s = run(QStringLiteral("BEGIN"), {}).status(); !s)
    return s;
  // From here on a lost connection takes the transaction with it: nothing may run again alone.
  state.inTransaction = true;
  const Status locked = takeServerWriteLock(*this);
  if (!locked)
    rollback();
  state.inTransaction = false;
  return locked;
}

} // namespace detail

} // namespace vorp::store
