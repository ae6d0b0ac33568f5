#pragma once
#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

namespace vorp::store {
// True while the norms file holds the built-in demonstration tables. A norms file that says nothing
// about itself (no info table or no kind row) came from elsewhere and counts as the clinic's own.
Result<bool> normsAreDemonstration(const ProgramDir &dir);
// The same on an open connection to the norms.
Result<bool> normsAreDemonstration(Connection &norms);

// Records on an open norms file that its tables are now the clinic's own, taken from `source`
// (within the caller's transaction, if one is open). A norms file from elsewhere that has no info
// table keeps its schema: it counts as the clinic's own already.
Status markNormsClinical(Connection &norms, const QString &source);
} // namespace vorp::store
