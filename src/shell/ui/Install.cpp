#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"

namespace vorp::shell::ui {
// Connects the settings panels to the main window's menu.
void install(vorp::ui::Features &f) {
  f.settingsPanel = [](vorp::ui::MainWindow &main) -> QWidget * { return new vorp::ui::SettingsPanel(main); };
  f.settings = [](vorp::ui::MainWindow &main) {
    if (auto *panel = qobject_cast<vorp::ui::SettingsPanel *>(main.settingsPanel()))
      panel->open();
  };
}
} // namespace vorp::shell::ui
