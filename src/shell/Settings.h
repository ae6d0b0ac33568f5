#pragma once
// What the settings panels share that is not a window: the number boxes' rule.

#include <QString>

namespace vorp::settings {

// The number a digits-only box stands for, held to lo..hi. An empty box, or one without a number,
// counts as below lo; a number too long to hold counts as above hi.
int clampedNumber(const QString &text, int lo, int hi);

} // namespace vorp::settings
