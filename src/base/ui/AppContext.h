#pragma once
#include "base/ProgramDir.h"
#include <QUrl>

namespace vorp::ui {
// What every window needs to know about this run.
struct AppContext {
  ProgramDir dir;
  QUrl updateServer;        // scheme and host of the maker's update server
  int updateDelayMs = 1000; // the silent check runs this long after the main window loads
};
} // namespace vorp::ui
