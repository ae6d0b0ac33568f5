#pragma once
// Connects this subsystem's windows to the main window's menu.

namespace vorp::ui {
struct Features;
}

namespace vorp::subjects::ui {
void install(vorp::ui::Features &features);
} // namespace vorp::subjects::ui
