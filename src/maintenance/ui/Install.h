#pragma once
// Connects this subsystem's windows to the main window's menu.

namespace vorp::ui {
struct Features;
}

namespace vorp::maintenance::ui {
void install(vorp::ui::Features &features);
} // namespace vorp::maintenance::ui
