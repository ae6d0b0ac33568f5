#pragma once
#include "base/ProgramDir.h"

class QWidget;

namespace vorp::ui {
// Applies the current skin (skin/skin.txt) to a window as it loads. A missing or unreadable skin
// leaves the default look. Returns the skin number applied.
int applyCurrentSkin(QWidget *window, const ProgramDir &dir);
// Applies skin n (clamped) to a window at once.
void applySkin(QWidget *window, const ProgramDir &dir, int n);
// Marks a label as a warning: bold and red, in a red each skin keeps readable on its background
// (a colour set on the widget itself would override the skin and vanish on dark skins).
void markAlert(QWidget *label);
} // namespace vorp::ui
