/*
 * Reads one worksheet of a legacy .xls workbook through FreeXL into a SheetCells grid. readSheet
 * opens the file, refuses password-protected workbooks, finds the sheet by name without regard to
 * case, selects it and walks its reported range cell by cell. Handle holds the FreeXL handle for
 * the whole call, so every early return closes it. Any FreeXL failure returns a message carrying
 * FreeXL's code instead of partial cells.
 */
#include "workbook/XlsReader.h"

#include <QFile>
#include <freexl.h>

namespace vorp::workbook::xls {

using workbook::SheetCells;

namespace {

// Closes the FreeXL handle when readSheet returns by any path; the pointer stays null until
// freexl_open fills it.
struct Handle {
  const void *h = nullptr;
  ~Handle() {
    if (h)
      freexl_close(h);
  }
};

Result<SheetCells> failure(const QString &what, int code) {
  return Result<SheetCells>::failure(QStringLiteral("%1 (FreeXL error %2)").arg(what).arg(code));
}

} // namespace

// Compares only the first bytes of the data with the fixed compound-file signature; data shorter
// than the signature never matches.
bool looksLikeCompoundFile(const QByteArray &head) { return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

Result<SheetCells> readSheet(const QString &path, const QString &sheetName, const workbook::CellFilter &wanted) {
  Handle x;
  const QByteArray name = QFile::encodeName(path);
  if (int rc = freexl_open(name.constData(), &x.h); rc != FREEXL_OK) {
    x.h = nullptr; // a failed open leaves nothing to close
    return failure(QStringLiteral("not an xls workbook"), rc);
  }
  unsigned int info = 0;
  if (int rc = freexl_get_info(x.h, FREEXL_BIFF_PASSWORD, &info); rc != FREEXL_OK)
    return failure(QStringLiteral("cannot read the workbook"), rc);
  if (info == FREEXL_BIFF_OBFUSCATED)
    return Result<SheetCells>::failure(QStringLiteral("the workbook is protected by a password"));
  unsigned int sheets = 0;
  if (int rc = freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &sheets); rc != FREEXL_OK)
    return failure(QStringLiteral("cannot read the sheet list"), rc);

  int found = -1;
  // Stops at the first matching name; indexes above 0xFFFF are not tried because FreeXL takes the
  // sheet index as an unsigned short.
  for (unsigned int i = 0; i < sheets && i <= 0xFFFF && found < 0; ++i) {
    const char *n = nullptr;
    if (freexl_get_worksheet_name(x.h, static_cast<unsigned short>(i), &n) == FREEXL_OK && n &&
        QString::fromUtf8(n).compare(sheetName, Qt::CaseInsensitive) == 0)
      found = int(i);
  }
  if (found < 0)
    return Result<SheetCells>::failure(QStringLiteral("the workbook has no worksheet named \"%1\"").arg(sheetName));
  if (int rc = freexl_select_active_worksheet(x.h, static_cast<unsigned short>(found)); rc != FREEXL_OK)
    return failure(QStringLiteral("cannot open worksheet \"%1\"").arg(sheetName), rc);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (int rc = freexl_worksheet_dimensions(x.h, &rows, &columns); rc != FREEXL_OK)
    return failure(QStringLiteral("cannot read the size of worksheet \"%1\"").arg(sheetName), rc);

  SheetCells cells;
  // FreeXL counts rows and columns from zero while SheetCells and the filter count from one, so
  // FreeXL cell (0, 2) is row 1, column 3; the loops also stop at MaxRow and MaxColumn whatever
  // size the sheet reports.
  for (unsigned int r = 0; r < rows && r < unsigned(workbook::MaxRow); ++r) {
    for (unsigned int c = 0; c < columns && c < unsigned(workbook::MaxColumn); ++c) {
      const int row = int(r) + 1;
      const int column = int(c) + 1;
      if (wanted && !wanted(row, column))
        continue;
      FreeXL_CellValue v;
      if (int rc = freexl_get_cell_value(x.h, r, static_cast<unsigned short>(c), &v); rc != FREEXL_OK)
        return failure(QStringLiteral("cell %1 cannot be read").arg(workbook::cellName(row, column)), rc);
      switch (v.type) {
      case FREEXL_CELL_INT:
        cells.set(row, column, QString::number(v.value.int_value));
        break;
      case FREEXL_CELL_DOUBLE:
        cells.set(row, column, workbook::numberText(v.value.double_value));
        break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        // Text, date and time cells all keep FreeXL's text; a null text pointer stores a null
        // QString.
        cells.set(row, column, v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString());
        break;
      default: // FREEXL_CELL_NULL: an empty cell
        break;
      }
    }
  }
  return cells;
}

} // namespace vorp::workbook::xls
