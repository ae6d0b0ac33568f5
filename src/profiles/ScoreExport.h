#pragma once
// Every subject's scores as one CSV file for spreadsheets and statistics programs.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QStringList>

namespace vorp::profiles {

// The header row: code, names, sex, age, completion date, unanswered count, the sixteen raw scores,
// then the T-score and percentile of each of them.
QStringList exportHeader();

// Writes one row per subject (register order) to `path`, UTF-8 with a byte-order mark, through a
// temporary file that replaces `path` only when complete. Nothing is written to the data files.
// A subject whose sex or age selects no norms, or whose raw score has no norm row, gets empty
// T-score and percentile cells. Returns the number of subjects written.
Result<qint64> exportScores(const ProgramDir &dir, const QString &path);

} // namespace vorp::profiles
