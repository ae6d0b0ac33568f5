#pragma once
// The blank answer workbook parents fill in: the fixed sheet, item numbers and question texts in
// answer-slot order, column C with a drop-down of 0, 1 and 2, the marker in Z3; right to left and
// ready to print on A4.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

#include <QString>
#include <QStringList>

namespace vorp::workbook {

// Column A of a slot's row: the item number, and for item 56 the part's letter.
QString slotLabel(int slot);

// Column B of every slot's row, in slot order: the current question texts of QUS (items 1..55 and
// 57..113) and the fixed texts of item 56's seven parts.
Result<QStringList> blankWorkbookQuestions(store::Connection &subjects);

// Writes the workbook to `path`, replacing it only once the new file is complete.
Status writeBlankWorkbook(const QString &path, const QStringList &questions);
// The same with the questions of the program directory's subject database.
Status writeBlankWorkbook(const ProgramDir &dir, const QString &path);

} // namespace vorp::workbook
