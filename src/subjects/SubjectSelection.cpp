/*
 * Looks up the first IDE row whose code equals the given text, either on an open connection or
 * after opening the subjects file of a program folder. An empty code returns EmptyCode without
 * touching the store, and a store failure passes through unchanged.
 */
#include "subjects/SubjectSelection.h"
#include "store/Schema.h"

namespace vorp::subjects {

Result<Selection> selectByCode(store::Connection &c, const QString &code) {
  Selection s;
  if (code.isEmpty())
    return s;
  auto row = store::firstByCode(c, store::schema::table::Subject, code);
  if (!row)
    return row.failure();
  s.outcome = row->has_value() ? SelectionOutcome::Selected : SelectionOutcome::NotFound;
  if (row->has_value())
    s.subject = **row;
  return s;
}

Result<Selection> selectByCode(const ProgramDir &dir, const QString &code) {
  if (code.isEmpty())
    return Selection{};
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  return selectByCode(*conn.value(), code);
}

} // namespace vorp::subjects
