// A register on a PostgreSQL server: its statements run on the libpq connection Qt's QPSQL driver
// holds, with their values bound, a lost connection made again, and what went wrong said in the
// program's words; a long read fetched a batch at a time.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerEngine.h"
#include "store/ServerLibpq.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Waiting.h"

#include <QAtomicInteger>
#include <QStringDecoder>
#include <QVarLengthArray>

namespace vorp::store {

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

} // namespace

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

namespace {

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

} // namespace

int ServerRow::count() const { return PQnfields(m_result); }
QString ServerRow::name(int column) const { return QString::fromUtf8(PQfname(m_result, column)); }
QString ServerRow::text(int column) const {
  if (PQgetisnull(m_result, m_row, column))
    return QString();
  return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}
qint64 ServerRow::number(int column) const { return QByteArray(PQgetvalue(m_result, m_row, column)).toLongLong(); }

// Whether a failure may be the connection's rather than the statement's: the server's own errors
// carry a SQLSTATE, a connection that went away (or never came back) does not.
bool mayBeConnection(const detail::ConnectionState &st, const PGresult *result) {
  const QString state = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
  return PQstatus(pgOf(st)) == CONNECTION_BAD || state.isEmpty() || state.startsWith(QLatin1String("08")) ||
         state.startsWith(QLatin1String("57P"));
}

namespace {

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

} // namespace

Failure lostFailure(const detail::ConnectionState &st, const QString &why) {
  return Failure(st.inTransaction
                     ? QStringLiteral("the connection to the server %1 was lost before the change was confirmed: %2")
                           .arg(st.path, why)
                     : QStringLiteral("the connection to the server %1 was lost and could not be made again: %2")
                           .arg(st.path, why),
                 Failure::Kind::ConnectionLost);
}

namespace {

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

namespace detail {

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

} // namespace detail

} // namespace vorp::store
