// Who holds a register on a server: the name a workstation's sessions give themselves there, the
// session that holds the register's write lock now, and the failure that names it.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Staff.h"
#include "store/Waiting.h"

#include <QSysInfo>

namespace vorp::store {

Failure heldFailure(const detail::ConnectionState &st, const QString &holder) {
  return Failure(QStringLiteral("the register on %1 is in use by %2, which did not finish within %3 seconds; nothing "
                                "was changed here, try again when it has finished")
                     .arg(st.path, holder)
                     .arg(BusyWaitMs / 1000),
                 Failure::Kind::Busy, holder);
}

QString workstationName() {
  // What other workstations see when this one holds the register: the computer and its user, in
  // the characters a server keeps in a session's name (printable ASCII, at most 63).
  const QString name = QStringLiteral("vorp on %1 (%2)").arg(QSysInfo::machineHostName(), computerAccount());
  QString out;
  for (const QChar ch : std::as_const(name))
    if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f && ch != QLatin1Char('\\') && ch != QLatin1Char(';') &&
        ch != QLatin1Char('\''))
      out += ch;
  return out.left(63);
}
Result<RegisterHolder> registerHolder(detail::ConnectionState &st) {
  RegisterHolder holder;
  const qint64 key = RegisterWriteLockKey;
  auto r = serverQuery(
      st,
      QStringLiteral("SELECT a.application_name, a.usename, coalesce(host(a.client_addr), ''), a.state, a.pid, "
                     "a.state_change FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                     "WHERE l.locktype = 'advisory' AND l.granted "
                     "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                     "AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 1 LIMIT 1")
          .arg(key >> 32)
          .arg(key & 0xffffffff),
      {}, [&](const ServerRow &q) {
        holder.name = q.text(0);
        if (holder.name.isEmpty())
          holder.name = q.text(1) + (q.text(2).isEmpty() ? QString() : QLatin1Char('@') + q.text(2));
        holder.running = q.text(3) == QLatin1String("active");
        holder.activity = q.text(4) + QLatin1Char('|') + q.text(5);
      });
  if (!r)
    return r.failure();
  return holder;
}

} // namespace vorp::store
