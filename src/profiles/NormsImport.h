#pragma once
// Replacing the demonstration norms with the clinic's own tables. Both files are checked completely
// before either table is touched; the replacement is one transaction.

#include "base/ProgramDir.h"
#include "store/Database.h"

#include <QHash>
#include <QList>
#include <QString>

namespace vorp::profiles {

// The rows of one norm file (CSV, UTF-8, a header row of `code` and the 64 norm column names in any
// order). Fails, naming the file, line and column, when a column is missing, unknown or repeated, a
// code is not a raw score as the lookup writes it (0 to 999) or is repeated, a T-score is not a whole
// number from 0 to 120, or a percentile is not a percentage (optionally after <, >, <=, >=). A file
// larger than any norm table could be is refused before it is read.
Result<QList<store::Row>> readNormFile(const QString &path);

// The reliabilities of a norm table's scales (CSV, UTF-8, a header row "scale,reliability", then a
// row per scale: its code and a number greater than 0 and less than 1). Scales left out have none.
// Fails, naming the file and line, for an unknown or repeated scale or a number out of range.
// Gives the scale codes with the numbers as the file writes them.
Result<QHash<QString, QString>> readReliabilityFile(const QString &path);

// Reads and checks both files (and the reliabilities, when a file of them is named), then replaces
// TTT (boys) and TTT2 (girls) and the reliabilities (none when no file is named: those of the tables
// replaced do not belong to the new ones) and marks the norms as the clinic's own. Nothing changes
// unless everything succeeds. Refused while another program has the folder open; the folder is held
// until the import is done. In a folder, an import that committed but whose entry the trail could
// not take then fails with `importedUnrecorded` set: the norms did change.
Status importNorms(const ProgramDir &dir, const QString &boysPath, const QString &girlsPath,
                   const QString &reliabilitiesPath = QString(), bool *importedUnrecorded = nullptr);

} // namespace vorp::profiles
