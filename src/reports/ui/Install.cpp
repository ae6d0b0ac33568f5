#include "shell/ui/Features.h"
#include "shell/ui/Shots.h"

namespace vorp::reports::ui {
void installReportWindows(vorp::ui::Features &f);
void installSubjectFile(vorp::ui::Features &f);
void addReportShots(QList<vorp::ui::Shot> &s);
void addSubjectFileShots(QList<vorp::ui::Shot> &s);

// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &f) {
  installReportWindows(f);
  installSubjectFile(f);
}
void addShots(QList<vorp::ui::Shot> &s) {
  addReportShots(s);
  addSubjectFileShots(s);
}
} // namespace vorp::reports::ui
