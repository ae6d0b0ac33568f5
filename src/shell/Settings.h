#pragma once
// What the settings panels share that is not a window: the number boxes' rule.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QString>

namespace vorp::shell::settings {

// The number a digits-only box stands for, held to lo..hi. An empty box, or one without a number,
// counts as below lo; a number too long to hold counts as above hi.
int clampedNumber(const QString &text, int lo, int hi);

// How long this workstation may stand idle before its windows lock, in minutes: a setting of the
// workstation (a front desk in the waiting room may want less than a clinician's room), kept in
// the program folder's workstation file. Missing or unreadable, the default.
inline constexpr int DefaultIdleLockMinutes = 10;
inline constexpr int MinIdleLockMinutes = 1;
inline constexpr int MaxIdleLockMinutes = 240;
int idleLockMinutes(const ProgramDir &dir);
// Writes it (held to the range), whole or not at all; the error names the file and why.
Status setIdleLockMinutes(const ProgramDir &dir, int minutes);

} // namespace vorp::shell::settings
