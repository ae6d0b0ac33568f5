#include "shell/ui/Features.h"

namespace vorp::administration::ui {
// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &) {}
} // namespace vorp::administration::ui
