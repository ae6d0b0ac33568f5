// A build without PostgreSQL's client library (the Windows build, until it has one) reaches no
// server: it takes this file in place of ServerQuery.cpp, ServerCopy.cpp and ServerSessions.cpp,
// and openServerState says so before anything else is tried.

#include "store/ServerAddress.h"
#include "store/ServerEngine.h"

namespace vorp::store {

// No row ever reaches a caller in this build, so these accessors answer as an empty row would: no
// columns, empty texts, zero.
int ServerRow::count() const { return 0; }
QString ServerRow::name(int) const { return {}; }
QString ServerRow::text(int) const { return {}; }
qint64 ServerRow::number(int) const { return 0; }
// Runs nothing: every statement fails as on a closed connection, naming st.path, and perRow is
// never called.
Result<int> serverQuery(detail::ConnectionState &st, const QString &, const QVariantList &,
                        const std::function<void(const ServerRow &)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
// The failure is made once, here, and kept in m_begun, so add and finish each return that same
// failure and no data is sent anywhere.
ServerCopy::ServerCopy(detail::ConnectionState &st, const QString &, const QStringList &) : m_st(st) {
  m_begun = Status::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}
ServerCopy::~ServerCopy() = default;
Status ServerCopy::add(QByteArrayView) { return m_begun; }
Status ServerCopy::finish() { return m_begun; }
Status serverCopyOut(detail::ConnectionState &st, const QString &, const std::function<bool(QByteArrayView)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}

Result<QByteArray> serverPasswordVerifier(detail::ConnectionState &st, const QString &, const QString &) {
  return Result<QByteArray>::failure(QStringLiteral("the connection to the server %1 is closed").arg(st.path));
}

// The URL is still parsed first, so a malformed one gets its own failure. A well-formed one is
// refused, naming the server as display() gives it, so no connection state is ever returned.
Result<std::unique_ptr<detail::ConnectionState>> openServerState(const QString &url) {
  using R = Result<std::unique_ptr<detail::ConnectionState>>;
  auto address = parseServerUrl(url);
  if (!address)
    return address.failure();
  return R::failure(QStringLiteral("cannot reach the register on %1: this build of the program has no PostgreSQL "
                                   "client library")
                        .arg(address->display()));
}

namespace detail {
// Fails before any row, so perRow is never called.
Status ServerEngine::stream(const QString &, int, const std::function<void(const StreamRow &)> &) {
  return Failure(QStringLiteral("the connection to the server %1 is closed").arg(state.path));
}
} // namespace detail

} // namespace vorp::store
