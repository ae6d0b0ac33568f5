#pragma once
// The hand-over to the reports built from the program directory rather than from an open profile
// window: what vorp-cli reports and the window pictures use. Same profile, same painter, the stored
// interpretation.

#include "reports/ProfileOutput.h"
#include "store/ProgramDir.h"
#include "store/Result.h"

namespace vorp::reports {

// The subject `code` profiled as the profile window shows it, with the interpretation stored in the
// subject's record (Taf or Taf2) and the window picture rendered off-screen on white.
Result<ProfileOutput> profileOutputFor(const ProgramDir &dir, const QString &code, ProfileKind kind);

} // namespace vorp::reports
