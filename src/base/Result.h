#pragma once
// Success plus an error text: core calls never show anything, the window decides how to say it.
//
// A failure is a type of its own. Status and Result<T> are built from one, never from each other,
// so a Result can never end up holding neither a value nor an error: passing on what went wrong
// means passing on its Failure (`return rows.failure();`), which only a failed call has to give.

#include <QString>
#include <utility>
#include <variant>

namespace vorp {

// What went wrong, in words for the one who reads it.
class Failure {
public:
  enum class Kind {
    Error,
    // Another program kept the data file locked for longer than the store waits; nothing was
    // changed, and the same step may well succeed a moment later.
    Busy,
    // The connection to the register's server was lost (server restarted, network gone) and could
    // not be made again; what the step was to write was not written, and may be once it is back.
    ConnectionLost,
    // The register's server refused the step to this login: its role may not do it. Nothing was
    // changed; another login (or the administrator's grant) may.
    Refused,
  };
  // `holder`: for a Busy failure, who holds the register (a workstation and its user); empty when the
  // system does not say, and a window then says "another program" in its own words.
  explicit Failure(QString error, Kind kind = Kind::Error, QString holder = QString())
      : m_error(std::move(error)), m_holder(std::move(holder)), m_kind(kind) {}
  const QString &error() const { return m_error; }
  Kind kind() const { return m_kind; }
  bool busy() const { return m_kind == Kind::Busy; }
  bool connectionLost() const { return m_kind == Kind::ConnectionLost; }
  bool refused() const { return m_kind == Kind::Refused; }
  const QString &holder() const { return m_holder; }
  // The same failure said within what was being done ("cannot write IDE: ..."): the words grow, the
  // kind and the holder stay, so a window still knows a busy register for one.
  Failure withContext(const QString &context) const {
    return Failure(QStringLiteral("%1: %2").arg(context, m_error), m_kind, m_holder);
  }

private:
  QString m_error;
  QString m_holder;
  Kind m_kind;
};

namespace detail {
// What failure() gives for a call that did not fail: a mistake in the program, said as one rather
// than passed on as an empty error.
inline Failure noFailure() { return Failure(QStringLiteral("internal error: a success was passed on as a failure")); }
} // namespace detail

class Status {
public:
  static Status success() { return Status(); }
  static Failure failure(QString error) { return Failure(std::move(error)); }
  Status(Failure f) : m_failure(std::move(f)), m_failed(true) {}
  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }
  QString error() const { return m_failed ? m_failure.error() : QString(); }
  // True when the failure was another program holding the data file (see Failure::Kind::Busy).
  bool busy() const { return m_failed && m_failure.busy(); }
  bool connectionLost() const { return m_failed && m_failure.connectionLost(); }
  bool refused() const { return m_failed && m_failure.refused(); }
  QString holder() const { return m_failed ? m_failure.holder() : QString(); }
  // The failure, to pass on from a Status that is not ok.
  Failure failure() const { return m_failed ? m_failure : detail::noFailure(); }

private:
  Status() : m_failure(QString()) {}
  Failure m_failure;
  bool m_failed = false;
};

template <class T> class Result {
public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(Failure f) : m_state(std::in_place_index<1>, std::move(f)) {}
  // A Status may be a success, which would leave the Result empty: pass on status.failure().
  Result(const Status &) = delete;
  static Result failure(QString error) { return Result(Failure(std::move(error))); }
  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T &value() const { return std::get<0>(m_state); }
  T &value() { return std::get<0>(m_state); }
  const T &operator*() const { return value(); }
  const T *operator->() const { return &value(); }
  T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }
  QString error() const { return ok() ? QString() : std::get<1>(m_state).error(); }
  bool busy() const { return !ok() && std::get<1>(m_state).busy(); }
  bool connectionLost() const { return !ok() && std::get<1>(m_state).connectionLost(); }
  bool refused() const { return !ok() && std::get<1>(m_state).refused(); }
  QString holder() const { return ok() ? QString() : std::get<1>(m_state).holder(); }
  // The failure, to pass on from a Result that is not ok.
  Failure failure() const { return ok() ? detail::noFailure() : std::get<1>(m_state); }
  Status status() const { return ok() ? Status::success() : Status(std::get<1>(m_state)); }

private:
  std::variant<T, Failure> m_state;
};

} // namespace vorp
