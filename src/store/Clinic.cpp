/*
 * Builds the clinic header from the first row of the settings file's Theme table and from the logo
 * file. load reads that row through readThemeRow and the logo through loadLogo separately. A
 * failed row read still yields the logo, and a missing logo still leaves the row's text.
 */
#include "store/Clinic.h"
#include "store/Schema.h"

#include <QFileInfo>
#include <QImageReader>

namespace vorp::store::clinic {

QString contactBlock(const store::Row &row) {
  using namespace schema::field;
  QString block;
  // The fields go in a fixed order and empty ones are skipped. For example, only an email and a
  // telephone give two CR LF–ended lines with no blank line between them.
  for (const char *f : {Email, Telegram, Instagram, Website, Twitter, Telephone}) {
    const QString v = row.value(QLatin1String(f));
    if (!v.isEmpty())
      block += v + QStringLiteral("\r\n");
  }
  return block;
}

Result<store::Row> readThemeRow(const ProgramDir &dir) {
  auto conn = store::Connection::open(dir, schema::file::Settings);
  if (!conn)
    return conn.failure();
  auto rows = store::selectAll(*conn.value(), schema::table::Theme);
  if (!rows)
    return rows.failure();
  // If Theme holds several rows, only the first is used.
  return rows->isEmpty() ? store::Row() : rows->first();
}

QImage loadLogo(const ProgramDir &dir) {
  // Without a logo file, no image reader (and none of the image plugins it loads) is needed.
  if (!QFileInfo::exists(dir.logoFile()))
    return QImage();
  QImageReader reader(dir.logoFile());
  // The format is taken from the file's bytes rather than its extension.
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

Header load(const ProgramDir &dir) {
  Header h;
  if (auto row = readThemeRow(dir)) {
    h.name = row->value(schema::field::ClinicName);
    h.address = row->value(schema::field::ClinicAddress);
    h.contactBlock = contactBlock(*row);
    // Only the exact text "1" turns printing on; an empty or other value leaves it off.
    h.printLogo = row->value(schema::field::PrintLogo) == QLatin1String("1");
  }
  h.logo = loadLogo(dir);
  return h;
}

} // namespace vorp::store::clinic
