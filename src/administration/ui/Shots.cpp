#include "shell/ui/Shots.h"

namespace vorp::administration::ui {
// This subsystem's windows for vorp-shots.
void addShots(QList<vorp::ui::Shot> &) {}
} // namespace vorp::administration::ui
