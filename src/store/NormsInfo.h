#pragma once
#include "store/ProgramDir.h"
#include "store/Result.h"

namespace vorp::store {
// True while the norms file holds the built-in demonstration tables (or says nothing about itself).
Result<bool> normsAreDemonstration(const ProgramDir &dir);
} // namespace vorp::store
