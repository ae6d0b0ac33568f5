#pragma once
// Every window picture of every subsystem, in contact-sheet order.

#include "base/ui/Shot.h"

namespace vorp::ui {
QList<Shot> allShots();
} // namespace vorp::ui
