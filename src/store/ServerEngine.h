#pragma once
// Inside the store only: the engine of a register on a PostgreSQL server, for the store's files that
// run its statements (ServerQuery.cpp), its COPY (ServerCopy.cpp) and its connections
// (ServerSessions.cpp). Those three are built with PostgreSQL's client library; a build without it
// takes ServerNone.cpp in their place, which reaches no server.

#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QHash>
#include <QSet>
#include <QThreadStorage>

struct pg_conn;

namespace vorp::store {

namespace detail {

class ServerEngine final : public Engine {
public:
  explicit ServerEngine(ConnectionState &st) : state(st) {}
  ~ServerEngine() override { statements.clear(); }

  Result<int> run(const QString &sql, const QVariantList &binds,
                  const std::function<void(const EngineRow &)> &perRow = {}) override {
    if (!perRow)
      return serverQuery(state, sql, binds);
    return serverQuery(state, sql, binds, [&](const ServerRow &row) { perRow(row); });
  }
  Result<qint64> insert(const QString &sql, const QVariantList &binds, const QString &idField) override {
    if (idField.isEmpty()) {
      if (auto n = run(sql, binds, {}); !n)
        return n.failure();
      return qint64(0);
    }
    qint64 id = 0;
    auto n = run(sql + QStringLiteral(" RETURNING ") + quotedIdentifier(idField), binds,
                 [&](const EngineRow &row) { id = row.number(0); });
    if (!n)
      return n.failure();
    return id;
  }
  Status stream(const QString &sql, int columns, const std::function<void(const StreamRow &)> &perRow) override;
  // One change of the register at a time, whichever workstation makes it, so that a check and the
  // write that follows it (is this code free? then register it) are never interleaved with another
  // workstation's. Readers are not held up; a writer waits while the one holding the register
  // works, and gives up when it shows no sign of work.
  Status begin() override;
  Status commit() override { return run(QStringLiteral("COMMIT"), {}).status(); }
  void rollback() override { run(QStringLiteral("ROLLBACK"), {}); }
  Status nameChange(const QString &what) override {
    // Local to the transaction: the name goes back to the workstation's own when the change ends.
    return run(QStringLiteral("SELECT set_config('application_name', left(current_setting('application_name') || "
                              "': ' || ?, 63), true)"),
               {what})
        .status();
  }
  Result<bool> tableExists(const QString &table) override {
    bool found = false;
    // From the catalogue, which every login reads: information_schema lists only the tables the
    // login has some privilege on, and a staff login's role may have none on some.
    auto r = run(QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND "
                                "relkind IN ('r', 'p') AND relname = ?"),
                 {table}, [&](const EngineRow &) { found = true; });
    if (!r)
      return r.failure();
    return found;
  }
  Result<QString> changeCounter(const QString &table) override;
  Status moveIdCounterPast(const QString &table, qint64 top) override {
    return run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
               {quotedIdentifier(table), QString::fromLatin1(schema::field::ID), top})
        .status();
  }

  // A server table has no rowid: a table without an ID keeps its insertion order in a column of its
  // own, which no field of the schema is named like and which reads never return.
  QString orderColumn() const override { return quotedIdentifier(QLatin1String(ServerRowOrder)); }
  QString allFields(const QString &table) const override {
    // A login whose role may not read some fields of the subjects (the front desk: their scores
    // and interpretation) reads them as empty: its windows show the rest, and the server still
    // refuses every statement that names them.
    const QSet<QString> hidden =
        table == QLatin1String(schema::table::Subject) ? unreadableFields(table) : QSet<QString>();
    QStringList cols;
    for (const QString &f : schema::fieldsOf(table))
      cols << (hidden.contains(f) ? QStringLiteral("NULL::text AS ") + quotedIdentifier(f) : quotedIdentifier(f));
    return cols.join(QLatin1Char(','));
  }
  // The fields of a table this session may not read, asked once per connection.
  QSet<QString> unreadableFields(const QString &table) const {
    if (auto known = unreadable.constFind(table); known != unreadable.constEnd())
      return *known;
    QSet<QString> out;
    auto r = serverQuery(state,
                         QStringLiteral("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = "
                                        "to_regclass(quote_ident(current_schema()) || '.' || quote_ident(?)) AND "
                                        "a.attnum > 0 AND NOT a.attisdropped AND NOT "
                                        "has_column_privilege(a.attrelid, a.attnum, 'SELECT')"),
                         {table}, [&](const ServerRow &row) { out.insert(row.text(0)); });
    if (r)
      unreadable.insert(table, out);
    return out;
  }
  // A server's names are exact where SQLite ignores case, so a field named in another case goes to
  // the server spelled as the schema spells it.
  QString field(const QString &table, const QString &name) const override {
    // A wide row names over a hundred fields per statement: each spelling is found once per thread.
    // (Qt's thread storage, not thread_local: MinGW's runtime frees a thread's thread_local memory
    // before it destroys the objects in it, and a worker thread then crashed as it ended.)
    static QThreadStorage<QHash<QString, QHash<QString, QString>>> spelled;
    QHash<QString, QString> &ofTable = spelled.localData()[table];
    auto it = ofTable.constFind(name);
    if (it != ofTable.constEnd())
      return *it;
    return *ofTable.insert(name, quotedIdentifier(schema::spelledField(table, name)));
  }
  // A server wants the padding of a union typed as the fields are, and every sub-select named.
  QString textNull() const override { return QStringLiteral("NULL::text"); }
  QString subqueryName(qsizetype k) const override { return QStringLiteral(" AS p%1").arg(k); }
  // Text compares and sorts by its bytes, as in the files (and codes stay exact text whatever the
  // database's locale), and IDs are never reused, as AUTOINCREMENT promises.
  QString textColumnType() const override { return QStringLiteral("text COLLATE \"C\""); }
  QString keyColumnType() const override { return QStringLiteral("bigint PRIMARY KEY"); }
  QString idColumnType() const override {
    return QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  }
  QString orderColumnDefinition() const override {
    return orderColumn() + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
  }
  QStringList countChangesOf(const QString &table) const override;
  QString subjectsWithFirstAnswer(const QString &select, const QString &subjects,
                                  const QString &answers) const override {
    // The first Answer row of each code as a join the server makes in one pass over each table (the
    // lowest ID of each code, then that row by its ID), whatever it knows of the tables: a correlated
    // lookup planned without statistics (a register just moved onto the server) may walk the answers
    // once per subject.
    const QString id = quotedIdentifier(schema::field::ID), code = quotedIdentifier(schema::field::Code);
    return select + QStringLiteral(" FROM ") + subjects + QStringLiteral(" s LEFT JOIN (SELECT ") + code +
           QStringLiteral(", min(") + id + QStringLiteral(") AS first FROM ") + answers + QStringLiteral(" GROUP BY ") +
           code + QStringLiteral(") m ON m.") + code + QStringLiteral(" = s.") + code + QStringLiteral(" LEFT JOIN ") +
           answers + QStringLiteral(" a ON a.") + id + QStringLiteral(" = m.first ORDER BY s.") + id;
  }

  ConnectionState &state;
  pg_conn *pg = nullptr; // the libpq connection the Qt connection holds
  // Statements prepared on the server, by their text: the name each was prepared under.
  QHash<QString, QByteArray> statements;
  // The tables whose changes the server counts, found once per connection.
  QHash<QString, bool> counted;
  // The fields of each table the session may not read, found once per connection.
  mutable QHash<QString, QSet<QString>> unreadable;
};

} // namespace detail

// The server side of a connection; every function given it is handed only server connections.
inline detail::ServerEngine &serverOf(const detail::ConnectionState &st) {
  return *static_cast<detail::ServerEngine *>(st.engine.get());
}
inline pg_conn *pgOf(const detail::ConnectionState &st) { return st.engine ? serverOf(st).pg : nullptr; }

} // namespace vorp::store
