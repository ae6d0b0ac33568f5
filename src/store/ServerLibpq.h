#pragma once
// Inside the store only, for its files built with PostgreSQL's client library: a server's answer
// freed when it goes, and what a failed one means in the program's words (ServerQuery.cpp).

#include "store/ServerEngine.h"

#include <libpq-fe.h>
#include <memory>

namespace vorp::store {

struct ResultDeleter {
  void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

inline bool succeeded(const PGresult *r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// What the server said of a statement that failed: its SQLSTATE and message, or libpq's own when
// no answer came.
Failure failureOf(const detail::ConnectionState &st, const PGresult *result);
// Whether a failure may be the connection's rather than the statement's: the server's own errors
// carry a SQLSTATE, a connection that went away (or never came back) does not.
bool mayBeConnection(const detail::ConnectionState &st, const PGresult *result);
// What every session of the program sets once connected (ServerSessions.cpp), and again once its
// connection was made anew.
const QByteArray &sessionSetup();
// The failure of a statement whose connection was lost.
Failure lostFailure(const detail::ConnectionState &st, const QString &why);

} // namespace vorp::store
