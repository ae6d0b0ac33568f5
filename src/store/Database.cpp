#include "store/Database.h"
#include "store/Engine.h"
#include "store/RegisterAddress.h"
#include "store/RowStatements.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <algorithm>
#include <optional>

namespace vorp::store {

using namespace rows;

namespace detail {
ConnectionState::~ConnectionState() {
  // Views gathered for the trail go in before the file is closed; one that cannot be written now
  // (the file gone read-only, held past the wait) is said where the program's messages go.
  if (!gatheredViews.isEmpty() && engine)
    if (Status s = writeGatheredViews(*this); !s)
      qWarning("%s: %lld views could not be written to the audit trail: %s", qPrintable(path),
               qint64(gatheredViews.size()), qPrintable(s.error()));
  // The engine's statements go before the file or the server's connection is closed: a statement
  // left behind would keep a file open.
  engine.reset();
  {
    QSqlDatabase d = QSqlDatabase::database(name, false);
    if (d.isOpen())
      d.close();
  }
  QSqlDatabase::removeDatabase(name);
}
} // namespace detail

detail::ConnectionState &detail_state(Connection &c) { return *c.m_state; }

QSqlDatabase sqlDatabase(Connection &c) { return QSqlDatabase::database(detail_state(c).name, false); }

Status execute(Connection &c, const QString &sql, const QVariantList &binds) { return exec(c, sql, binds).status(); }

Result<bool> tableExists(Connection &c, const QString &table) { return engineOf(c).tableExists(table); }

Result<QList<QStringList>> queryRows(Connection &c, const QString &sql, const QVariantList &binds) {
  QList<QStringList> rows;
  auto r = engineOf(c).run(sql, binds, [&](const detail::EngineRow &row) {
    QStringList values;
    values.reserve(row.count());
    for (int i = 0; i < row.count(); ++i)
      values << row.text(i);
    rows.append(std::move(values));
  });
  if (!r)
    return r.failure();
  return rows;
}

Connection::Connection(std::unique_ptr<detail::ConnectionState> state) : m_state(std::move(state)) {}

Connection::~Connection() = default;

QString Connection::path() const { return m_state->path; }

Result<std::unique_ptr<Connection>> Connection::openFile(const QString &path) {
  using R = Result<std::unique_ptr<Connection>>;
  if (!QFileInfo(path).isFile())
    return R::failure(QStringLiteral("the data file %1 does not exist").arg(path));
  auto state = detail::openFileState(path);
  if (!state)
    return state.failure();
  return R(std::unique_ptr<Connection>(new Connection(std::move(state.value()))));
}

Result<std::unique_ptr<Connection>> Connection::open(const ProgramDir &dir, const QString &file) {
  if (!RegisterAddress::onServer(dir))
    return openFile(dir.file(file));
  // The three files' tables live in the one database of the server.
  using R = Result<std::unique_ptr<Connection>>;
  if (file != QLatin1String(schema::file::Subjects) && file != QLatin1String(schema::file::Settings) &&
      file != QLatin1String(schema::file::Norms))
    return R::failure(QStringLiteral("the data file %1 is not part of a register on a server").arg(file));
  auto state = openServerState(RegisterAddress::serverUrl(dir));
  if (!state)
    return state.failure();
  return R(std::unique_ptr<Connection>(new Connection(std::move(state.value()))));
}

Transaction::Transaction(Connection &c) : m_conn(c) {
  detail::ConnectionState &st = detail_state(c);
  if (st.inTransaction) {
    m_begun = Status::failure(QStringLiteral("a change is already under way on this connection"));
    return;
  }
  m_begun = engineOf(c).begin();
  if (m_begun) {
    st.inTransaction = true;
    // Views gathered on the connection go in first, with this change: the trail keeps the order
    // things happened in. (One the trail refuses stays gathered; the change itself then says why.)
    (void)writeGatheredViews(st);
  }
}

Transaction::~Transaction() {
  if (!m_done && m_begun.ok()) {
    engineOf(m_conn).rollback();
    detail_state(m_conn).inTransaction = false;
  }
}

Status Transaction::commit() {
  if (!m_begun.ok())
    return m_begun;
  if (m_done)
    return Status::failure(QStringLiteral("the change was ended already"));
  m_done = true;
  const Status committed = engineOf(m_conn).commit();
  if (!committed)
    engineOf(m_conn).rollback();
  detail_state(m_conn).inTransaction = false;
  return committed;
}

} // namespace vorp::store
