// A register in a folder: its data files through the SQLite C interface, on the connection Qt Sql
// opened. Statements are prepared once per connection and kept; long reads decode each row into one
// reused text.

#include "store/Audit.h"
#include "store/Database.h"
#include "store/Engine.h"
#include "store/FileWait.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"
#include "store/Waiting.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <sqlite3.h>

namespace vorp::store {
namespace detail {

namespace {
// The failure of the last call on the connection. Another program holding the file past the wait
// is said as such, since the cure (wait for it, then try again) is not the cure of a damaged file.
Failure failureOf(const QString &path, sqlite3 *handle, int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    const detail::BusyOutcome wait = detail::lastBusyOutcome();
    const QString file = QFileInfo(path).fileName();
    const QString holder = wait.holder.isEmpty() ? QStringLiteral("another program") : wait.holder;
    if (wait.cancelled)
      return Failure(
          QStringLiteral("the wait for %1, which holds %2, was cancelled; nothing was changed here").arg(holder, file),
          Failure::Kind::Busy, wait.holder);
    if (wait.stuck)
      return Failure(QStringLiteral("%1 holds %2 and has shown no sign of work for %3 seconds; nothing was changed "
                                    "here, try again when it has finished")
                         .arg(holder, file)
                         .arg(StuckAfterMs / 1000),
                     Failure::Kind::Busy, wait.holder);
    return Failure(QStringLiteral("another program is writing to %1; nothing was changed here, try again when it has "
                                  "finished")
                       .arg(file),
                   Failure::Kind::Busy);
  }
  QString text = handle ? QString::fromUtf8(sqlite3_errmsg(handle)).trimmed() : QString();
  if (text.isEmpty())
    text = QString::fromUtf8(sqlite3_errstr(rc));
  if (text.isEmpty())
    text = QStringLiteral("unknown database error");
  // A failure of the file or its disk names the file: "database or disk is full" alone does not say
  // which disk, when the command writes to another one too.
  if (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY)
    text = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), text);
  return Failure(text);
}

// A value as text, the way every field of the program is read: NULL is the empty text, and the
// numbers an older tool may have stored untyped are written as Qt writes them.
QString textAt(sqlite3_stmt *s, int i) {
  switch (sqlite3_column_type(s, i)) {
  case SQLITE_NULL:
    return QString();
  case SQLITE_INTEGER:
    return QString::number(sqlite3_column_int64(s, i));
  case SQLITE_FLOAT:
    return QString::number(sqlite3_column_double(s, i), 'g', QLocale::FloatingPointShortest);
  case SQLITE_BLOB: {
    const char *p = static_cast<const char *>(sqlite3_column_blob(s, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
  }
  default: {
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    if (!p)
      return QString();
    const int n = sqlite3_column_bytes(s, i);
    // Most stored values are one digit (every answer): those texts are made once and shared.
    static const std::array<QString, 128> oneCharacter = [] {
      std::array<QString, 128> a;
      for (int c = 0; c < 128; ++c)
        a[c] = QString(QChar(c));
      return a;
    }();
    if (n == 1 && static_cast<unsigned char>(p[0]) < 128)
      return oneCharacter[static_cast<unsigned char>(p[0])];
    return QString::fromUtf8(p, n);
  }
  }
}

int bindValue(sqlite3_stmt *s, int i, const QVariant &v) {
  if (!v.isValid())
    return sqlite3_bind_null(s, i);
  switch (v.typeId()) {
  case QMetaType::QString: {
    // A null text is stored as NULL and an empty one as the empty text, as Qt Sql always did.
    const QString *t = static_cast<const QString *>(v.constData());
    if (t->isNull())
      return sqlite3_bind_null(s, i);
    return sqlite3_bind_text16(s, i, t->utf16(), static_cast<int>(t->size() * 2), SQLITE_TRANSIENT);
  }
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Bool:
    return sqlite3_bind_int64(s, i, v.toLongLong());
  case QMetaType::Double:
    return sqlite3_bind_double(s, i, v.toDouble());
  case QMetaType::QByteArray: {
    const QByteArray *b = static_cast<const QByteArray *>(v.constData());
    if (b->isNull())
      return sqlite3_bind_null(s, i);
    return sqlite3_bind_blob(s, i, b->constData(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  }
  default: {
    const QString t = v.toString();
    return sqlite3_bind_text16(s, i, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_TRANSIENT);
  }
  }
}

// A prepared statement kept for the life of its connection: the statements of a long table's
// fields take longer to prepare than to run.
struct CachedStatement {
  sqlite3_stmt *stmt = nullptr;
  bool inUse = false;
  QStringList names; // the result's column names, read once
};

} // namespace

class SqliteEngine final : public Engine {
public:
  SqliteEngine(ConnectionState &st, sqlite3 *h) : state(st), handle(h) {}
  ~SqliteEngine() override {
    // Every statement goes before the file is closed; a statement left behind would keep it open.
    for (const auto &s : std::as_const(statements))
      sqlite3_finalize(s->stmt);
  }
  const QString &path() const { return state.path; }

  Result<int> run(const QString &sql, const QVariantList &binds,
                  const std::function<void(const EngineRow &)> &perRow = {}) override;
  Result<qint64> insert(const QString &sql, const QVariantList &binds, const QString &idField) override;
  Status stream(const QString &sql, int columns, const std::function<void(const StreamRow &)> &perRow) override;
  // IMMEDIATE: the write lock now, waiting for it while its holder works. A change that first read
  // under a shared lock and then asked for the write lock could be refused at once, since waiting
  // there could deadlock with another program doing the same.
  Status begin() override { return run(QStringLiteral("BEGIN IMMEDIATE"), {}).status(); }
  Status commit() override { return run(QStringLiteral("COMMIT"), {}).status(); }
  void rollback() override { run(QStringLiteral("ROLLBACK"), {}); }
  // The folder lock names a file's holder; nothing to say here.
  Status nameChange(const QString &) override { return Status::success(); }
  Result<bool> tableExists(const QString &table) override {
    bool found = false;
    auto r = run(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table},
                 [&](const EngineRow &) { found = true; });
    if (!r)
      return r.failure();
    return found;
  }
  Result<QString> changeCounter(const QString &) override {
    // data_version moves when another connection commits to the file, total_changes when this one
    // writes.
    QString version;
    auto r = run(QStringLiteral("PRAGMA data_version"), {}, [&](const EngineRow &row) { version = row.text(0); });
    if (!r)
      return r.failure();
    return version + QLatin1Char('/') + QString::number(sqlite3_total_changes64(handle));
  }
  // AUTOINCREMENT follows the IDs written by itself.
  Status moveIdCounterPast(const QString &, qint64) override { return Status::success(); }

  QString orderColumn() const override { return QStringLiteral("rowid"); }
  // A file's own columns are all the program's (a file from an older tool may spell them
  // differently, and SQLite does not mind).
  QString allFields(const QString &) const override { return QStringLiteral("*"); }
  QString field(const QString &, const QString &name) const override { return quotedIdentifier(name); }
  QString textNull() const override { return QStringLiteral("NULL"); }
  QString subqueryName(qsizetype) const override { return QString(); }
  QString textColumnType() const override { return QStringLiteral("TEXT"); }
  QString keyColumnType() const override { return QStringLiteral("INTEGER PRIMARY KEY"); }
  QString idColumnType() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
  QString orderColumnDefinition() const override { return QString(); }
  QStringList countChangesOf(const QString &) const override { return {}; }
  QString subjectsWithFirstAnswer(const QString &select, const QString &subjects,
                                  const QString &answers) const override {
    // The first Answer row of each code through the code index; one statement, so the whole read
    // sees one consistent state of the register.
    const QString id = quotedIdentifier(schema::field::ID), code = quotedIdentifier(schema::field::Code);
    return select + QStringLiteral(" FROM ") + subjects + QStringLiteral(" s LEFT JOIN ") + answers +
           QStringLiteral(" a ON a.") + id + QStringLiteral(" = (SELECT min(f.") + id + QStringLiteral(") FROM ") +
           answers + QStringLiteral(" f WHERE f.") + code + QStringLiteral(" = s.") + code +
           QStringLiteral(") ORDER BY s.") + id;
  }

  ConnectionState &state;
  sqlite3 *handle;
  QHash<QString, std::shared_ptr<CachedStatement>> statements;
};

namespace {

// One use of a statement: taken from the connection's cache (prepared on first use), reset and
// handed back when done. A statement already in use further up the stack (a caller reading rows
// while it asks for more) gets a fresh one of its own.
class Statement {
public:
  Statement(SqliteEngine &st, const QString &sql) : m_st(st) {
    auto it = st.statements.constFind(sql);
    if (it != st.statements.constEnd() && !(*it)->inUse) {
      m_cached = *it;
    } else {
      auto fresh = std::make_shared<CachedStatement>();
      const QByteArray text = sql.toUtf8();
      const int rc = sqlite3_prepare_v3(st.handle, text.constData(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &fresh->stmt, nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(fresh->stmt);
        m_failure = failureOf(st.path(), st.handle, rc);
        return;
      }
      const int n = sqlite3_column_count(fresh->stmt);
      for (int i = 0; i < n; ++i)
        fresh->names << QString::fromUtf8(sqlite3_column_name(fresh->stmt, i));
      if (it == st.statements.constEnd())
        st.statements.insert(sql, fresh);
      else
        m_own = true; // the cached one is busy: this one is used once and finalized
      m_cached = std::move(fresh);
    }
    m_cached->inUse = true;
  }
  ~Statement() {
    if (!m_cached)
      return;
    sqlite3_reset(m_cached->stmt);
    sqlite3_clear_bindings(m_cached->stmt);
    m_cached->inUse = false;
    if (m_own)
      sqlite3_finalize(m_cached->stmt);
  }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;

  // The failure of preparing or binding; ok when the statement can run.
  Status status() const { return m_failure ? Status(*m_failure) : Status::success(); }
  // Fails with status() when the statement could not be prepared.
  Status bind(const QVariantList &binds) {
    if (m_failure)
      return status();
    for (int i = 0; i < binds.size(); ++i)
      if (const int rc = bindValue(m_cached->stmt, i + 1, binds[i]); rc != SQLITE_OK)
        return failureOf(m_st.path(), m_st.handle, rc);
    return Status::success();
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(m_cached->stmt); }
  sqlite3_stmt *get() const { return m_cached->stmt; }
  const QStringList &names() const { return m_cached->names; }
  Failure failure(int rc) const { return failureOf(m_st.path(), m_st.handle, rc); }

private:
  SqliteEngine &m_st;
  std::shared_ptr<CachedStatement> m_cached;
  bool m_own = false;
  std::optional<Failure> m_failure;
};

// A row of a statement as it stands.
class SqliteRow final : public EngineRow {
public:
  SqliteRow(sqlite3_stmt *s, const QStringList &names) : m_s(s), m_names(names) {}
  int count() const override { return static_cast<int>(m_names.size()); }
  QString name(int column) const override { return m_names.value(column); }
  QString text(int column) const override { return textAt(m_s, column); }
  qint64 number(int column) const override { return sqlite3_column_int64(m_s, column); }

private:
  sqlite3_stmt *m_s;
  const QStringList &m_names;
};

// A joined row as the statement holds it, decoded at once into one text that is kept from row to
// row, so that reading a long register allocates nothing per value. A value that is not stored as
// text (which only an older tool could have left) is converted as every read converts it.
class StatementRow final : public StreamRow {
public:
  StatementRow(sqlite3_stmt *s, int columns) : m_s(s), m_count(columns), m_columns(m_count), m_from(m_count + 1) {}
  QStringView value(int i) const override { return QStringView(m_text).mid(m_from[i], m_from[i + 1] - m_from[i]); }

  void read() {
    // First where each value is and how long, then one text long enough for all of them.
    qsizetype total = 0;
    for (int i = 0; i < m_count; ++i) {
      Column &c = m_columns[i];
      c.type = sqlite3_column_type(m_s, i);
      if (c.type == SQLITE_TEXT) {
        c.utf8 = reinterpret_cast<const unsigned char *>(sqlite3_column_text(m_s, i));
        c.bytes = c.utf8 ? sqlite3_column_bytes(m_s, i) : 0;
        total += c.bytes; // UTF-16 never needs more units than UTF-8 has bytes
      } else if (c.type != SQLITE_NULL) {
        c.other = textAt(m_s, i);
        total += c.other.size();
      }
    }
    m_text.resize(total);
    QChar *out = m_text.data();
    for (int i = 0; i < m_count; ++i) {
      const Column &c = m_columns[i];
      m_from[i] = out - m_text.constData();
      if (c.type == SQLITE_TEXT) {
        int k = 0;
        // Most values are a digit or a few: widen plain ASCII here, decode the rest.
        while (k < c.bytes && c.utf8[k] < 0x80)
          *out++ = QChar(c.utf8[k++]);
        if (k < c.bytes)
          out = m_decode.appendToBuffer(out, QByteArrayView(c.utf8 + k, c.bytes - k));
      } else if (c.type != SQLITE_NULL) {
        out = std::copy(c.other.cbegin(), c.other.cend(), out);
      }
    }
    m_from[m_count] = out - m_text.constData();
  }

private:
  sqlite3_stmt *m_s;
  int m_count;
  struct Column {
    int type = SQLITE_NULL;
    const unsigned char *utf8 = nullptr;
    int bytes = 0;
    QString other; // a value not stored as text, written out
  };
  QList<Column> m_columns;
  QString m_text;
  QList<qsizetype> m_from; // where each value starts in m_text (one more for the end)
  QStringDecoder m_decode{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): what
// a server accepts as text. A file from an older tool may hold anything; every read of it gives the
// text Qt decodes, with U+FFFD in place of what is not UTF-8.
bool isUtf8(const unsigned char *p, qsizetype n) {
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the first continuation byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0)
        low = 0xA0;
      else if (c == 0xED)
        high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0)
        low = 0x90;
      else if (c == 0xF4)
        high = 0x8F;
    } else {
      return false;
    }
    if (n - i <= more || p[i + 1] < low || p[i + 1] > high)
      return false;
    for (int k = 2; k <= more; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF)
        return false;
    i += more + 1;
  }
  return true;
}

} // namespace

Result<int> SqliteEngine::run(const QString &sql, const QVariantList &binds,
                              const std::function<void(const EngineRow &)> &perRow) {
  Statement s(*this, sql);
  if (auto r = s.bind(binds); !r)
    return r.failure();
  const SqliteRow row(s.get(), s.names());
  int rc;
  while ((rc = s.step()) == SQLITE_ROW)
    if (perRow)
      perRow(row);
  if (rc != SQLITE_DONE)
    return s.failure(rc);
  return sqlite3_changes(handle);
}

Result<qint64> SqliteEngine::insert(const QString &sql, const QVariantList &binds, const QString &) {
  if (auto n = run(sql, binds, {}); !n)
    return n.failure();
  return static_cast<qint64>(sqlite3_last_insert_rowid(handle));
}

Status SqliteEngine::stream(const QString &sql, int columns, const std::function<void(const StreamRow &)> &perRow) {
  Statement s(*this, sql);
  if (auto st = s.status(); !st)
    return st;
  StatementRow row(s.get(), columns);
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    row.read();
    perRow(row);
  }
  if (rc != SQLITE_DONE)
    return s.failure(rc);
  return Status::success();
}

namespace {
// vorp_audit_hash(number, at, login, workstation, action, code, fields, previous hash): an entry's
// hash, as auditHash computes it.
void auditHashFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
  auto text = [&](int i) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(argv[i])) : QString();
  };
  if (argc != 8) {
    sqlite3_result_error(ctx, "vorp_audit_hash takes 8 values", -1);
    return;
  }
  AuditEntry e;
  e.number = sqlite3_value_int64(argv[0]);
  e.at = text(1);
  e.login = text(2);
  e.workstation = text(3);
  e.action = text(4);
  e.code = text(5);
  e.fields = text(6);
  const QByteArray hash = auditHash(e, text(7)).toLatin1();
  sqlite3_result_text(ctx, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
}
} // namespace

SqliteEngine *sqliteEngine(ConnectionState &st) { return dynamic_cast<SqliteEngine *>(st.engine.get()); }

Result<std::unique_ptr<ConnectionState>> openFileState(const QString &path) {
  using R = Result<std::unique_ptr<ConnectionState>>;
  static QAtomicInteger<quint64> counter;
  auto state = std::make_unique<ConnectionState>();
  state->name = QStringLiteral("vorp-%1").arg(counter.fetchAndAddRelaxed(1));
  state->path = path;
  QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), state->name);
  d.setDatabaseName(path);
  if (!d.open()) {
    const QString why = d.lastError().text().trimmed();
    return R::failure(QStringLiteral("cannot open %1: %2").arg(path, why));
  }
  const QVariant v = d.driver()->handle();
  sqlite3 *handle = nullptr;
  if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
    handle = *static_cast<sqlite3 *const *>(v.constData());
  if (!handle)
    return R::failure(QStringLiteral("cannot open %1: the database driver is not SQLite").arg(path));
  // Another program (a second window, vorp-cli in a script) may be writing the same file: wait
  // for it while it works rather than fail at once.
  sqlite3_busy_handler(handle, &sqliteBusyHandler, &state->path);
  state->engine = std::make_unique<SqliteEngine>(*state, handle);
  // A file that is not a database opens fine and fails at the first read: probe it now so the
  // caller hears about it where the file is named.
  bool trail = false;
  if (auto probe = state->engine->run(QStringLiteral("SELECT count(*), count(CASE WHEN type = 'table' AND name = "
                                                     "'vorp_audit' THEN 1 END) FROM sqlite_master"),
                                      {}, [&](const EngineRow &row) { trail = row.number(1) > 0; });
      !probe)
    return probe.failure().withContext(QStringLiteral("%1 is not a readable database").arg(path));
  state->engine->run(QStringLiteral("PRAGMA foreign_keys=OFF"), {});
  // What seals the entries of the audit trail, as the server's sha256() does there.
  sqlite3_create_function_v2(handle, "vorp_audit_hash", 8, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             &auditHashFunction, nullptr, nullptr, nullptr);
  if (trail) {
    if (auto s = armFolderTrail(*state); !s)
      return s.failure().withContext(QStringLiteral("cannot keep the audit trail of %1").arg(path));
    state->auditTrail = true;
  }
  return R(std::move(state));
}

} // namespace detail

struct FileTableReader::State {
  explicit State(detail::SqliteEngine &st, const QString &sql) : statement(st, sql) {}
  detail::Statement statement;
  QList<int> column;        // the statement's column of each schema field, or -1 where the file has none
  QList<const char *> data; // the current row's values
  QList<qsizetype> size;
  QList<QByteArray> converted; // a value that is not UTF-8 text as stored, as every read gives it
};

FileTableReader::FileTableReader(Connection &c, const QString &table) {
  if (schema::fieldsOf(table).isEmpty()) {
    m_begun = Status::failure(QStringLiteral("unknown table %1").arg(table));
    return;
  }
  detail::SqliteEngine *file = detail::sqliteEngine(detail_state(c));
  if (!file) {
    m_begun = Status::failure(QStringLiteral("%1 is not a file").arg(c.path()));
    return;
  }
  m_state = std::make_unique<State>(
      *file, QStringLiteral("SELECT * FROM ") + quotedIdentifier(table) + QStringLiteral(" ORDER BY ") +
                 (schema::hasField(table, QLatin1String(schema::field::ID)) ? quotedIdentifier(schema::field::ID)
                                                                            : QStringLiteral("rowid")));
  if (m_begun = m_state->statement.status(); !m_begun)
    return;
  const QStringList fields = schema::fieldsOf(table);
  const QStringList &names = m_state->statement.names();
  for (const QString &f : fields) {
    int at = -1;
    for (int i = 0; i < names.size() && at < 0; ++i)
      if (f.compare(names[i], Qt::CaseInsensitive) == 0)
        at = i;
    m_state->column << at;
  }
  m_state->data.resize(fields.size());
  m_state->size.resize(fields.size());
  m_state->converted.resize(fields.size());
}

FileTableReader::~FileTableReader() = default;

Result<bool> FileTableReader::next() {
  if (!m_begun)
    return m_begun.failure();
  State &st = *m_state;
  sqlite3_stmt *s = st.statement.get();
  const int rc = st.statement.step();
  if (rc == SQLITE_DONE)
    return false;
  if (rc != SQLITE_ROW)
    return st.statement.failure(rc);
  for (qsizetype i = 0; i < st.column.size(); ++i) {
    const int col = st.column[i];
    const int type = col < 0 ? SQLITE_NULL : sqlite3_column_type(s, col);
    st.data[i] = nullptr;
    st.size[i] = 0;
    if (type == SQLITE_NULL)
      continue;
    if (type == SQLITE_TEXT) {
      const auto *p = sqlite3_column_text(s, col);
      const int n = sqlite3_column_bytes(s, col);
      if (detail::isUtf8(p, n)) {
        st.data[i] = p ? reinterpret_cast<const char *>(p) : "";
        st.size[i] = n;
        continue;
      }
    }
    st.converted[i] = detail::textAt(s, col).toUtf8();
    st.data[i] = st.converted[i].constData();
    st.size[i] = st.converted[i].size();
  }
  return true;
}

bool FileTableReader::isNull(int i) const { return m_state->data[i] == nullptr; }

QByteArrayView FileTableReader::value(int i) const {
  return m_state->data[i] ? QByteArrayView(m_state->data[i], m_state->size[i]) : QByteArrayView();
}

} // namespace vorp::store
