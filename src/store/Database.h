#pragma once
// Connections to the three data files and the table operations every window uses.
// Values are always text (NULL reads as the empty text); every statement binds its values, and
// table and field names are only ever taken from the schema header, never from user input.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;

namespace vorp::store {

using Row = QHash<QString, QString>;

// How long a connection to a server waits for another workstation's change before giving up
// with a Busy failure. A data file is waited for while its holder works (store/Waiting.h).
inline constexpr int BusyWaitMs = 5000;

namespace detail {
struct ConnectionState;
}

// One open connection to one data file; closed when destroyed. Everything that reads or writes
// goes through the operations below; the connection itself says nothing about the engine.
class Connection {
public:
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  // Opens an existing file (never creates one).
  static Result<std::unique_ptr<Connection>> openFile(const QString &path);
  // Opens `file` (a schema::file name) in the program directory.
  static Result<std::unique_ptr<Connection>> open(const ProgramDir &dir, const QString &file);

  QString path() const;

private:
  explicit Connection(std::unique_ptr<detail::ConnectionState> state);
  std::unique_ptr<detail::ConnectionState> m_state;
  friend detail::ConnectionState &detail_state(Connection &c);
};

// All of a change or none of it. Rolls back when destroyed without commit(). The write lock is
// taken at the start, waiting for another program that holds it, so a change never fails half-way
// because someone else began writing in the meantime.
class Transaction {
public:
  explicit Transaction(Connection &c);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  Status begun() const { return m_begun; }
  Status commit();

private:
  Connection &m_conn;
  Status m_begun = Status::success();
  bool m_done = false;
};

// Every row of a table in insertion order.
Result<QList<Row>> selectAll(Connection &c, const QString &table);
// Rows whose code equals `code` exactly (text comparison), in insertion order.
Result<QList<Row>> selectByCode(Connection &c, const QString &table, const QString &code);
Result<std::optional<Row>> firstByCode(Connection &c, const QString &table, const QString &code);
Result<bool> codeExists(Connection &c, const QString &table, const QString &code);
// The codes among `codes` that some row of the table holds (one indexed query per few hundred codes).
Result<QSet<QString>> presentCodes(Connection &c, const QString &table, const QStringList &codes);
// For each code asked for, the named fields of the first row (insertion order) whose code equals
// it, or nothing where no row has the code; all in one query. What a profile reads: two fields of
// one row per scale, out of tables of some sixty fields.
struct FieldsOfCode {
  QString code;
  QStringList fields;
};
Result<QList<std::optional<QStringList>>> firstFieldsByCode(Connection &c, const QString &table,
                                                            const QList<FieldsOfCode> &asked);
// Whether the table holds any row at all (as cheap on a long table as on a short one).
Result<bool> hasRows(Connection &c, const QString &table);
// The row last in insertion order.
Result<std::optional<Row>> lastRow(Connection &c, const QString &table);
Result<qint64> rowCount(Connection &c, const QString &table);
// The values of one field over all rows whose field `where` equals `value`; a cheap probe.
Result<QStringList> column(Connection &c, const QString &table, const QString &field);

// Adds a row with the given fields (others stay empty); returns the new ID where the table has one.
Result<qint64> insertRow(Connection &c, const QString &table, const Row &values);
// Changes fields of the row with this ID. Fails when no row has the ID.
Status updateById(Connection &c, const QString &table, qint64 id, const Row &values);
// Changes fields of every row whose code equals `code`; returns how many rows changed.
Result<int> updateByCode(Connection &c, const QString &table, const QString &code, const Row &values);
// Changes fields of the first row (insertion order) whose code equals `code`, in one step; false
// when no row has the code.
Result<bool> updateFirstByCode(Connection &c, const QString &table, const QString &code, const Row &values);
// A save checked against what this workstation read: the fields of `values` are written only where
// the stored values still equal `asRead` (a field another workstation set to the very value being
// written counts as unchanged), all in one transaction (the caller's when one is open). Otherwise
// nothing is written and `theirs` holds, for each field changed meanwhile, its stored value now.
struct CheckedUpdate {
  bool found = false; // a row had the ID / code
  Row theirs;         // empty when the values were written
  bool written() const { return found && theirs.isEmpty(); }
};
Result<CheckedUpdate> updateByIdIfUnchanged(Connection &c, const QString &table, qint64 id, const Row &asRead,
                                            const Row &values);
// The same for the first row (insertion order) whose code equals `code`.
Result<CheckedUpdate> updateFirstByCodeIfUnchanged(Connection &c, const QString &table, const QString &code,
                                                   const Row &asRead, const Row &values);
// Names the change under way on the connection (a restore, a norms import) for other workstations
// that find the register held by it; until the end of the current transaction. Nothing on files,
// whose own folder lock names its holder.
Status nameChange(Connection &c, const QString &what);
// Makes `rows` the table's only rows: within the transaction open on `c`, or in one of its own.
Status replaceRows(Connection &c, const QString &table, const QList<Row> &rows);
// Deletes every row whose code equals `code`; returns how many.
Result<int> deleteByCode(Connection &c, const QString &table, const QString &code);
// A page of rows in insertion order, for windows that show a long table a screenful at a time:
// the rows after the row `afterId` (0: from the start), at most `limit`, only those whose
// `whereField` equals `whereValue` exactly when a where-field is given. Each row comes as its ID
// and the values of `fields` in that order.
struct Page {
  QList<qint64> ids;
  QList<QStringList> values;
};
Result<Page> selectPage(Connection &c, const QString &table, const QStringList &fields, qint64 afterId, int limit,
                        const QString &whereField = QString(), const QString &whereValue = QString());
// The distinct non-empty values of a field in text order, those after `after` (all when it is
// null), at most `limit`.
Result<QStringList> distinctValues(Connection &c, const QString &table, const QString &field, const QString &after,
                                   int limit);
// The row with this ID, or nothing.
Result<std::optional<Row>> rowById(Connection &c, const QString &table, qint64 id);
// Deletes the row with this ID. Fails when no row has the ID.
Status deleteById(Connection &c, const QString &table, qint64 id);

// Every subject of the register in insertion order, each with its answers (the first Answer row of
// its code), handed to `fn` one at a time so that no register is ever held whole. The views of a
// subject are valid only during its call. A subject without an Answer row gets empty answers.
class SubjectView {
public:
  virtual ~SubjectView() = default;
  // The value of subjectFields[i] / answerFields[i] as given to forEachSubject.
  virtual QStringView subject(int i) const = 0;
  virtual QStringView answer(int i) const = 0;
};
Status forEachSubject(Connection &c, const QStringList &subjectFields, const QStringList &answerFields,
                      const std::function<void(const SubjectView &)> &fn);

// The ID of a row read by this layer.
qint64 rowId(const Row &r);

} // namespace vorp::store
