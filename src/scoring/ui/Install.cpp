#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/Features.h"

namespace vorp::scoring::ui {
// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &features) {
  features.scoring = [](vorp::ui::MainWindow &main) { openScoringWindow(main); };
}
} // namespace vorp::scoring::ui
