// The register on a PostgreSQL server, through Qt Sql's QPSQL driver: opening a connection,
// running statements with their values bound, and saying what went wrong in the program's words.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Waiting.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QThread>
#include <QThreadStorage>

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>
#include <QVarLengthArray>

#ifdef VORP_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace vorp::store {

namespace {
QAtomicInteger<quint64> s_serverCounter;

// What every session of the program sets once connected.
const QByteArray &sessionSetup() {
  // A change waits for another workstation's as long as one on the files waits for another program.
  // The server's notices (a table or trigger that is there already) are not the user's business:
  // they would reach the terminal of every command.
  static const QByteArray sql =
      "SET lock_timeout = " + QByteArray::number(BusyWaitMs) + "; SET client_min_messages = warning";
  return sql;
}

} // namespace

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

namespace {
// The server side of a connection; every function of this file is handed only server connections.
detail::ServerEngine &serverOf(const detail::ConnectionState &st) {
  return *static_cast<detail::ServerEngine *>(st.engine.get());
}
pg_conn *pgOf(const detail::ConnectionState &st) { return st.engine ? serverOf(st).pg : nullptr; }
} // namespace

#ifdef VORP_HAVE_LIBPQ

namespace {

QAtomicInteger<quint64> s_statementCounter;

// SQLSTATEs of a change that had to give way to another workstation's: nothing was changed, and
// the same step may well succeed a moment later.
bool isBusy(const QString &sqlState) {
  return sqlState == QLatin1String("55P03")     // lock_not_available: waited past lock_timeout
         || sqlState == QLatin1String("40001")  // serialization_failure
         || sqlState == QLatin1String("40P01"); // deadlock_detected
}

// What a command on a database without the register's tables is told: that there is no register
// there yet, and the two ways to make one. `why` is the server's message, naming the missing table.
QString noRegisterText(const detail::ConnectionState &st, const QString &why) {
  const qsizetype open = why.indexOf(QLatin1Char('"')), close = why.indexOf(QLatin1Char('"'), open + 1);
  const QString table = open >= 0 && close > open ? why.mid(open + 1, close - open - 1) : QString();
  const QString url = st.url.isEmpty() ? QStringLiteral("URL") : st.url;
  return QStringLiteral("the database %1 holds no register yet%2: make one with vorp-cli --server \"%3\" init, or "
                        "move a folder's register onto it with vorp-cli --dir FOLDER server-migrate \"%3\"")
      .arg(st.path, table.isEmpty() ? QString() : QStringLiteral(" (it has no table %1)").arg(table), url);
}

// What the server said of a statement that failed: its SQLSTATE and message, or libpq's own when
// no answer came.
Failure failureOf(const detail::ConnectionState &st, const PGresult *result) {
  const QString state = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
  if (isBusy(state))
    return Failure(QStringLiteral("another workstation is writing to the register on %1 and did not finish within %2 "
                                  "seconds; nothing was changed here, try again when it has finished")
                       .arg(st.path)
                       .arg(BusyWaitMs / 1000),
                   Failure::Kind::Busy);
  QString text = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)).trimmed() : QString();
  if (text.isEmpty())
    text = QString::fromUtf8(PQerrorMessage(pgOf(st))).trimmed();
  if (text.isEmpty())
    text = QStringLiteral("unknown database error");
  // A table of the register missing: the database was never made a register. Every command says
  // so, and how to make one, rather than the server's words.
  if (state == QLatin1String("42P01"))
    return Failure(noRegisterText(st, text));
  // The login's role may not do this: the server's words name what was refused.
  if (state == QLatin1String("42501"))
    return Failure(text, Failure::Kind::Refused);
  // A lost connection (the server restarted, the network gone) is said as such, naming the server.
  if (PQstatus(pgOf(st)) == CONNECTION_BAD || state.startsWith(QLatin1String("08")) ||
      state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
    return Failure(QStringLiteral("the connection to the server %1 failed: %2").arg(st.path, text));
  return Failure(text);
}

// The program's statements mark values with `?`; the server's with $1, $2, ... A `?` inside a
// quoted name or a text literal is left as it is.
QByteArray numbered(const QString &sql) {
  const QByteArray in = sql.toUtf8();
  QByteArray out;
  out.reserve(in.size() + 16);
  int n = 0;
  char quote = 0;
  for (const char ch : in) {
    if (quote) {
      if (ch == quote)
        quote = 0;
      out += ch;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
      out += ch;
    } else if (ch == '?') {
      out += '$';
      out += QByteArray::number(++n);
    } else {
      out += ch;
    }
  }
  return out;
}

struct ResultDeleter {
  void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

bool succeeded(const PGresult *r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

} // namespace

int ServerRow::count() const { return PQnfields(m_result); }
QString ServerRow::name(int column) const { return QString::fromUtf8(PQfname(m_result, column)); }
QString ServerRow::text(int column) const {
  if (PQgetisnull(m_result, m_row, column))
    return QString();
  return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}
qint64 ServerRow::number(int column) const { return QByteArray(PQgetvalue(m_result, m_row, column)).toLongLong(); }

namespace {

// Whether a failure may be the connection's rather than the statement's: the server's own errors
// carry a SQLSTATE, a connection that went away (or never came back) does not.
bool mayBeConnection(const detail::ConnectionState &st, const PGresult *result) {
  const QString state = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
  return PQstatus(pgOf(st)) == CONNECTION_BAD || state.isEmpty() || state.startsWith(QLatin1String("08")) ||
         state.startsWith(QLatin1String("57P"));
}

// Whether the connection still reaches the server. A transaction that failed refuses the probe
// with an error of its own, which the server sends: it is still there.
bool connectionAlive(const detail::ConnectionState &st) {
  if (PQstatus(pgOf(st)) != CONNECTION_OK)
    return false;
  ResultPtr probe(PQexec(pgOf(st), "SELECT 1"));
  return probe && (succeeded(probe.get()) || !mayBeConnection(st, probe.get()));
}

// Connects again after the connection was lost, with the same parameters (password included), on
// the same libpq connection the driver holds. Statements prepared on the old one are gone with it.
bool reconnect(detail::ConnectionState &st) {
  serverOf(st).statements.clear();
  PQreset(pgOf(st));
  if (PQstatus(pgOf(st)) != CONNECTION_OK)
    return false;
  ResultPtr setup(PQexec(pgOf(st), sessionSetup().constData()));
  return setup && succeeded(setup.get());
}

Failure lostFailure(const detail::ConnectionState &st, const QString &why) {
  return Failure(st.inTransaction
                     ? QStringLiteral("the connection to the server %1 was lost before the change was confirmed: %2")
                           .arg(st.path, why)
                     : QStringLiteral("the connection to the server %1 was lost and could not be made again: %2")
                           .arg(st.path, why),
                 Failure::Kind::ConnectionLost);
}

Result<int> runOnServer(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow, bool mayReconnect);

// A statement whose connection was lost is run once more on a new connection, unless it was part
// of a transaction: that transaction is gone with the connection, and the rest of it cannot be
// made on its own. Either way the failure then says the connection was lost.
Result<int> lostConnection(detail::ConnectionState &st, const PGresult *result, const QString &sql,
                           const QVariantList &binds, const std::function<void(const ServerRow &)> &perRow,
                           bool mayReconnect) {
  if (!mayBeConnection(st, result) || connectionAlive(st)) {
    Failure f = failureOf(st, result);
    // Outside a transaction the server still answers: say who holds the register, when someone does.
    if (f.busy() && !st.inTransaction)
      if (const auto holder = registerHolder(st); holder && !holder->name.isEmpty())
        return heldFailure(st, holder->name);
    return f;
  }
  QString why = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : QString();
  if (why.isEmpty())
    why = QString::fromUtf8(PQerrorMessage(pgOf(st))).trimmed();
  if (st.inTransaction || !mayReconnect)
    return lostFailure(st, why);
  if (!reconnect(st)) {
    const QString text = QString::fromUtf8(PQerrorMessage(pgOf(st))).trimmed();
    return lostFailure(st, text.isEmpty() ? why : text);
  }
  return runOnServer(st, sql, binds, perRow, false);
}

Result<int> runOnServer(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow, bool mayReconnect) {
  if (!pgOf(st))
    return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
  ResultPtr result;
  if (binds.isEmpty()) {
    // Statements without values (transactions, the schema, whole-table reads) go as they are: one
    // round trip, and some of them cannot be prepared at all.
    result.reset(PQexec(pgOf(st), sql.toUtf8().constData()));
  } else {
    auto it = serverOf(st).statements.constFind(sql);
    if (it == serverOf(st).statements.constEnd()) {
      const QByteArray name = "vorp_" + QByteArray::number(s_statementCounter.fetchAndAddRelaxed(1));
      ResultPtr prepared(PQprepare(pgOf(st), name.constData(), numbered(sql).constData(), 0, nullptr));
      if (!prepared || !succeeded(prepared.get()))
        return lostConnection(st, prepared.get(), sql, binds, perRow, mayReconnect);
      it = serverOf(st).statements.insert(sql, name);
    }
    // Every value goes as text; a null text as NULL, as on the files.
    QVarLengthArray<QByteArray, 16> texts(binds.size());
    QVarLengthArray<const char *, 16> values(binds.size());
    for (qsizetype i = 0; i < binds.size(); ++i) {
      const QVariant &v = binds[i];
      if (v.isNull()) {
        values[i] = nullptr;
        continue;
      }
      texts[i] = v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->toUtf8()
                                                  : v.toString().toUtf8();
      values[i] = texts[i].constData();
    }
    result.reset(PQexecPrepared(pgOf(st), it->constData(), int(binds.size()), values.constData(), nullptr, nullptr, 0));
  }
  if (!result || !succeeded(result.get()))
    return lostConnection(st, result.get(), sql, binds, perRow, mayReconnect);
  const int changed = QByteArray(PQcmdTuples(result.get())).toInt();
  if (perRow) {
    const int rows = PQntuples(result.get());
    for (int i = 0; i < rows; ++i)
      perRow(ServerRow(result.get(), i));
  }
  return std::max(0, changed);
}

} // namespace

Result<int> serverQuery(detail::ConnectionState &st, const QString &sql, const QVariantList &binds,
                        const std::function<void(const ServerRow &)> &perRow) {
  return runOnServer(st, sql, binds, perRow, true);
}

// The failure of a COPY: the server's answer when it gave one, libpq's own otherwise.
Failure copyFailure(detail::ConnectionState &st, const PGresult *result) {
  if (result && !mayBeConnection(st, result))
    return failureOf(st, result);
  return lostFailure(st, QString::fromUtf8(PQerrorMessage(pgOf(st))).trimmed());
}

// Once a COPY's data has gone either way, the server's answers: the first failure among them, if any.
Status copyOutcome(detail::ConnectionState &st) {
  Status out = Status::success();
  while (PGresult *r = PQgetResult(pgOf(st))) {
    ResultPtr result(r);
    if (out && !succeeded(r))
      out = copyFailure(st, r);
  }
  return out;
}

ServerCopy::ServerCopy(detail::ConnectionState &st, const QString &table, const QStringList &fields) : m_st(st) {
  if (!pgOf(st)) {
    m_begun = Status::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
    return;
  }
  QStringList cols;
  for (const QString &f : fields)
    cols << quotedIdentifier(f);
  const QString sql = QStringLiteral("COPY ") + quotedIdentifier(table) + QStringLiteral(" (") +
                      cols.join(QLatin1Char(',')) + QStringLiteral(") FROM STDIN");
  ResultPtr r(PQexec(pgOf(st), sql.toUtf8().constData()));
  if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN) {
    m_begun = copyFailure(st, r.get());
    return;
  }
  m_open = true;
}

ServerCopy::~ServerCopy() {
  if (!m_open)
    return;
  // Unfinished: the server is told to throw away what it was sent, and its answer read.
  PQputCopyEnd(pgOf(m_st), "the copy was abandoned");
  while (PGresult *r = PQgetResult(pgOf(m_st)))
    PQclear(r);
}

Status ServerCopy::add(QByteArrayView lines) {
  if (!m_open)
    return m_begun.ok() ? Status::failure(QStringLiteral("the copy was ended already")) : m_begun;
  if (!lines.isEmpty() && PQputCopyData(pgOf(m_st), lines.data(), int(lines.size())) != 1)
    return copyFailure(m_st, nullptr);
  return Status::success();
}

Status ServerCopy::finish() {
  if (!m_open)
    return m_begun.ok() ? Status::failure(QStringLiteral("the copy was ended already")) : m_begun;
  m_open = false;
  if (PQputCopyEnd(pgOf(m_st), nullptr) != 1) {
    const Failure f = copyFailure(m_st, nullptr);
    while (PGresult *r = PQgetResult(pgOf(m_st)))
      PQclear(r);
    return f;
  }
  return copyOutcome(m_st);
}

Status serverCopyOut(detail::ConnectionState &st, const QString &select,
                     const std::function<bool(QByteArrayView line)> &perLine) {
  if (!pgOf(st))
    return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
  ResultPtr r(
      PQexec(pgOf(st), (QStringLiteral("COPY (") + select + QStringLiteral(") TO STDOUT")).toUtf8().constData()));
  if (!r || PQresultStatus(r.get()) != PGRES_COPY_OUT)
    return copyFailure(st, r.get());
  bool wanted = true;
  for (;;) {
    char *data = nullptr;
    const int n = PQgetCopyData(pgOf(st), &data, 0);
    if (n < 0)
      break;
    // Once the caller has stopped, the rest is read and let go: the connection is usable only after.
    if (wanted)
      wanted = perLine(QByteArrayView(data, n > 0 && data[n - 1] == '\n' ? n - 1 : n));
    PQfreemem(data);
  }
  return copyOutcome(st);
}

#else
// A build without PostgreSQL's client library (the Windows build, until it has one) reaches no
// server; openServerState says so before anything else is tried.
int ServerRow::count() const { return 0; }
QString ServerRow::name(int) const { return {}; }
QString ServerRow::text(int) const { return {}; }
qint64 ServerRow::number(int) const { return 0; }
Result<int> serverQuery(detail::ConnectionState &st, const QString &, const QVariantList &,
                        const std::function<void(const ServerRow &)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
ServerCopy::ServerCopy(detail::ConnectionState &st, const QString &, const QStringList &) : m_st(st) {
  m_begun = Status::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
ServerCopy::~ServerCopy() = default;
Status ServerCopy::add(QByteArrayView) { return m_begun; }
Status ServerCopy::finish() { return m_begun; }
Status serverCopyOut(detail::ConnectionState &st, const QString &, const std::function<bool(QByteArrayView)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
#endif

void appendCopyValue(QByteArray &line, const char *utf8, qsizetype size, bool null) {
  if (null) {
    line += "\\N";
    return;
  }
  qsizetype from = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char ch = utf8[i];
    char escaped = 0;
    switch (ch) {
    case '\\':
      escaped = '\\';
      break;
    case '\b':
      escaped = 'b';
      break;
    case '\f':
      escaped = 'f';
      break;
    case '\n':
      escaped = 'n';
      break;
    case '\r':
      escaped = 'r';
      break;
    case '\t':
      escaped = 't';
      break;
    case '\v':
      escaped = 'v';
      break;
    default:
      continue;
    }
    line.append(utf8 + from, i - from);
    line += '\\';
    line += escaped;
    from = i + 1;
  }
  line.append(utf8 + from, size - from);
}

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

Result<QByteArray> serverPasswordVerifier(detail::ConnectionState &st, const QString &login, const QString &password) {
#ifdef VORP_HAVE_LIBPQ
  // Made by libpq as the server wants it (SCRAM, salted): the clear password never leaves here.
  char *made =
      PQencryptPasswordConn(pgOf(st), password.toUtf8().constData(), login.toUtf8().constData(), "scram-sha-256");
  if (!made)
    return Result<QByteArray>::failure(QStringLiteral("cannot make the password's verifier: %1")
                                           .arg(QString::fromUtf8(PQerrorMessage(pgOf(st))).trimmed()));
  QByteArray out(made);
  PQfreemem(made);
  return out;
#else
  Q_UNUSED(login)
  Q_UNUSED(password)
  return Result<QByteArray>::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
#endif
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

Result<std::unique_ptr<detail::ConnectionState>> openServerState(const QString &url) {
  using R = Result<std::unique_ptr<detail::ConnectionState>>;
  auto address = parseServerUrl(url);
  if (!address)
    return address.failure();
  const ServerAddress &a = *address;
#ifndef VORP_HAVE_LIBPQ
  return R::failure(QStringLiteral("cannot reach the register on %1: this build of the program has no PostgreSQL "
                                   "client library")
                        .arg(a.display()));
#endif
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
    return R::failure(QStringLiteral("cannot reach the register on %1: Qt's PostgreSQL driver is not installed "
                                     "(Debian: libqt6sql6-psql)")
                          .arg(a.display()));
  auto state = std::make_unique<detail::ConnectionState>();
  state->name = QStringLiteral("vorp-server-%1").arg(s_serverCounter.fetchAndAddRelaxed(1));
  state->path = a.display();
  state->url = url;
  auto engine = std::make_unique<detail::ServerEngine>(*state);
  detail::ServerEngine &server = *engine;
  state->engine = std::move(engine);
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), state->name);
    if (!a.host.isEmpty())
      d.setHostName(a.host);
    d.setPort(a.port);
    d.setDatabaseName(a.database);
    d.setUserName(a.user);
    // The password: libpq's own sources (PGPASSWORD, .pgpass) first, then ours (ServerLogin.h).
    QStringList options{QStringLiteral("sslmode=") + a.sslmode, QStringLiteral("connect_timeout=10"),
                        QStringLiteral("application_name='") + workstationName() + QLatin1Char('\''),
                        // A network that went away without a word is noticed within half a minute.
                        QStringLiteral("keepalives_idle=10"), QStringLiteral("keepalives_interval=5"),
                        QStringLiteral("keepalives_count=3"), QStringLiteral("tcp_user_timeout=30000")};
    if (!a.sslrootcert.isEmpty()) {
      QString quotedPath = a.sslrootcert;
      quotedPath.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
      options << QStringLiteral("sslrootcert='") + quotedPath + QLatin1Char('\'');
    }
    d.setConnectOptions(options.join(QLatin1Char(';')));
    if (!detail::openWithLogin(d, a)) {
      QString why = d.lastError().databaseText().trimmed();
      if (why.isEmpty())
        why = d.lastError().text().trimmed();
      return R::failure(QStringLiteral("cannot reach the register on %1: %2").arg(a.display(), why));
    }
    // The statements run on the driver's own libpq connection.
    const QVariant handle = d.driver()->handle();
    // (Qt names the type after the typedef or after the struct, depending on how it registered it.)
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
      server.pg = *static_cast<pg_conn *const *>(handle.constData());
    if (!server.pg)
      return R::failure(
          QStringLiteral("cannot use the register on %1: Qt's PostgreSQL driver gave no connection").arg(a.display()));
  }
  if (auto r = serverQuery(*state, QString::fromLatin1(sessionSetup()), {}); !r)
    return R::failure(QStringLiteral("cannot use the register on %1: %2").arg(a.display(), r.error()));
  // Persian text needs a database that stores Unicode; any other would mangle names on the way in.
  QString encoding;
  auto enc = serverQuery(*state, QStringLiteral("SHOW server_encoding"), {},
                         [&](const ServerRow &q) { encoding = q.text(0); });
  if (!enc)
    return R::failure(QStringLiteral("cannot use the register on %1: %2").arg(a.display(), enc.error()));
  if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
    return R::failure(QStringLiteral("the database %1 stores text as %2, which cannot hold Persian names; create it "
                                     "with ENCODING 'UTF8'")
                          .arg(a.display(), encoding));
  return R(std::move(state));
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

#ifdef VORP_HAVE_LIBPQ
namespace {
// A row of a fetched batch decoded at once into one text kept from row to row, so that reading a
// long register allocates nothing per value.
class FetchedRow final : public StreamRow {
public:
  explicit FetchedRow(int columns) : m_from(columns + 1) {}
  QStringView value(int i) const override { return QStringView(m_text).mid(m_from[i], m_from[i + 1] - m_from[i]); }
  void read(const PGresult *r, int row) {
    const int columns = static_cast<int>(m_from.size()) - 1;
    qsizetype total = 0;
    for (int i = 0; i < columns; ++i)
      total += PQgetlength(r, row, i); // UTF-16 never needs more units than UTF-8 has bytes
    m_text.resize(total);
    QChar *out = m_text.data();
    for (int i = 0; i < columns; ++i) {
      m_from[i] = out - m_text.constData();
      if (PQgetisnull(r, row, i))
        continue;
      const auto *p = reinterpret_cast<const unsigned char *>(PQgetvalue(r, row, i));
      const int n = PQgetlength(r, row, i);
      int k = 0;
      // Most values are a digit or a few: widen plain ASCII here, decode the rest.
      while (k < n && p[k] < 0x80)
        *out++ = QChar(p[k++]);
      if (k < n)
        out = m_decode.appendToBuffer(out, QByteArrayView(p + k, n - k));
    }
    m_from[columns] = out - m_text.constData();
  }

private:
  QString m_text;
  QList<qsizetype> m_from;
  QStringDecoder m_decode{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

QAtomicInteger<quint64> s_cursorCounter;
} // namespace

Status ServerEngine::stream(const QString &sql, int columns, const std::function<void(const StreamRow &)> &perRow) {
  // Through a cursor, a few thousand rows at a time, so that the register is never held whole and
  // `perRow` may ask the connection for more between rows; within one read-only snapshot (the
  // caller's transaction when one is open), so that the whole read sees one state of the register.
  const ServerSnapshot snapshot(state);
  if (!snapshot.begun())
    return snapshot.begun();
  const QString cursor = QStringLiteral("vorp_rows_%1").arg(s_cursorCounter.fetchAndAddRelaxed(1));
  if (auto s = run(QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql, {}); !s)
    return s.status();
  const QByteArray fetch = (QStringLiteral("FETCH FORWARD 2000 FROM ") + cursor).toUtf8();
  FetchedRow row(columns);
  for (;;) {
    ResultPtr batch(PQexec(pg, fetch.constData()));
    if (!batch || !succeeded(batch.get()))
      return lostConnection(state, batch.get(), QString::fromUtf8(fetch), {}, {}, false).status();
    const int rows = PQntuples(batch.get());
    if (rows == 0)
      break;
    if (PQnfields(batch.get()) != columns)
      return Status::failure(QStringLiteral("the server %1 sent rows that do not hold the %2 values asked for")
                                 .arg(state.path)
                                 .arg(columns));
    for (int i = 0; i < rows; ++i) {
      row.read(batch.get(), i);
      perRow(row);
    }
  }
  return run(QStringLiteral("CLOSE ") + cursor, {}).status();
}
#else
Status ServerEngine::stream(const QString &, int, const std::function<void(const StreamRow &)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(state.path));
}
#endif

} // namespace detail

} // namespace vorp::store
