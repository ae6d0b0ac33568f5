#pragma once
// The register's connection a running program keeps open for its windows. Logging in to a server
// costs round trips and a new server process each time; a window that reads whenever it comes back
// to the front would pay that at every return. One holder per run of the program (the context every
// window is handed carries it): on a server, the connection is opened at the first step and kept,
// and opened afresh only after it was lost. On a folder each step opens its file and closes it
// again: that costs next to nothing, and a file kept open would keep a restore from putting another
// file in its place, or go on reading and writing the file a restore replaced.
//
// The kept connection is shared by the windows that use it. A step that begins a transaction on it
// ends it before it returns and shows nothing in between (a message box runs an event loop in which
// another window could reach the same connection), so one window's change never takes in another
// window's statements.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

#include <QString>
#include <memory>

namespace vorp::store {

class SharedConnections {
public:
  explicit SharedConnections(ProgramDir dir);
  ~SharedConnections();
  SharedConnections(const SharedConnections &) = delete;
  SharedConnections &operator=(const SharedConnections &) = delete;

  const ProgramDir &dir() const { return m_dir; }

  // Runs `step` (giving a Status or a Result<T> from a Connection &) on a connection to `file` (a
  // schema::file name; on a server the three files are tables of one database) and gives back what
  // it gives, or why no connection could be had. A step that failed because the server's connection
  // was lost and could not be made again lets it go: the next step logs in afresh.
  template <class Step> auto run(const QString &file, Step &&step) -> decltype(step(std::declval<Connection &>())) {
    using R = decltype(step(std::declval<Connection &>()));
    if (!m_keep) {
      auto opened = Connection::open(m_dir, file);
      if (!opened)
        return R(opened.failure());
      return step(*opened.value());
    }
    auto c = server();
    if (!c)
      return R(c.failure());
    R result = step(*c.value());
    if (result.connectionLost())
      m_server.reset();
    return result;
  }

private:
  Result<Connection *> server();

  ProgramDir m_dir;
  bool m_keep = false; // the register is on a server
  std::unique_ptr<Connection> m_server;
};

} // namespace vorp::store
