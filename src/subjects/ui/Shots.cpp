#include "shell/ui/Shots.h"

namespace vorp::subjects::ui {
// This subsystem's windows for vorp-shots.
void addShots(QList<vorp::ui::Shot> &) {}
} // namespace vorp::subjects::ui
