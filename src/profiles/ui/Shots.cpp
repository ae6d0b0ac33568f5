#include "shell/ui/Shots.h"

namespace vorp::profiles::ui {
// This subsystem's windows for vorp-shots.
void addShots(QList<vorp::ui::Shot> &) {}
} // namespace vorp::profiles::ui
