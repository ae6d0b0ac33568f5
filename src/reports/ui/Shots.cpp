#include "shell/ui/Shots.h"

namespace vorp::reports::ui {
// This subsystem's windows for vorp-shots.
void addShots(QList<vorp::ui::Shot> &) {}
} // namespace vorp::reports::ui
