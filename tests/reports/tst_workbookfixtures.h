#pragma once
// Workbooks made inside the tests: answer workbooks written with libxlsxwriter in the layout the
// program hands out, and hand-made .xlsx packages (zips of XML we write) for what other
// spreadsheet programs put in their files.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vorp::test::workbook {

// An answer workbook: `answers` maps a slot (1..119) to a number (int/double), a boolean or a text.
// An empty marker leaves Z3 empty.
struct AnswerSheet {
  QMap<int, QVariant> answers;
  QString marker;               // default: the program's marker
  QString sheetName;            // default: the program's sheet name
  bool inlineStrings = false;   // libxlsxwriter's constant-memory mode writes inline strings
  bool extraSheetFirst = false; // a sheet of another name before ours
};
AnswerSheet defaultSheet();
// Writes the workbook; fails the test (and returns false) when libxlsxwriter refuses.
bool writeAnswerXlsx(const QString &path, const AnswerSheet &sheet);

using Parts = QList<QPair<QString, QByteArray>>;
QByteArray zip(const Parts &parts);
bool writeFile(const QString &path, const QByteArray &data);

// A minimal but complete .xlsx package with one worksheet named `sheetName` holding `sheetData`
// (the content of <sheetData>) and, when given, the <si> items of the shared strings part.
Parts minimalPackage(const QByteArray &sheetData, const QByteArray &sharedItems = QByteArray(),
                     const QString &sheetName = QString());

// The same package with our marker in Z3 and `cells` (XML of <c> elements) in row 2.
QByteArray packageWithRow2(const QByteArray &cells, const QByteArray &sharedItems = QByteArray());

// The expected slots of answers given as slot -> text.
QStringList slotsWith(const QMap<int, QString> &texts);

} // namespace vorp::test::workbook

Q_DECLARE_METATYPE(vorp::test::workbook::AnswerSheet)
