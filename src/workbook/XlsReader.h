#pragma once
// Reads the cells of one worksheet of a legacy .xls workbook (BIFF in a compound file) with FreeXL.

#include "base/Result.h"
#include "workbook/WorkbookCells.h"

#include <QByteArray>
#include <QString>

namespace vorp::workbook::xls {

// The worksheet named `sheetName` (compared without regard to case), keeping the cells `wanted` accepts.
Result<workbook::SheetCells> readSheet(const QString &path, const QString &sheetName,
                                       const workbook::CellFilter &wanted);

// True when the data starts like a compound file (the container of .xls workbooks).
bool looksLikeCompoundFile(const QByteArray &head);

} // namespace vorp::workbook::xls
