#pragma once
// Reading a parent's answer workbook (.xlsx or .xls) into the 119 answer slots, and storing the
// answers in the subject's Answer row.

#include "base/Result.h"
#include "store/Database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vorp::workbook {

enum class ReadOutcome {
  Read,        // every slot read
  WrongMarker, // a workbook, but the marker cell does not hold our marker ("Error A1")
  Unreadable,  // not a workbook, no answer sheet, or a part/cell that cannot be read ("Error A4")
};

struct AnswerWorkbook {
  ReadOutcome outcome = ReadOutcome::Unreadable;
  QStringList answers; // SlotCount texts when Read, otherwise empty
  QString detail;      // why, when not Read (for logs and vorp-cli; the window shows the fixed text)
  bool ok() const { return outcome == ReadOutcome::Read; }
};

// Reads the whole workbook before anything is handed back: a workbook that fails half-way gives
// no answers at all, so the caller's answers can never become a mixture of two workbooks.
// The format is taken from the file's content, not its name (phones rename files freely).
AnswerWorkbook readAnswerWorkbook(const QString &path);

// The message that tells the user how reading went: title and text, exactly as the window shows them.
struct Notice {
  QString title;
  QString text;
};
Notice readNotice(const AnswerWorkbook &read);

// Makes sure the subject has an Answer row (adds one holding only the code).
Status ensureAnswerRow(store::Connection &subjects, const QString &code);

// Stores the answers in the subject's first Answer row in one transaction: all 119 fields or none.
// Slots 1..56 and 63..119 are trimmed, the parts b..g of item 56 are kept as read. The latest
// administration is recorded as entered from a workbook.
Status saveAnswerSlots(store::Connection &subjects, const QString &code, const QStringList &answers);

// Begins a new administration of the subject holding these answers, in one transaction: the
// latest is set aside as it is (store/Administrations.h). `date` and `time` as the subject's record
// stores them; the informant and relation stay the latest's when not given. Gives back the new
// administration's number.
Result<int> saveAsNewAdministration(store::Connection &subjects, const QString &code, const QStringList &answers,
                                    const QString &date, const QString &time, const std::optional<QString> &informant,
                                    const std::optional<QString> &relation);

} // namespace vorp::workbook
