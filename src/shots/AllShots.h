#pragma once
// Every window picture of every subsystem, in contact-sheet order.

#include "base/ui/Shot.h"

namespace vorp::shots {
QList<vorp::ui::Shot> allShots();
} // namespace vorp::shots
