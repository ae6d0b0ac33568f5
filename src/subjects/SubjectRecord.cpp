/*
 * Holds the subject-detail logic behind the registration, editing and deletion windows, all of it
 * running through store calls on one connection. detailFields fixes the IDE columns that
 * registration copies, and editableFields trims that list to what an edit may touch.
 * registerSubject and deleteSubjectRows each do their checks and writes inside one
 * store::Transaction, so a failure part way returns before commit. proposeCode builds on
 * leadingNumberPlus, and the save functions use editableOnly, so a code or registration time
 * passed in among the changes is never written.
 */
#include "subjects/SubjectRecord.h"
#include "store/Administrations.h"
#include "store/Schema.h"
#include "subjects/Texts.h"

namespace vorp::subjects {

namespace f = store::schema::field;
namespace t = store::schema::table;

// Registration copies exactly these fields from the input row, and editableFields starts from this
// list, so a field added here becomes both registered and editable unless removed there.
QStringList detailFields() {
  return {f::Code,           f::FirstName,        f::LastName,         f::Age,       f::Sex,
          f::CompletionDate, f::RegistrationTime, f::BirthDate,        f::School,    f::Education,
          f::NotInSchool,    f::FatherOccupation, f::MotherOccupation, f::Informant, f::InformantRelation};
}

QStringList editableFields() {
  QStringList fields = detailFields();
  fields.removeAll(QLatin1String(f::Code));
  fields.removeAll(QLatin1String(f::RegistrationTime));
  return fields;
}

// The successor is worked on the digits as text, with leading zeros dropped. For example, " 0099x"
// with add 1 skips the blank and the zeros, giving "99". Each 9 plus the carry becomes 0 and
// carries 1, and the last carry is prepended, giving "100". With no digits at all and add 1, the
// loop does not run and the result is "1". With add 0, the result is "0".
QString leadingNumberPlus(const QString &code, int add) {
  qsizetype i = 0;
  while (i < code.size() && code.at(i) == QLatin1Char(' '))
    ++i;
  QString digits;
  for (; i < code.size() && code.at(i) >= QLatin1Char('0') && code.at(i) <= QLatin1Char('9'); ++i)
    if (!digits.isEmpty() || code.at(i) != QLatin1Char('0'))
      digits.append(code.at(i));
  // Decimal addition on the text itself: a code longer than any integer type still gets a successor.
  int carry = add;
  // The carry may exceed 9 when add is large. For example, "5" plus 64 gives 69: the digit becomes
  // 9, the carry becomes 6, and the carry is prepended, giving "69".
  for (qsizetype k = digits.size() - 1; k >= 0 && carry > 0; --k) {
    const int d = digits.at(k).digitValue() + carry;
    digits[k] = QLatin1Char(char('0' + d % 10));
    carry = d / 10;
  }
  if (carry > 0)
    digits.prepend(QString::number(carry));
  return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// An empty register yields an empty text rather than a failure. The first pass probes only last+1.
// After that, start advances by the previous batch: the next pass probes 2..65, then 66..129. The
// loop ends only when a candidate is missing from the register.
Result<QString> proposeCode(store::Connection &c) {
  auto last = store::lastRow(c, t::Subject);
  if (!last)
    return last.failure();
  if (!last->has_value())
    return QString();
  const QString lastCode = (*last)->value(f::Code);
  // Usually the very next number is free: probe it alone, then runs of candidates, so that a long
  // run of taken codes costs one indexed query per batch instead of one per code.
  int batch = 1;
  for (int start = 1;; start += batch, batch = 64) {
    QStringList candidates;
    candidates.reserve(batch);
    for (int k = 0; k < batch; ++k)
      candidates << leadingNumberPlus(lastCode, start + k);
    auto present = store::presentCodes(c, t::Subject, candidates);
    if (!present)
      return present.failure();
    for (const QString &candidate : std::as_const(candidates))
      if (!present->contains(candidate))
        return candidate;
  }
}

namespace {
// Each required input paired with its IDE field and message. The array order is the order
// firstMissing reports, so a form missing both the code and the age is told about the code.
struct Required {
  RequiredInput input;
  const char *field;
  const char *message;
};
constexpr Required kRequired[] = {
    {RequiredInput::Code, f::Code, texts::MissingCode},
    {RequiredInput::FirstName, f::FirstName, texts::MissingFirstName},
    {RequiredInput::LastName, f::LastName, texts::MissingLastName},
    {RequiredInput::Sex, f::Sex, texts::MissingSex},
    {RequiredInput::Age, f::Age, texts::MissingAge},
    {RequiredInput::Education, f::Education, texts::MissingEducation},
};
// The lookup falls back to the code entry for a value not in the table. Each RequiredInput value
// has an entry.
const Required &required(RequiredInput input) {
  for (const Required &r : kRequired)
    if (r.input == input)
      return r;
  return kRequired[0];
}
} // namespace

std::optional<RequiredInput> firstMissing(const store::Row &ide) {
  for (const Required &r : kRequired)
    if (ide.value(QLatin1String(r.field)).isEmpty())
      return r.input;
  return std::nullopt;
}

const char *missingMessage(RequiredInput input) { return required(input).message; }
QString fieldOf(RequiredInput input) { return QLatin1String(required(input).field); }

// The missing-input check runs before any transaction is opened. The duplicate check runs inside
// the transaction, together with the inserts. Every early return after a failed step leaves
// outcome at its default Failed and carries the step's status.
Registration registerSubject(store::Connection &c, const store::Row &ide) {
  Registration r;
  if (auto missing = firstMissing(ide)) {
    r.outcome = RegistrationOutcome::Missing;
    r.missing = *missing;
    return r;
  }
  const QString code = ide.value(f::Code);
  auto failed = [&r](const Status &s) {
    r.status = s;
    return r;
  };
  store::Transaction tx(c);
  if (!tx.begun())
    return failed(tx.begun());
  auto exists = store::codeExists(c, t::Subject, code);
  if (!exists)
    return failed(exists.status());
  if (*exists) {
    r.outcome = RegistrationOutcome::Duplicate;
    return r;
  }
  store::Row values;
  for (const QString &field : detailFields())
    values.insert(field, ide.value(field));
  // The Answer and Activity rows start with only the code, so later saves of scores find a row of
  // that code to update.
  for (auto [table, row] : {std::pair{t::Subject, values}, std::pair{t::Answer, store::Row{{f::Code, code}}},
                            std::pair{t::Activity, store::Row{{f::Code, code}}}}) {
    if (auto id = store::insertRow(c, table, row); !id)
      return failed(id.status());
  }
  if (auto s = tx.commit(); !s)
    return failed(s);
  r.outcome = RegistrationOutcome::Saved;
  return r;
}

// A field absent from `edited` is no change, even when `stored` has a value. Non-editable fields
// are never reported.
store::Row changedFields(const store::Row &stored, const store::Row &edited) {
  store::Row changes;
  for (const QString &field : editableFields()) {
    auto it = edited.constFind(field);
    if (it != edited.constEnd() && *it != stored.value(field))
      changes.insert(field, *it);
  }
  return changes;
}

namespace {
// Keeps only the editable keys, so a caller cannot rewrite the code or the registration time
// through a save.
store::Row editableOnly(const store::Row &changes) {
  store::Row values;
  for (const QString &field : editableFields())
    if (changes.contains(field))
      values.insert(field, changes.value(field));
  return values;
}
} // namespace

// With nothing editable to write, the store is not touched.
Status saveSubjectChanges(store::Connection &c, qint64 id, const store::Row &changes) {
  const store::Row values = editableOnly(changes);
  if (values.isEmpty())
    return Status::success();
  return store::updateById(c, t::Subject, id, values);
}

// Reports a save with nothing to write as a found row, so callers treat it like a successful
// write. A row gone since it was read becomes a failure rather than a result.
Result<store::CheckedUpdate> saveSubjectChangesChecked(store::Connection &c, qint64 id, const store::Row &asRead,
                                                       const store::Row &changes) {
  const store::Row values = editableOnly(changes);
  if (values.isEmpty()) {
    store::CheckedUpdate nothing;
    nothing.found = true;
    return nothing;
  }
  auto r = store::updateByIdIfUnchanged(c, t::Subject, id, asRead, values);
  if (r && !r->found)
    return Result<store::CheckedUpdate>::failure(
        QStringLiteral("the row being saved no longer exists in %1").arg(QLatin1String(t::Subject)));
  return r;
}

// Takes only the first row of the code in each table. The Answer and Activity ids stay unset when
// those rows are absent, and deletion then skips them.
Result<std::optional<SubjectRows>> findForDeletion(store::Connection &c, const QString &code) {
  using Found = Result<std::optional<SubjectRows>>;
  auto ide = store::firstByCode(c, t::Subject, code);
  if (!ide)
    return ide.failure();
  if (!ide->has_value())
    return Found(std::optional<SubjectRows>());
  SubjectRows rows;
  rows.code = code;
  rows.ide = store::rowId(**ide);
  for (auto [table, slot] : {std::pair{t::Answer, &rows.answer}, std::pair{t::Activity, &rows.activity}}) {
    auto row = store::firstByCode(c, table, code);
    if (!row)
      return row.failure();
    if (row->has_value())
      *slot = store::rowId(**row);
  }
  return Found(std::optional<SubjectRows>(rows));
}

// The check for a remaining row of the code runs inside the same transaction after the deletes. It
// therefore sees this deletion, and administrations are forgotten only when no other IDE row
// shares the code.
Status deleteSubjectRows(store::Connection &c, const SubjectRows &rows) {
  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  if (auto s = store::deleteById(c, t::Subject, rows.ide); !s)
    return s;
  if (rows.answer)
    if (auto s = store::deleteById(c, t::Answer, *rows.answer); !s)
      return s;
  if (rows.activity)
    if (auto s = store::deleteById(c, t::Activity, *rows.activity); !s)
      return s;
  // The child's earlier administrations go with the last row of its code, so that a child
  // registered later under the same code does not inherit them.
  auto remains = store::codeExists(c, t::Subject, rows.code);
  if (!remains)
    return remains.status();
  if (!*remains)
    if (auto s = store::forgetAdministrations(c, rows.code); !s)
      return s;
  return tx.commit();
}

} // namespace vorp::subjects
