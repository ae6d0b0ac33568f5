#pragma once
// Fills every set of hooks (base/Hooks.h) once at start: the main window's menu from every
// subsystem, the windows of the upper layers to the lower ones that open them (profiles from the
// scoring window, reports from the profile windows, a fresh main window from the exit window), and
// the store's questions to the user (a server's password, the wait for the register). Called once
// by the program before any work, and by the tests.

#include "base/ui/Features.h"

namespace vorp::shell::ui {
void installAllFeatures();
} // namespace vorp::shell::ui
