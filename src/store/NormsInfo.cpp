#include "store/NormsInfo.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace vorp::store {
Result<bool> normsAreDemonstration(const ProgramDir &dir) {
  auto conn = Connection::open(dir, schema::file::Norms);
  if (!conn)
    return conn.status();
  auto rows = selectAll(*conn.value(), schema::table::NormsInfo);
  if (!rows)
    return false; // a norms file without our info table came from elsewhere: the clinic's own
  for (const Row &r : *rows)
    if (r.value(schema::field::InfoKey) == QLatin1String(schema::normsinfo::KindKey))
      return r.value(schema::field::InfoValue) != QLatin1String(schema::normsinfo::KindClinical);
  return false;
}
} // namespace vorp::store
