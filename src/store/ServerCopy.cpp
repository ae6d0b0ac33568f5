// Rows into and out of a server's table through COPY, in PostgreSQL's text format.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerEngine.h"
#include "store/ServerLibpq.h"
#include "store/ServerLogin.h"
#include "store/SqlAccess.h"
#include "store/Waiting.h"

namespace vorp::store {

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

} // namespace vorp::store
