#pragma once
// The answer sheet without its widgets: which box edits which Answer field, where each box stands,
// which keys a box takes, and the advance with its change counter and automatic write.

#include <QString>
#include <optional>

namespace vorp::administration::sheet {

inline constexpr int FirstBox = 1;
inline constexpr int LastBox = 120;
// Box 56 and box 113 are bound to nothing and are not on the sheet; item 56 is edited in the
// seven part boxes 114 (56a) to 120 (56g).
inline constexpr int FirstPartBox = 114;
inline constexpr int ChangesPerWrite = 20;
inline constexpr int Columns = 6;
inline constexpr int RowsPerColumn = 20;
inline constexpr int RowsPerBlock = 10;

// The Answer field of a box, or the empty text for the unbound boxes 56 and 113.
QString fieldOf(int box);
bool isOnSheet(int box);
// The label beside a box: its number, or "56 الف" to "56 ز" for the part boxes.
QString labelOf(int box);
// Every box holds one answer, one character: the item-56 part boxes too, so that a second digit
// typed into a filled box cannot make an answer of "12".
inline constexpr int MaxLength = 1;

struct Cell {
  int column; // 0 for items 1-20 .. 5 for items 101-112 and the part boxes
  int row;    // 0..19; rows 10..19 form the second block of ten
};
Cell cellOf(int box);

// The box the focus moves to after box n changed: the next box on the sheet in item order, so the
// advance passes over the unbound boxes 56 and 113; none after the last box.
std::optional<int> nextBox(int box);
// The box before box n in item order; none before the first.
std::optional<int> previousBox(int box);

// Backspace and the digits 0, 1 and 2 reach a box, typed with a Latin, Persian or Arabic-Indic
// keyboard. Other typed characters are refused; keys that type nothing (arrows, Delete) keep moving
// and editing as usual.
bool acceptsKey(bool backspace, const QString &typed);

// The typing marker and the change counter.
class Typing {
public:
  enum class Marker { Loading, Typing };
  struct Advance {
    std::optional<int> focusBox; // where the focus goes, its content selected
    bool write = false;          // the twentieth change: write the row now
  };
  // The boxes are being filled from the database: their changes are not typing.
  void startLoading() { m_marker = Marker::Loading; }
  // Any key pressed in a box, taken or refused.
  void keyPressed() { m_marker = Marker::Typing; }
  Advance boxChanged(int box);
  // After a write the count starts again.
  void written() { m_changes = 0; }

  Marker marker() const { return m_marker; }
  int changes() const { return m_changes; }

private:
  Marker m_marker = Marker::Loading;
  int m_changes = 0;
};

} // namespace vorp::administration::sheet
