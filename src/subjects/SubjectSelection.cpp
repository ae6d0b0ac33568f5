#include "subjects/SubjectSelection.h"
#include "store/Schema.h"

namespace vorp::subjects {

Selection selectByCode(store::Connection &c, const QString &code) {
  Selection s;
  if (code.isEmpty())
    return s;
  auto row = store::firstByCode(c, store::schema::table::Subject, code);
  if (!row) {
    s.outcome = SelectionOutcome::Failed;
    s.error = row.error();
    return s;
  }
  if (!row->has_value()) {
    s.outcome = SelectionOutcome::NotFound;
    return s;
  }
  s.outcome = SelectionOutcome::Selected;
  s.subject = **row;
  return s;
}

Selection selectByCode(const ProgramDir &dir, const QString &code) {
  if (code.isEmpty())
    return {};
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn) {
    Selection s;
    s.outcome = SelectionOutcome::Failed;
    s.error = conn.error();
    return s;
  }
  return selectByCode(*conn.value(), code);
}

} // namespace vorp::subjects
