/*
 * Maps sheet boxes to Answer fields, labels and grid cells, and drives the typing advance. Boxes
 * up to LastItem, except GroupedItem, edit item fields; boxes FirstPartBox to LastBox edit the
 * grouped sub-item fields in order. isOnSheet, nextBox and previousBox all rest on fieldOf
 * returning non-empty text. Typing counts changes made while typing and asks for a write every
 * ChangesPerWrite changes.
 */
#include "administration/AnswerSheet.h"
#include "administration/ItemPages.h"
#include "administration/Texts.h"
#include "base/Digits.h"
#include "store/Schema.h"

namespace vorp::administration::sheet {
namespace {
int partIndex(int box) { return box - FirstPartBox; } // 0 for 56a .. 6 for 56g
bool isPartBox(int box) { return box >= FirstPartBox && box <= LastBox; }
} // namespace

QString fieldOf(int box) {
  if (isPartBox(box))
    return groupedSubItems()[partIndex(box)].field;
  if (box >= FirstBox && box <= LastItem && box != GroupedItem)
    return itemText(box);
  return QString();
}

bool isOnSheet(int box) { return !fieldOf(box).isEmpty(); }

QString labelOf(int box) {
  using namespace texts;
  static const char *const parts[] = {SheetLabel56a, SheetLabel56b, SheetLabel56c, SheetLabel56d,
                                      SheetLabel56e, SheetLabel56f, SheetLabel56g};
  if (isPartBox(box))
    return QString::fromUtf8(parts[partIndex(box)]);
  return isOnSheet(box) ? QString::number(box) : QString();
}

Cell cellOf(int box) {
  if (isPartBox(box)) // below item 112 in the last column
    return {Columns - 1, (LastItem - 1) % RowsPerColumn + 1 + partIndex(box)};
  // Example: box 21 gives column 1, row 0; box 112 gives column 5, row 11.
  return {(box - 1) / RowsPerColumn, (box - 1) % RowsPerColumn};
}

std::optional<int> nextBox(int box) {
  for (int m = box + 1; m <= LastBox; ++m)
    if (isOnSheet(m))
      return m;
  return std::nullopt;
}

std::optional<int> previousBox(int box) {
  for (int m = box - 1; m >= FirstBox; --m)
    if (isOnSheet(m))
      return m;
  return std::nullopt;
}

bool acceptsKey(bool backspace, const QString &typed) {
  if (backspace || typed.isEmpty())
    return true;
  // More than one character at once, such as a pasted "12", is refused.
  const auto value = typed.size() == 1 ? digits::valueOf(typed[0]) : std::nullopt;
  return value && *value <= 2;
}

Typing::Advance Typing::boxChanged(int box) {
  Advance a;
  // Changes made while the boxes are filled from the database neither move the focus nor count.
  if (m_marker == Marker::Loading)
    return a;
  a.focusBox = nextBox(box);
  if (!a.focusBox)
    return a; // the last box neither moves nor counts
  // After nineteen counted changes, the twentieth sets write and restarts the count at 0.
  if (++m_changes >= ChangesPerWrite) {
    m_changes = 0;
    a.write = true;
  }
  return a;
}

} // namespace vorp::administration::sheet
