#pragma once
// Every subject's competence record (sports, hobbies, clubs, jobs, friends, comparisons, school) as
// one CSV file beside the score export, with the values as the data files store them.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QStringList>

namespace vorp::profiles {

// code, firstName, lastName, then every field of the Activity table but its record id and code.
QStringList competenceExportHeader();

// Writes one row per subject (register order) to `path`, UTF-8 with a byte-order mark, through a
// temporary file that replaces `path` only when complete; a subject without a competence record gets
// empty cells. Cells are made safe for spreadsheet programs. Returns the number of subjects written.
Result<qint64> exportCompetence(const ProgramDir &dir, const QString &path);

} // namespace vorp::profiles
