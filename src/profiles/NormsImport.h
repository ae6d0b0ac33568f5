#pragma once
// Replacing the demonstration norms with the clinic's own tables. Both files are checked completely
// before either table is touched; the replacement is one transaction.

#include "store/Database.h"
#include "base/ProgramDir.h"

#include <QList>
#include <QString>

namespace vorp::profiles {

// The rows of one norm file (CSV, UTF-8, a header row of `code` and the 64 norm column names in any
// order). Fails, naming the file, line and column, when a column is missing, unknown or repeated, a
// code is not a raw score as the lookup writes it (0 to 999) or is repeated, a T-score is not a whole
// number from 0 to 120, or a percentile is not a percentage (optionally after <, >, <=, >=). A file
// larger than any norm table could be is refused before it is read.
Result<QList<store::Row>> readNormFile(const QString &path);

// Reads and checks both files, then replaces TTT (boys) and TTT2 (girls) and marks the norms as the
// clinic's own. Nothing changes unless everything succeeds.
Status importNorms(const ProgramDir &dir, const QString &boysPath, const QString &girlsPath);

} // namespace vorp::profiles
