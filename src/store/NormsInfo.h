#pragma once
#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

#include <QHash>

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

// The reliabilities of the scales' T-scores that came with the norms, by scale code, as stored (a
// number text); empty for a norms file that holds none.
Result<QHash<QString, QString>> normReliabilities(Connection &norms);
// Makes `byScale` the norms' only reliabilities (within the caller's transaction, if one is open).
// A norms file without the info table cannot keep any: that fails, unless there are none to keep.
Status setNormReliabilities(Connection &norms, const QHash<QString, QString> &byScale);
} // namespace vorp::store
