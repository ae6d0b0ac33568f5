#pragma once
// Success plus an error text: core calls never show anything, the window decides how to say it.

#include <QString>
#include <optional>
#include <utility>

namespace vorp {

class Status {
public:
  static Status success() { return Status(); }
  static Status failure(QString error) { return Status(std::move(error)); }
  bool ok() const { return !m_error.has_value(); }
  explicit operator bool() const { return ok(); }
  QString error() const { return m_error.value_or(QString()); }

private:
  Status() = default;
  explicit Status(QString e) : m_error(std::move(e)) {}
  std::optional<QString> m_error;
};

template <class T> class Result {
public:
  Result(T value) : m_value(std::move(value)) {}
  Result(Status failed) : m_error(failed.error()) {}
  static Result failure(QString error) { return Result(Status::failure(std::move(error))); }
  bool ok() const { return m_value.has_value(); }
  explicit operator bool() const { return ok(); }
  const T &value() const { return *m_value; }
  T &value() { return *m_value; }
  const T &operator*() const { return *m_value; }
  const T *operator->() const { return &*m_value; }
  T valueOr(T fallback) const { return m_value.value_or(std::move(fallback)); }
  QString error() const { return m_error; }
  Status status() const { return ok() ? Status::success() : Status::failure(m_error); }

private:
  std::optional<T> m_value;
  QString m_error;
};

} // namespace vorp
