#include "shell/ui/Features.h"

namespace vorp::profiles::ui {
// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &) {}
} // namespace vorp::profiles::ui
