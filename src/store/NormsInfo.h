#pragma once
#include "base/ProgramDir.h"
#include "base/Result.h"

namespace vorp::store {
// True while the norms file holds the built-in demonstration tables. A norms file that says nothing
// about itself (no info table or no kind row) came from elsewhere and counts as the clinic's own.
Result<bool> normsAreDemonstration(const ProgramDir &dir);
} // namespace vorp::store
