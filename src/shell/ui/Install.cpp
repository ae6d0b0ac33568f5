#include "shell/ui/Features.h"

namespace vorp::shell::ui {
// Connects the settings panels to the main window's menu.
void install(vorp::ui::Features &) {}
} // namespace vorp::shell::ui
