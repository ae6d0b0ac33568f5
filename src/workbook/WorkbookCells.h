#pragma once
// The cells of one worksheet as text, as both workbook readers hand them over. Only the cells a
// caller asks for are kept, so a huge sheet does not fill memory with cells nobody reads.

#include <QHash>
#include <QString>
#include <functional>

namespace vorp::workbook {

// Which cells to keep (1-based row and column).
using CellFilter = std::function<bool(int row, int column)>;

class SheetCells {
public:
  void set(int row, int column, const QString &text) { m_cells.insert(key(row, column), text); }
  // The cell's text; an empty or absent cell gives the empty text.
  QString text(int row, int column) const { return m_cells.value(key(row, column)); }
  bool contains(int row, int column) const { return m_cells.contains(key(row, column)); }
  qsizetype size() const { return m_cells.size(); }

private:
  static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
  QHash<quint64, QString> m_cells;
};

// A number as a spreadsheet shows it in a general cell: 1 gives "1", 0.5 gives "0.5", 15 significant
// digits at most.
QString numberText(double value);

// "A1" style name of a cell (1-based row and column).
QString cellName(int row, int column);

// Spreadsheet limits: rows 1..1048576, columns A..XFD.
inline constexpr int MaxRow = 1048576;
inline constexpr int MaxColumn = 16384;

} // namespace vorp::workbook
