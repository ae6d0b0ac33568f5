/*
 * Writes the clinic details and the print-logo flag into the first row of the settings file's
 * Theme table. saveDetails and savePrintLogo go through writeThemeRow, which inserts a row into an
 * empty table and otherwise updates the first row by its ID. saveDetailsChecked sends only the
 * changed fields, through an update that succeeds only if they still match the row as read.
 */
#include "store/ClinicDetails.h"
#include "store/Schema.h"

namespace vorp::store::clinic {

QStringList detailFields() {
  using namespace schema::field;
  QStringList f;
  // The list is name and address, then the six contact fields in contactBlock's order.
  for (const char *name : {ClinicName, ClinicAddress, Email, Telegram, Instagram, Website, Twitter, Telephone})
    f << QString::fromLatin1(name);
  return f;
}

namespace {
Status writeThemeRow(const ProgramDir &dir, const store::Row &values) {
  auto conn = store::Connection::open(dir, schema::file::Settings);
  if (!conn)
    return conn.status();
  store::Connection &c = *conn.value();
  auto rows = store::selectAll(c, schema::table::Theme);
  if (!rows)
    return rows.status();
  if (rows->isEmpty()) {
    // The row the reports read must exist; without it nothing typed here would ever be kept.
    store::Row fresh = values;
    // A new row from saveDetails lacks the flag and gets "0", so printing is off. savePrintLogo's
    // own value is kept.
    if (!fresh.contains(QLatin1String(schema::field::PrintLogo)))
      fresh.insert(schema::field::PrintLogo, QStringLiteral("0"));
    return store::insertRow(c, schema::table::Theme, fresh).status();
  }
  return store::updateById(c, schema::table::Theme, store::rowId(rows->first()), values);
}
} // namespace

Status saveDetails(const ProgramDir &dir, const store::Row &values) {
  store::Row row;
  for (const QString &f : detailFields())
    row.insert(f, values.value(f));
  return writeThemeRow(dir, row);
}

Result<store::CheckedUpdate> saveDetailsChecked(const ProgramDir &dir, const store::Row &asRead,
                                                const store::Row &values) {
  using R = Result<store::CheckedUpdate>;
  auto conn = store::Connection::open(dir, schema::file::Settings);
  if (!conn)
    return conn.failure();
  store::Connection &c = *conn.value();
  auto rows = store::selectAll(c, schema::table::Theme);
  if (!rows)
    return rows.failure();
  // An empty table has nothing another workstation could have changed. The plain save inserts the
  // row, and the outcome is marked found.
  if (rows->isEmpty()) {
    if (auto s = saveDetails(dir, values); !s)
      return s.failure();
    store::CheckedUpdate made;
    made.found = true;
    return R(made);
  }
  store::Row changed;
  for (const QString &f : detailFields())
    if (values.contains(f) && values.value(f) != asRead.value(f))
      changed.insert(f, values.value(f));
  return store::updateByIdIfUnchanged(c, schema::table::Theme, store::rowId(rows->first()), asRead, changed);
}

Status savePrintLogo(const ProgramDir &dir, bool on) {
  return writeThemeRow(dir, {{schema::field::PrintLogo, on ? QStringLiteral("1") : QStringLiteral("0")}});
}

} // namespace vorp::store::clinic
