#include "shell/ui/Features.h"
#include "administration/ui/Install.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/Install.h"
#include "profiles/ui/ProfileWindow.h"
#include "profiles/ui/ProfileWindows.h"
#include "reports/ui/Install.h"
#include "reports/ui/ReportActions.h"
#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"
#include "subjects/ui/Install.h"

namespace vorp::ui {

namespace {
// The settings panels live in the shell, beside the main window.
void installSettings(Features &f) {
  f.settingsPanel = [](Host &main) -> QWidget * { return new SettingsPanel(dynamic_cast<MainWindow &>(main)); };
  f.settings = [](Host &main) {
    if (auto *panel = qobject_cast<SettingsPanel *>(main.settingsPanel()))
      panel->open();
  };
}
} // namespace

void installAllFeatures() {
  Features &f = features();
  f = Features();
  installSettings(f);
  subjects::ui::install(f);
  administration::ui::install(f);
  f.scoring = [](Host &main) { scoring::ui::openScoringWindow(main); };
  reports::ui::install(f);
  maintenance::ui::install(f);

  scoring::ui::ScoringWindow::setDefaultChartOpeners(&profiles::ui::openSyndromeProfile, &profiles::ui::openDsmProfile);
  profiles::ui::ProfileWindow::setOutputs(
      {&reports::ui::exportWord, &reports::ui::showDataReport, &reports::ui::showTemplateReport});
  maintenance::ui::ExitWindow::setMainWindowOpener([](const AppContext &ctx) { showMainWindow(ctx); });
}

} // namespace vorp::ui
