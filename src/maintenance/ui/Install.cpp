#include "maintenance/ui/Install.h"
#include "maintenance/ui/AboutWindow.h"
#include "maintenance/ui/AuditWindow.h"
#include "maintenance/ui/StaffWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/UpdateWindow.h"
#include "base/ui/Features.h"
#include "base/ui/Host.h"

namespace vorp::maintenance::ui {
namespace {
// The administrator's windows read the register once they are on screen, so that a failure is
// said over them.
template <class Window> void openAdministratorWindow(vorp::ui::Host &main) {
  auto *w = new Window(main.context(), main.widget());
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  w->reload();
}
} // namespace

// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &f) {
  // The main window is hidden and closes itself after this; the exit window stands on its own.
  f.exitWindow = [](vorp::ui::Host &main) {
    auto *w = new ExitWindow(main.context());
    w->show();
    w->activateWindow();
  };
  f.about = [](vorp::ui::Host &main) {
    auto *w = new AboutWindow(main.dir(), main.widget());
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
  };
  f.staff = &openAdministratorWindow<StaffWindow>;
  f.auditTrail = &openAdministratorWindow<AuditWindow>;
  f.update = [](vorp::ui::Host &main) {
    auto *w = new UpdateWindow(main.context(), main.widget());
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
  };
}
} // namespace vorp::maintenance::ui
