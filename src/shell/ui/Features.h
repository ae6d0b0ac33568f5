#pragma once
// Fills the main window's hooks (base/ui/Features.h) from every subsystem, and hands the windows
// of the upper layers to the lower ones that open them (profiles from the scoring window, reports
// from the profile windows, a fresh main window from the exit window). Called once by the program
// and by the tests.

#include "base/ui/Features.h"

namespace vorp::ui {
void installAllFeatures();
} // namespace vorp::ui
