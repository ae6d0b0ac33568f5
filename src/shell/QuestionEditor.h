#pragma once
// The question texts of the problem items (QU of QUS, one row per item number).

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QString>

namespace vorp::shell::questions {

// Item 56 is asked as seven fixed sub-items; its text is shown but never edited.
inline constexpr int FixedItem = 56;
bool isEditable(int item);

// The text of item n (the first row whose code is n); the empty text when there is no such row.
Result<QString> readText(const ProgramDir &dir, int item);
// Writes the text of item n; adds the row when it is missing. Item 56 is refused.
Status writeText(const ProgramDir &dir, int item, const QString &text);

} // namespace vorp::shell::questions
