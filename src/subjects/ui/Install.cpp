#include "subjects/ui/Install.h"
#include "base/ui/Features.h"
#include "base/ui/Host.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectLookupWindow.h"

namespace vorp::subjects::ui {
// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &features) {
  features.registrationPanel = [](vorp::ui::Host &main) -> QWidget * { return new RegistrationPanel(main); };
  features.startRegistration = [](vorp::ui::Host &main) {
    if (auto *panel = RegistrationPanel::of(main))
      panel->start();
  };
  // Every panel reset drops the new subject that was being typed and not saved. Another
  // subsystem's reset hook, installed before ours, keeps running.
  features.onPanelReset = [earlier = features.onPanelReset](vorp::ui::Host &main) {
    if (earlier)
      earlier(main);
    // Only a panel already made can hold anything typed; the reset does not make one.
    if (auto *panel = main.widget()->findChild<RegistrationPanel *>(QString(), Qt::FindDirectChildrenOnly))
      panel->dropUnsaved();
  };
  features.editSubjects = [](vorp::ui::Host &main) {
    SubjectEditWindow window(main.dir(), main.widget());
    if (window.isUsable())
      window.exec();
  };
  features.showCode = [](vorp::ui::Host &main) {
    SubjectLookupWindow window(main.dir(), main.widget());
    if (window.isUsable())
      window.exec();
  };
}
} // namespace vorp::subjects::ui
