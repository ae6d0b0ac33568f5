#pragma once
// Inside the store only (the build keeps it from every other library): what a Connection holds,
// and the server's own tools (its COPY, its write lock's holder) for the store code that moves a
// register onto a server. The rest of the program reads and writes through the operations of
// store/Database.h and the other store headers, which are named for the program's data.

#include "store/Audit.h"
#include "store/Database.h"
#include "store/Engine.h"
#include "store/Staff.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct pg_result;

namespace vorp::store {

namespace detail {

struct ConnectionState {
  QString name; // the Qt connection that owns the file handle or the server's connection
  QString path; // the file, or the server as display() names it
  QString url;  // on a server: the URL it was opened with (never holds a password), for advice
  bool inTransaction = false;
  // What runs the statements: chosen when the connection opens, gone before the Qt connection is.
  std::unique_ptr<Engine> engine;
  // The register's search table (SubjectSearch.cpp): whether it is there, and whether this
  // connection has compared it with the subjects since it opened; unknown until first asked.
  std::optional<bool> searchTable;
  bool searchTableChecked = false;
  // Whether the register has its audit trail's functions (Audit.cpp), and its function that reads a
  // view and records it (Views.cpp), each asked once per connection.
  std::optional<bool> auditTrail;
  std::optional<bool> viewFunction;
  // Tables kept in memory while the engine's change counter stays the same: the norm tables, read
  // for every profile and changed only by a norms import or a restore.
  struct HeldTable {
    QString counter;
    QHash<QString, QHash<QString, QString>> firstByCode;
  };
  QHash<QString, HeldTable> held;
  // A folder's views of a child's scores gathered for its trail (Audit.cpp): written together
  // within about a second, when the connection closes, or when asked, rather than each with a
  // transaction and a flush of the disk of its own.
  struct GatheredView {
    QString at, action, code;
  };
  QList<GatheredView> gatheredViews;
  qint64 gatheredSince = 0;            // when the oldest was gathered, ms since the epoch
  std::unique_ptr<QObject> viewWriter; // the owner of the timer that writes them
  ~ConnectionState();
};

// Writes the views gathered on a folder's connection into its trail now (nothing to do on a
// server, or with none gathered); those not written stay gathered.
Status writeGatheredViews(ConnectionState &st);

// The engine behind a connection.
inline Engine &engine(ConnectionState &st) { return *st.engine; }
// The SQLite engine of a data file, or null on a server: for what only a file has (its rows read
// as stored, for a move onto a server).
class SqliteEngine;
SqliteEngine *sqliteEngine(ConnectionState &st);
// A connection to a data file that exists, on the SQLite engine.
Result<std::unique_ptr<ConnectionState>> openFileState(const QString &path);

} // namespace detail

detail::ConnectionState &detail_state(Connection &c);
// True for a register in a folder's files, false on a server: for what only a server keeps
// (staff logins, the server-written audit trail).
inline bool onFolder(Connection &c) { return detail::sqliteEngine(detail_state(c)) != nullptr; }

// The Qt connection, for store code that uses Qt Sql directly.
QSqlDatabase sqlDatabase(Connection &c);

// A server table has no rowid: a table without an ID keeps its insertion order in this column of
// its own, which no field of the schema is named like and which reads never return.
inline constexpr auto ServerRowOrder = "vorp_row";

// The advisory locks of a register on a server: the one every change takes ("VORW"), and the one
// that makes its schema ("VORP").
inline constexpr qint64 RegisterWriteLockKey = 0x564f5257;
inline constexpr qint64 SchemaLockKey = 0x564f5250;

// A table or field name as a statement spells it, whatever it holds.
inline QString quotedIdentifier(const QString &identifier) {
  QString s = identifier;
  s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// A text as a statement spells it, for the statements that make the register's own functions and
// triggers (never for what a user typed, which is always bound).
inline QString quotedLiteral(const QString &text) {
  QString s = text;
  s.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// One row of a server's answer, every value as the text the server sent (a null QString for NULL).
class ServerRow final : public detail::EngineRow {
public:
  ServerRow(const pg_result *result, int row) : m_result(result), m_row(row) {}
  int count() const override;
  QString name(int column) const override;
  QString text(int column) const override;
  qint64 number(int column) const override;

private:
  const pg_result *m_result;
  int m_row;
};
// The server side: Qt's QPSQL driver opens the connection; statements run on its libpq connection
// through the extended protocol, every value sent as a parameter of a statement prepared once (the
// driver would write the values into the text of an EXECUTE instead, which costs the server a parse
// per call). `?` marks a value, as on the files. Rows are read whole before `perRow` sees them, so
// it may run other statements on the connection; gives back how many rows the statement changed.
Result<int> serverQuery(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow = {});
// Rows written into a server table through COPY FROM STDIN, in PostgreSQL's text format, as the
// caller hands them over (a batch of lines at a time). Nothing is written unless finish()
// succeeds; a copy left unfinished is abandoned. While it is open, the connection runs nothing else.
class ServerCopy {
public:
  ServerCopy(detail::ConnectionState &st, const QString &table, const QStringList &fields);
  ~ServerCopy();
  ServerCopy(const ServerCopy &) = delete;
  ServerCopy &operator=(const ServerCopy &) = delete;
  Status begun() const { return m_begun; }
  // Whole lines, each ended by a newline, their values in the order of the fields as a COPY line
  // spells them (appendCopyValue).
  Status add(QByteArrayView lines);
  Status finish();

private:
  detail::ConnectionState &m_st;
  Status m_begun = Status::success();
  bool m_open = false;
};
// A value as a line of COPY's text format spells it: \N for NULL, else its UTF-8 text with the
// backslash and the control characters that separate values and rows escaped, as the server
// itself escapes them when it writes a line. The text must not hold a NUL, which no server text can.
void appendCopyValue(QByteArray &line, const char *utf8, qsizetype size, bool null);
// Reads the rows of `select` (a whole query) through COPY TO STDOUT, one line at a time in the same
// text format, handing each to `perLine` (which may stop the reading by returning false).
Status serverCopyOut(detail::ConnectionState &st, const QString &select,
                     const std::function<bool(QByteArrayView line)> &perLine);

// Who holds the register's write lock on the server now: the workstation's session name (empty
// when nobody does), whether it runs a statement now, and what changes each time it starts or ends
// one (its process and the time its state last changed).
struct RegisterHolder {
  QString name;
  bool running = false;
  QString activity;
};
Result<RegisterHolder> registerHolder(detail::ConnectionState &st);
// The Busy failure of a register that `holder` holds.
Failure heldFailure(const detail::ConnectionState &st, const QString &holder);
// A login's password as the server keeps it (its SCRAM verifier), made on this computer.
Result<QByteArray> serverPasswordVerifier(detail::ConnectionState &st, const QString &login, const QString &password);
// The name this workstation's sessions give themselves on the server.
QString workstationName();
// A connection to the register on the server a URL names, checked to be usable.
Result<std::unique_ptr<detail::ConnectionState>> openServerState(const QString &url);

// Runs one statement with its values bound and gives back the failure, if any, naming the file.
Status execute(Connection &c, const QString &sql, const QVariantList &binds = {});
// Whether the file holds a table of this name.
Result<bool> tableExists(Connection &c, const QString &table);
// Runs a statement that returns rows, each row as its values in column order (NULL as a null text).
Result<QList<QStringList>> queryRows(Connection &c, const QString &sql, const QVariantList &binds);

// One consistent state of a register on a server to read from, for as long as the object lives: a
// read-only snapshot, or the transaction already open on the connection. Other workstations go on
// working meanwhile.
class ServerSnapshot {
public:
  explicit ServerSnapshot(Connection &c) : ServerSnapshot(detail_state(c)) {}
  explicit ServerSnapshot(detail::ConnectionState &st);
  ~ServerSnapshot();
  ServerSnapshot(const ServerSnapshot &) = delete;
  ServerSnapshot &operator=(const ServerSnapshot &) = delete;
  Status begun() const { return m_begun; }

private:
  detail::ConnectionState &m_st;
  Status m_begun = Status::success();
  bool m_own = false;
};

// A table of a file read a row at a time in insertion order, every field of the schema in the
// schema's order (a file from an older tool may spell them in another case, or lack one: it reads
// as NULL), each value as the UTF-8 text every read of the store gives. One statement for the whole
// table, so that no table is ever held whole.
class FileTableReader {
public:
  FileTableReader(Connection &c, const QString &table);
  ~FileTableReader();
  FileTableReader(const FileTableReader &) = delete;
  FileTableReader &operator=(const FileTableReader &) = delete;
  Status begun() const { return m_begun; }
  // The next row: true with one, false at the end, or the failure of the read.
  Result<bool> next();
  // Field i of the current row (schema order); null for NULL.
  bool isNull(int i) const;
  QByteArrayView value(int i) const;

private:
  struct State;
  std::unique_ptr<State> m_state;
  Status m_begun = Status::success();
};

// The subjects' search table (SubjectSearch.cpp), kept in step by every change of IDE: whether the
// register has one (asked once per connection); the search rows of the subjects `where` (a
// condition on IDE's own fields) selects read again from them; the same rows removed, before the
// subjects are deleted.
Result<bool> hasSubjectSearch(Connection &c);
Status resyncSubjectSearch(Connection &c, const QString &where, const QVariantList &binds);
Status dropSubjectSearch(Connection &c, const QString &where, const QVariantList &binds);

// The subjects' search table made (empty) where the register has none yet, for a setup that
// grants on it; the next search fills it.
Status ensureSubjectSearchTable(Connection &c);

// The group of a register's staff in one role, named for the register's database so that two
// clinics' registers on one server share none.
QString staffGroup(const QString &database, StaffRole role);
// The staff groups, their grants, the audit trail and its triggers, made or brought up to date on
// the register's server when the session is its owner's (any other login's start leaves them).
Status ensureServerAccess(Connection &c);
// The subjects' particulars: every field of IDE but the stored scores and the interpretation.
QStringList subjectParticulars();
// The fields of a table's row an INSERT filled or an UPDATE changed, comma-separated in the
// schema's order, as one SQL expression over a trigger's NEW and OLD rows: one the engine evaluates
// much faster than any loop over the row. `fields` are those of the table's to name; `differs` is
// the engine's operator for "not the same value, NULL included"; the rows are named as given.
QString auditChangedFields(const QStringList &fields, bool insert, const QString &differs,
                           const QString &newRow = QStringLiteral("NEW"),
                           const QString &oldRow = QStringLiteral("OLD"));
// The folder register's audit trail (Audit.cpp): its table, head and triggers made in the subjects'
// file where it has none (under the write lock, in a change of its own or the caller's), and the
// connection armed to seal its entries.
Status ensureFolderTrail(Connection &c);
// Arms a connection to a file that keeps the trail: each entry its triggers write gets this
// computer's login and name and its hash in the chain, within the same statement.
Status armFolderTrail(detail::ConnectionState &st);
// The statement that appends one entry to a server's trail within an owner's function, over the
// function body's expressions for the action, the child's code and the fields (ServerAccess.cpp).
QString auditAppendStatement(const QString &action, const QString &code, const QString &fields);
// An action as the trail names it ("view of profile", "refused export", ...).
QString auditActionText(AuditedAction action, AuditOutcome outcome);
// The owner's function through which a view reads a child's record and records itself (Views.cpp),
// with the schema as @S@, for ensureServerAccess to run.
QStringList viewServerStatements();
// The first step of every trigger of the register's trail: a change of the record made in a
// transaction whose view let its commit go without waiting for the disk waits again (plpgsql).
QString viewCommitWaits();
// The key table and the function of the de-identified export on a server (Deidentified.cpp), with
// the schema as @S@, for ensureServerAccess to run.
QStringList deidentifiedServerStatements(Connection &c);
// The backup's, restore's and norms import's way on a server (ServerBulk.cpp): the marks that let a
// session make one, the owner's functions that make them, with the schema as @S@ and the groups'
// names as for ensureServerAccess; and those functions' signatures, for its grants.
QStringList bulkServerStatements();
QStringList bulkServerFunctions();

// Every row of a table in its insertion order, every field of the schema, as selectAll gives them, but
// read from `source`: an expression of the server's that gives the table's rows (a function of the
// owner's that reads them for a login that may not itself).
Result<QList<Row>> selectAllFrom(Connection &c, const QString &table, const QString &source);
// The function through which every login of the staff reads the trail's head for its workstation's
// anchor (AuditAnchor.cpp), for ensureServerAccess to run.
QStringList auditAnchorServerStatements();
// The owner's setup of the server's audit extension for reads past the program, where the server
// loads it (ReadAudit.cpp): run with the access, at each start of the owner's workstation.
Status ensureReadAudit(Connection &c);

// Writes rows as they are, IDs included (on either engine), and moves the table's ID counter past
// them so that the next row gets a new ID.
Status writeRowsWithIds(Connection &c, const QString &table, const QList<Row> &rows);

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
