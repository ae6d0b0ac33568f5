#pragma once
// Every subject's scores as one CSV file for spreadsheets and statistics programs.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QStringList>

namespace vorp::profiles {

// Which administrations the export writes: each subject's latest (one line per subject, as the
// export always was), or every administration of every subject.
enum class ExportScope { Latest, AllAdministrations };

// The header row: code, names, sex, age, completion date, unanswered count, the sixteen raw scores,
// then the T-score and percentile of each of them. With every administration, the code is followed
// by the administration's number, informant, relation and entry route.
QStringList exportHeader(ExportScope scope = ExportScope::Latest);

// Writes one row per subject (register order) to `path`, UTF-8 with a byte-order mark, through a
// temporary file that replaces `path` only when complete. Nothing is written to the data files.
// A subject whose sex or age selects no norms, or whose raw score has no norm row, gets empty
// T-score and percentile cells. With every administration, the latest administrations come first
// (register order), then the earlier ones in the order they were set aside. Returns the number of
// lines written.
Result<qint64> exportScores(const ProgramDir &dir, const QString &path, ExportScope scope = ExportScope::Latest);
// An export refused before exportScores was asked (a target the caller would not write): its
// attempt recorded in the audit trail as refused.
void recordRefusedExport(const ProgramDir &dir);

// The scores without names, for research: a line per child, its code replaced by its pseudonym (a
// keyed hash that stays the same for the clinic; the key stays in the register), its sex, its age in
// whole years, the unanswered count and the scores as exportScores gives them; no name, date of
// birth or free text. Lines in the order of the pseudonyms. The export leaves its entry in the audit
// trail; on a server a researcher's login may make it and read nothing else of a child.
QStringList deidentifiedHeader();
struct DeidentifiedExport {
  qint64 lines = 0;
  QString keyKeptIn; // where the pseudonyms' key is kept, to tell the one exporting
};
Result<DeidentifiedExport> exportDeidentifiedScores(const ProgramDir &dir, const QString &path);

} // namespace vorp::profiles
