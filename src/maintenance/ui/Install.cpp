#include "maintenance/ui/AboutWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/UpdateWindow.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"

namespace vorp::maintenance::ui {
// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &f) {
  // The main window is hidden and closes itself after this; the exit window stands on its own.
  f.exitWindow = [](vorp::ui::MainWindow &main) {
    auto *w = new ExitWindow(main.context());
    w->show();
    w->activateWindow();
  };
  f.about = [](vorp::ui::MainWindow &main) {
    auto *w = new AboutWindow(main.dir(), &main);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
  };
  f.update = [](vorp::ui::MainWindow &main) {
    auto *w = new UpdateWindow(main.context(), &main);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
  };
}
} // namespace vorp::maintenance::ui
