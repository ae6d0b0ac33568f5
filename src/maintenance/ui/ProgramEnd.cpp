/*
 * endProgram runs the ender set by setProgramEnder, or quits the Qt application when none is set.
 */
#include "maintenance/ui/ProgramEnd.h"

#include <QApplication>

namespace vorp::maintenance::ui {
namespace {
std::function<void()> &ender() {
  static std::function<void()> f;
  return f;
}
} // namespace

void endProgram() {
  if (ender())
    ender()();
  else
    QApplication::quit();
}

void setProgramEnder(std::function<void()> f) { ender() = std::move(f); }
} // namespace vorp::maintenance::ui
