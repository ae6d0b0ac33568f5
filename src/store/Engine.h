#pragma once
// Inside the store only: what a register's engine does for the operations above it. A connection
// holds one engine, chosen when it opens (a data file: SQLite; a clinic's server: PostgreSQL), and
// every store operation is written once against this interface. What tells the two apart (how a
// statement is run and its values bound, how a change takes the register's write lock, how a long
// read is streamed, how a table keeps its insertion order) lives in the two implementations.

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>

namespace vorp::store::detail {

// One row of an engine's answer, valid during the call it is handed to.
class EngineRow {
public:
  virtual ~EngineRow() = default;
  virtual int count() const = 0;
  virtual QString name(int column) const = 0;
  // The value as text, the way every field of the program is read (a null text for NULL).
  virtual QString text(int column) const = 0;
  virtual qint64 number(int column) const = 0;
};

// One row of a long read: each value a view into a buffer the engine reuses from row to row, so that
// reading a whole register allocates nothing per value. Valid during the call it is handed to.
class StreamRow {
public:
  virtual ~StreamRow() = default;
  virtual QStringView value(int column) const = 0;
};

class Engine {
public:
  virtual ~Engine() = default;

  // Runs one statement, `?` marking each value (bound, never spliced), and hands every row it gives
  // to `perRow`; gives back how many rows it changed. The rows of a statement may be read while
  // `perRow` runs other statements on the same connection.
  virtual Result<int> run(const QString &sql, const QVariantList &binds,
                          const std::function<void(const EngineRow &)> &perRow = {}) = 0;
  // Runs an INSERT into a table; gives back the new row's ID when the table has one (`idField`
  // names it), else 0.
  virtual Result<qint64> insert(const QString &sql, const QVariantList &binds, const QString &idField) = 0;
  // Reads the rows of a whole query a row at a time, all from one consistent state of the register
  // (the change open on the connection, when one is), holding no more than a few rows at once.
  // `perRow` runs no statement on the same connection: a server is still sending the rest.
  virtual Status stream(const QString &sql, int columns, const std::function<void(const StreamRow &)> &perRow) = 0;

  // A change: begun holding the register's write lock (waiting while its holder works), ended by
  // commit() or rollback().
  virtual Status begin() = 0;
  virtual Status commit() = 0;
  virtual void rollback() = 0;
  // Names the change under way for other workstations that find the register held by it.
  virtual Status nameChange(const QString &what) = 0;

  // Whether the register holds a table of this name.
  virtual Result<bool> tableExists(const QString &table) = 0;
  // A value that differs whenever any program may have changed the table since it was last asked
  // (this connection included), and stays the same while nobody has: what lets a connection keep a
  // table in memory and read it again only when it changed. Empty when the engine cannot tell for
  // this table: then nothing of it is kept.
  virtual Result<QString> changeCounter(const QString &table) = 0;
  // Moves a table's ID counter past `top` after rows were written with their IDs.
  virtual Status moveIdCounterPast(const QString &table, qint64 top) = 0;

  // How statements spell things on this engine.
  // The column that keeps the insertion order of a table without an ID.
  virtual QString orderColumn() const = 0;
  // Every field of a table, as a SELECT lists them.
  virtual QString allFields(const QString &table) const = 0;
  // A field of a table as a statement names it (the schema's spelling where the engine minds case).
  virtual QString field(const QString &table, const QString &name) const = 0;
  // A NULL that stands in a column of text, and the name a sub-select in FROM needs (if any).
  virtual QString textNull() const = 0;
  virtual QString subqueryName(qsizetype k) const = 0;
  // The types of a text column and of an integer key, for the tables the store makes itself; the
  // definition of a table's own ID (given out in order, never reused); the definition of the
  // column that keeps the order of a table without an ID (empty where the engine keeps it itself).
  virtual QString textColumnType() const = 0;
  virtual QString keyColumnType() const = 0;
  virtual QString idColumnType() const = 0;
  virtual QString orderColumnDefinition() const = 0;
  // The statements that make the engine count the changes of a table for changeCounter (none where
  // it counts them itself).
  virtual QStringList countChangesOf(const QString &table) const = 0;
  // The rows of `select` (which names the subjects `s` and the answers `a`) for every subject with its
  // first Answer row, in subject order, as the engine finds them quickest.
  virtual QString subjectsWithFirstAnswer(const QString &select, const QString &subjects,
                                          const QString &answers) const = 0;
};

} // namespace vorp::store::detail
