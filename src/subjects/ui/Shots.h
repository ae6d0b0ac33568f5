#pragma once
// This subsystem's windows for the vorp-shots program.

#include "base/ui/Shot.h"

namespace vorp::subjects::ui {
void addShots(QList<vorp::ui::Shot> &shots);
} // namespace vorp::subjects::ui
