#pragma once
// Ending the program from the exit, backup and download windows. Tests replace the ender so that
// "the program ends" can be observed without leaving the test's event loop.

#include <functional>

namespace vorp::maintenance::ui {
void endProgram();
// Replaces what endProgram() does; an empty function restores the real one (quit the event loop).
void setProgramEnder(std::function<void()> ender);
} // namespace vorp::maintenance::ui
