/*
 * Leaves the features and the shot list exactly as they are passed in.
 */
#include "shell/ui/Features.h"
#include "shell/ui/Shots.h"

namespace vorp::reports::ui {
void installReportWindows(vorp::ui::Features &) {}
void addReportShots(QList<vorp::ui::Shot> &) {}
} // namespace vorp::reports::ui
