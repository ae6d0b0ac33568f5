#pragma once
#include "base/ProgramDir.h"
#include <QByteArray>
#include <QUrl>
#include <memory>

namespace vorp::store {
// Only named here: the windows above the store open and use it (store/SharedConnections.h).
class SharedConnections;
struct SessionAccess;
} // namespace vorp::store

namespace vorp::ui {
// What every window needs to know about this run.
struct AppContext {
  ProgramDir dir;
  QUrl updateServer;        // scheme and host of the maker's update server
  int updateDelayMs = 1000; // the silent check runs this long after the main window loads
  // The minisign public key a downloaded installer must be signed with (its base64 line); empty
  // for the release key built into the program.
  QByteArray updateKey = QByteArray();
  // The register's connection the run's windows share (kept open on a server), the same in every
  // copy of the context; the main window makes it when it is given none. A window handed a context
  // without one makes its own.
  std::shared_ptr<store::SharedConnections> connections = nullptr;
  // Who is working and what their roles allow (store/Staff.h), read once when the main window first
  // opens the register; empty until then, and in a window made without a main window, where the
  // server's own grants are the only check.
  std::shared_ptr<const store::SessionAccess> access = nullptr;
};
} // namespace vorp::ui
