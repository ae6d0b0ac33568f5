#pragma once
// This subsystem's windows for the vorp-shots program.

#include "base/ui/Shot.h"

namespace vorp::shell::ui {
void addShots(QList<vorp::ui::Shot> &shots);
} // namespace vorp::shell::ui
