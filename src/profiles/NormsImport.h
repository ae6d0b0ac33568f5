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
// code is empty, not written as a number or repeated, or a T-score is not a number.
Result<QList<store::Row>> readNormFile(const QString &path);

// Reads and checks both files, then replaces TTT (boys) and TTT2 (girls) and marks the norms as the
// clinic's own. Nothing changes unless everything succeeds. Refused while another program has the
// folder open; the folder is held until the import is done.
Status importNorms(const ProgramDir &dir, const QString &boysPath, const QString &girlsPath);

} // namespace vorp::profiles
