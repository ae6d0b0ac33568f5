#pragma once
// Inside the store only: the engine behind a Connection. Nothing outside src/store/ includes this;
// the rest of the program reads and writes through the operations of store/Database.h and the
// other store headers, which are named for the program's data.

#include "store/Database.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vorp::store {

namespace detail {

// A prepared statement kept for the life of its connection: the statements of a long table's
// fields take longer to prepare than to run.
struct CachedStatement {
  sqlite3_stmt *stmt = nullptr;
  bool inUse = false;
  QStringList names; // the result's column names, read once
};

struct ConnectionState {
  QString name; // the Qt connection that owns the file handle
  QString path;
  sqlite3 *handle = nullptr;
  bool inTransaction = false;
  QHash<QString, std::shared_ptr<CachedStatement>> statements;
  ~ConnectionState();
};

} // namespace detail

detail::ConnectionState &detail_state(Connection &c);

// The Qt connection, for store code that uses Qt Sql directly.
QSqlDatabase sqlDatabase(Connection &c);
// The SQLite connection the Qt connection holds.
sqlite3 *sqliteHandle(Connection &c);

// Runs one statement with its values bound and gives back the failure, if any, naming the file.
Status execute(Connection &c, const QString &sql, const QVariantList &binds = {});
// Whether the file holds a table of this name.
Result<bool> tableExists(Connection &c, const QString &table);

// A change that joins the transaction open on the connection, or is one of its own when none is.
class ChangeScope {
public:
  explicit ChangeScope(Connection &c) {
    if (!detail_state(c).inTransaction)
      m_own.emplace(c);
  }
  Status begun() const { return m_own ? m_own->begun() : Status::success(); }
  Status commit() { return m_own ? m_own->commit() : Status::success(); }

private:
  std::optional<Transaction> m_own;
};

} // namespace vorp::store
