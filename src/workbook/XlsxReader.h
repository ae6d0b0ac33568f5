#pragma once
// Reads the cells of one worksheet of an .xlsx workbook (a zip of XML parts): the sheet list of the
// workbook, shared strings, inline strings, numbers, booleans and the cached values of formula
// cells. Workbooks come from outside (phones, other spreadsheet programs), so every part is size-
// limited and every malformed part is a failure with a reason, never a crash.

#include "base/Result.h"
#include "workbook/WorkbookCells.h"

#include <QByteArray>
#include <QString>

namespace vorp::workbook::xlsx {

// The largest workbook file and the largest uncompressed part read (a guard against zip bombs).
inline constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
inline constexpr qint64 MaxPartBytes = 32 * 1024 * 1024;

// The worksheet named `sheetName` (compared without regard to case, as spreadsheet programs do),
// keeping the cells `wanted` accepts.
Result<workbook::SheetCells> readSheet(const QString &path, const QString &sheetName,
                                       const workbook::CellFilter &wanted);
Result<workbook::SheetCells> readSheet(const QByteArray &fileData, const QString &sheetName,
                                       const workbook::CellFilter &wanted);

// True when the data starts like a zip archive.
bool looksLikeZip(const QByteArray &head);

} // namespace vorp::workbook::xlsx
