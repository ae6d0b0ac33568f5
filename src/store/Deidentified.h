#pragma once
// The register's children as a researcher may see them: numbers without names. Each child's code
// becomes a pseudonym, a keyed hash (HMAC-SHA-256) that stays the same for the clinic from export
// to export, so that a researcher can follow a child without learning who it is; the key never
// leaves the register. No name, no date of birth (the age in whole years instead), no free text:
// only the sex, the age and the answers to the scored items.
//
// On a server the server computes it, in a function its owner owns: a researcher's login may run
// that function and read nothing else of a child, and the key sits in a table no login but the
// owner's may read. In a folder the key lives in the register's own file, and whoever may open the
// folder may read it: a folder has no staff, the computer's own accounts are its boundary.

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

namespace vorp::store {

class Connection;

// The answer fields a de-identified row carries, in this order: the problem items, item 56 by its
// parts; no description, no free-text item.
const QStringList &deidentifiedAnswerFields();

struct DeidentifiedChild {
  QString pseudonym;           // 64 hex digits
  QString sex;                 // as stored
  std::optional<int> ageYears; // whole years; nothing when the stored age is no number of years
  QStringList answers;         // deidentifiedAnswerFields(), in that order
};

// Where the pseudonyms' key is kept, for the one who exports to be told.
struct DeidentifiedExportInfo {
  qint64 children = 0;
  QString keyKeptIn;
};

// Every child of the register de-identified, handed to `fn` one at a time (in no order a caller may
// rely on). Makes the key on first need, and leaves the export's entry in the audit trail.
Result<DeidentifiedExportInfo> forEachDeidentifiedChild(Connection &c,
                                                        const std::function<void(const DeidentifiedChild &)> &fn);

// The age in whole years of a stored age, as the export gives it: a plain decimal number from 0 to
// below 150, its whole part; nothing otherwise.
std::optional<int> wholeYears(QStringView stored);

// A folder's pseudonyms' key carried from the register `from` into `into` (a file about to take its
// place: a restored backup), so that a child keeps its pseudonym across a restore. Nothing to carry
// when `from` never made one; then `into` keeps its own, if any.
Status carryPseudonymKey(Connection &from, Connection &into);

} // namespace vorp::store
