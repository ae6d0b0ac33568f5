#pragma once
// Where the answers stand in an answer workbook, and which Answer field each one fills.
// The blank workbook the program writes and the reader share these values, so a workbook the
// program handed out is always one it accepts.

#include <QString>

namespace vorp::workbook {

// The one worksheet that is read, and the marker that makes a workbook ours.
inline constexpr auto SheetName = "VORP";
inline constexpr auto Marker = "VORP-ANSWERS-1";
inline constexpr int MarkerRow = 3; // Z3
inline constexpr int MarkerColumn = 26;

// Answer slot n (1..119) stands in column C, row n + 1.
inline constexpr int SlotCount = 119;
inline constexpr int AnswerColumn = 3;
inline constexpr int FirstAnswerRow = 2;
inline constexpr int slotRow(int slot) { return slot + FirstAnswerRow - 1; }

// Slots 1..55 are items 1..55, slot 56 is item 56 part a, 57..62 are parts b..g, 63..119 items 57..113.
inline constexpr int FirstItem56Part = 56;
inline constexpr int LastItem56Part = 62;

// The Answer field a slot fills.
QString fieldOfSlot(int slot);
// Parts b..g of item 56 keep their text exactly as read; every other slot is stored trimmed.
bool slotIsTrimmed(int slot);
// The text a slot's field receives.
QString storedText(int slot, const QString &read);

} // namespace vorp::workbook
