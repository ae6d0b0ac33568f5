#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectLookupWindow.h"

namespace vorp::subjects::ui {
// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &features) {
  features.registrationPanel = [](vorp::ui::MainWindow &main) -> QWidget * { return new RegistrationPanel(main); };
  features.startRegistration = [](vorp::ui::MainWindow &main) {
    if (auto *panel = RegistrationPanel::of(main))
      panel->start();
  };
  // Every panel reset drops the new subject that was being typed and not saved. Another
  // subsystem's reset hook, installed before ours, keeps running.
  features.onPanelReset = [earlier = features.onPanelReset](vorp::ui::MainWindow &main) {
    if (earlier)
      earlier(main);
    if (auto *panel = RegistrationPanel::of(main))
      panel->dropUnsaved();
  };
  features.editSubjects = [](vorp::ui::MainWindow &main) {
    SubjectEditWindow window(main.dir(), &main);
    if (window.isUsable())
      window.exec();
  };
  features.showCode = [](vorp::ui::MainWindow &main) {
    SubjectLookupWindow window(main.dir(), &main);
    if (window.isUsable())
      window.exec();
  };
}
} // namespace vorp::subjects::ui
