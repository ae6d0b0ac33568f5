#include "shell/ui/Features.h"
#include "administration/ui/Install.h"
#include "base/Hooks.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/Install.h"
#include "maintenance/ui/UpdateWindow.h"
#include "profiles/ui/ProfileWindow.h"
#include "profiles/ui/ProfileWindows.h"
#include "reports/ui/Install.h"
#include "reports/ui/ReportActions.h"
#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/Application.h"
#include "shell/ui/PasswordDialog.h"
#include "shell/ui/WaitDialog.h"
#include "store/ServerLogin.h"
#include "store/Waiting.h"
#include "subjects/ui/Install.h"

namespace vorp::shell::ui {

void installAllFeatures() {
  vorp::ui::Features &f = hooks<vorp::ui::Features>();
  f = vorp::ui::Features();
  subjects::ui::install(f);
  administration::ui::install(f);
  f.scoring = [](vorp::ui::Host &main) { scoring::ui::openScoringWindow(main); };
  reports::ui::install(f);
  maintenance::ui::install(f);

  hooks<scoring::ui::ScoringWindow::Hooks>() = {&profiles::ui::openSyndromeProfile, &profiles::ui::openDsmProfile};
  hooks<profiles::ui::ProfileWindow::Hooks>() = {&reports::ui::exportWord, &reports::ui::showDataReport,
                                                 &reports::ui::showTemplateReport};
  hooks<maintenance::ui::ExitWindow::Hooks>() = {[](const vorp::ui::AppContext &ctx) { showMainWindow(ctx); }};
  hooks<maintenance::ui::UpdateWindow::Hooks>() = {}; // the system says whether the machine is online

  // A server that wants a password libpq found nowhere asks the user, once per run; a write that
  // waits for another program shows the wait after a second, naming it.
  hooks<store::LoginHooks>() = {&askServerPassword};
  hooks<store::WaitHooks>() = {&showWait};
}

} // namespace vorp::shell::ui
