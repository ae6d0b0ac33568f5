#pragma once
// The reports print what a profile hands over; the hand-over's types are the profiles' own, named
// here so that the reports' signatures stay short.

#include "profiles/ProfileOutput.h"

namespace vorp::reports {
using profiles::CompetencePart;
using profiles::ProfileKind;
using profiles::ProfileOutput;
using profiles::ScaleRow;
} // namespace vorp::reports
