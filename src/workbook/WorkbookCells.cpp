/*
 * Converts cell numbers and positions to the text forms spreadsheets show.
 */
#include "workbook/WorkbookCells.h"

#include <cmath>

namespace vorp::workbook {

QString numberText(double value) {
  if (!std::isfinite(value))
    return QString::number(value);
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(qint64(value));
  return QString::number(value, 'g', 15).toUpper();
}

// Column 28: (28 - 1) % 26 gives B, then (28 - 1) / 26 = 1 gives A, so row 5 is "AB5".
QString cellName(int row, int column) {
  QString letters;
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row);
}

} // namespace vorp::workbook
