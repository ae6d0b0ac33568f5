// libFuzzer target over the .xlsx reader. Workbooks come from parents' phones and other programs;
// no input may crash the reader, hang it or make it read without bound.
//
// The first byte picks what the rest is:
//   even: a whole workbook file, as it would be chosen in the window;
//   odd:  the XML of the worksheet part, packed into an otherwise valid workbook, so that the
//         fuzzer spends its time in the XML rather than in zip headers.

#include "workbook/XlsxReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <zip.h>

namespace {

QByteArray zipped(const QByteArray &sheetXml) {
  const QByteArray rootRels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const QByteArray workbook =
      "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"VORP\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const QByteArray rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/></Relationships>";
  const QByteArray shared = "<sst><si><t>a</t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si></sst>";
  const std::pair<const char *, const QByteArray *> parts[] = {{"_rels/.rels", &rootRels},
                                                               {"xl/workbook.xml", &workbook},
                                                               {"xl/_rels/workbook.xml.rels", &rels},
                                                               {"xl/sharedStrings.xml", &shared},
                                                               {"xl/worksheets/sheet1.xml", &sheetXml}};
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t *z = out ? zip_open_from_source(out, ZIP_TRUNCATE, &err) : nullptr;
  zip_error_fini(&err);
  if (!z) {
    if (out)
      zip_source_free(out);
    return {};
  }
  zip_source_keep(out);
  for (const auto &[name, data] : parts) {
    zip_source_t *src = zip_source_buffer(z, data->constData(), zip_uint64_t(data->size()), 0);
    const zip_int64_t index = src ? zip_file_add(z, name, src, 0) : -1;
    if (index < 0) {
      zip_source_free(src);
      continue;
    }
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  QByteArray result;
  if (zip_close(z) == 0 && zip_source_open(out) == 0) {
    char buf[8192];
    zip_int64_t n;
    while ((n = zip_source_read(out, buf, sizeof buf)) > 0)
      result.append(buf, qsizetype(n));
    zip_source_close(out);
  } else {
    zip_discard(z);
  }
  zip_source_free(out);
  return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  const QByteArray file = (data[0] & 1) ? zipped(QByteArray(rest)) : rest;
  auto cells = vorp::workbook::xlsx::readSheet(file, QStringLiteral("VORP"), [](int, int) { return true; });
  if (cells.ok())
    (void)cells->text(2, 3);
  return 0;
}
