/*
 * Builds .xlsx test inputs in two ways. writeAnswerXlsx drives libxlsxwriter to lay out an
 * AnswerSheet's slots and marker the way the reader expects. minimalPackage assembles the XML
 * parts of a one-sheet package by hand, and zip packs any list of parts into archive bytes.
 * packageWithRow2 chains these hand-made steps, wrapping given row-2 cells with a marker row, and
 * writeFile puts raw bytes on disk for tests that need a path. slotsWith builds the expected slot
 * list in the shape the readers return, one entry per slot.
 */
#include "tst_workbookfixtures.h"
#include "workbook/WorkbookLayout.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>
#include <zip.h>

namespace vorp::test::workbook {

using namespace vorp::workbook;

AnswerSheet defaultSheet() {
  AnswerSheet s;
  // Starts from the program's own marker and sheet name, so tests only change what they mean to
  // break; a default-constructed AnswerSheet keeps both empty instead.
  s.marker = QString::fromLatin1(Marker);
  s.sheetName = QString::fromLatin1(SheetName);
  return s;
}

bool writeAnswerXlsx(const QString &path, const AnswerSheet &sheet) {
  // Holds libxlsxwriter's scratch files; it and tmpDir must outlive workbook_close, which is why
  // both are locals of the whole function.
  QTemporaryDir tmp;
  const QByteArray file = QFile::encodeName(path);
  const QByteArray tmpDir = QFile::encodeName(tmp.path());
  lxw_workbook_options opt = {};
  // Constant-memory mode is how libxlsxwriter comes to write inline strings, so the reader gets
  // that cell type only when the sheet asks for it.
  opt.constant_memory = sheet.inlineStrings ? LXW_TRUE : LXW_FALSE;
  opt.tmpdir = const_cast<char *>(tmpDir.constData());
  lxw_workbook *wb = workbook_new_opt(file.constData(), &opt);
  if (!wb)
    return false;
  if (sheet.extraSheetFirst) {
    // A decoy at 0-based row 2, column 25 (cell Z3, where the marker goes) of a sheet placed
    // first, so a reader that picks the sheet by position rather than by name finds the wrong one.
    lxw_worksheet *other = workbook_add_worksheet(wb, "Sheet1");
    worksheet_write_string(other, 2, 25, "not here", nullptr);
  }
  lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.sheetName.toUtf8().constData());
  // Constant-memory mode wants rows in order: row 1 (index 1) holds slot 1, row 2 the marker.
  for (int slot = 1; slot <= SlotCount; ++slot) {
    // slotRow is 1-based while libxlsxwriter counts from 0; slotRow(1) is 2, so slot 1 lands at
    // index 1. The column constants get the same -1 below.
    const lxw_row_t row = lxw_row_t(slotRow(slot) - 1);
    // A slot missing from the map yields an invalid QVariant and leaves its cell absent, which
    // reads back as empty.
    const auto v = sheet.answers.value(slot);
    if (v.isValid()) {
      // Bool is tested first; Int and Double both become numbers (an int 2 reads back as "2"), and
      // any other type is written as its text.
      if (v.typeId() == QMetaType::Bool)
        worksheet_write_boolean(ws, row, AnswerColumn - 1, v.toBool(), nullptr);
      else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
        worksheet_write_number(ws, row, AnswerColumn - 1, v.toDouble(), nullptr);
      else
        worksheet_write_string(ws, row, AnswerColumn - 1, v.toString().toUtf8().constData(), nullptr);
    }
    // The marker is written in the same pass as the slot sharing its row, keeping rows ascending
    // for constant-memory mode; an empty marker writes nothing there.
    if (slotRow(slot) == MarkerRow && !sheet.marker.isEmpty())
      worksheet_write_string(ws, row, MarkerColumn - 1, sheet.marker.toUtf8().constData(), nullptr);
  }
  const lxw_error e = workbook_close(wb);
  if (e != LXW_NO_ERROR) {
    // qFail records the failure with libxlsxwriter's message; the false return also lets the
    // caller's QVERIFY stop the test.
    QTest::qFail(lxw_strerror(e), __FILE__, __LINE__);
    return false;
  }
  return true;
}

QByteArray zip(const Parts &parts) {
  // The archive is built in a temporary file and read back; the directory is removed when the
  // function returns.
  QTemporaryDir tmp;
  const QString path = tmp.filePath(QStringLiteral("p.zip"));
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z)
    return {};
  for (const auto &p : parts) {
    // With a last argument of 0, libzip does not free the buffer, so the part bytes must stay
    // valid until zip_close, which runs before this function returns.
    zip_source_t *src = zip_source_buffer(z, p.second.constData(), zip_uint64_t(p.second.size()), 0);
    if (!src || zip_file_add(z, p.first.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
      // After a failed add the source still belongs to the caller and is freed here; libzip takes
      // it over only on success.
      zip_source_free(src);
      zip_discard(z);
      return {};
    }
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return {};
  }
  QFile f(path);
  // Any failure, here or above, yields an empty array, which a reader then sees as an empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data) {
  QFile f(path);
  // True only when the file opens and every byte is written.
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

Parts minimalPackage(const QByteArray &sheetData, const QByteArray &sharedItems, const QString &sheetName) {
  // An empty name falls back to the program's sheet name; the name is placed into the workbook XML
  // attribute as given.
  const QByteArray name = (sheetName.isEmpty() ? QString::fromLatin1(SheetName) : sheetName).toUtf8();
  Parts p;
  auto add = [&p](const char *part, const QByteArray &xml) { p.append(qMakePair(QString::fromLatin1(part), xml)); };
  add("[Content_Types].xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
  add("_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                     "Target=\"xl/workbook.xml\"/></Relationships>");
  add("xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                         "<sheet name=\"" +
                             name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                    "Target=\"worksheets/sheet1.xml\"/>";
  // Only a null sharedItems leaves out the shared strings relationship and part; an empty but
  // non-null array still adds a part with no items. Both the default argument and {} are null.
  if (!sharedItems.isNull())
    rels += "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>";
  rels += "</Relationships>";
  add("xl/_rels/workbook.xml.rels", rels);
  add("xl/worksheets/sheet1.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
          sheetData + "</sheetData></worksheet>");
  if (!sharedItems.isNull())
    add("xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                    sharedItems + "</sst>");
  return p;
}

QByteArray packageWithRow2(const QByteArray &cells, const QByteArray &sharedItems) {
  // Row 3 carries the marker as an inline string at Z3, so the given cells sit in row 2 of a sheet
  // that otherwise passes the marker check.
  const QByteArray data = "<row r=\"2\">" + cells + "</row><row r=\"3\"><c r=\"Z3\" t=\"inlineStr\"><is><t>" +
                          QByteArray(Marker) + "</t></is></c></row>";
  return zip(minimalPackage(data, sharedItems));
}

QStringList slotsWith(const QMap<int, QString> &texts) {
  QStringList s;
  for (int slot = 1; slot <= SlotCount; ++slot)
    s << texts.value(slot);
  return s;
}

} // namespace vorp::test::workbook
