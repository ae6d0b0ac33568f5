#pragma once
// The subject details a clinician types: the IDE fields the registration panel and the editing
// window bind, in reading order, and what registering, correcting and deleting a subject write.
// Plain logic over the store; the windows only gather the inputs and show the outcome.

#include "store/Database.h"

#include <QStringList>
#include <optional>

namespace vorp::subjects {

// The IDE fields of the detail form in reading order (right to left, top to bottom).
QStringList detailFields();
// The detail fields the editing window may change: all but the code and the registration time.
QStringList editableFields();

// ---- Registration ----

// The next free code after the register's last row (insertion order): that row's leading decimal
// number plus one, moved up past codes that exist (compared as text written without leading
// zeros). Empty when the register is empty. Reads one row and probes the code index in batches.
Result<QString> proposeCode(store::Connection &subjects);
// The leading decimal number of a code plus `add`, as decimal text without leading zeros; digits
// are added as text, so a code of any length works. Leading blanks are skipped; no number counts as 0.
QString leadingNumberPlus(const QString &code, int add);

// The inputs registration requires, in the order they are checked.
enum class RequiredInput { Code, FirstName, LastName, Sex, Age, Education };
// The first required input whose value is exactly the empty text (a value of blanks passes).
std::optional<RequiredInput> firstMissing(const store::Row &ide);
const char *missingMessage(RequiredInput input); // the texts:: message of that input
QString fieldOf(RequiredInput input);

enum class RegistrationOutcome { Saved, Missing, Duplicate, Failed };
struct Registration {
  RegistrationOutcome outcome = RegistrationOutcome::Failed;
  RequiredInput missing = RequiredInput::Code; // when Missing
  // When Failed: why, with what kind of failure it was and who held the register, if anyone.
  Status status = Status::success();
};
// Checks the inputs and the code, then writes the IDE row with the subject's empty Answer and
// Activity rows in one transaction: all three or none.
Registration registerSubject(store::Connection &subjects, const store::Row &ide);

// ---- Editing ----

// The fields of `edited` whose value differs from `stored`, limited to the editable fields.
store::Row changedFields(const store::Row &stored, const store::Row &edited);
// Writes the changed fields of the subject row with this ID.
Status saveSubjectChanges(store::Connection &subjects, qint64 id, const store::Row &changes);
// The same, unless another workstation changed one of those fields since the row was read as
// `asRead`: then nothing is written and the outcome names them (store::CheckedUpdate).
Result<store::CheckedUpdate> saveSubjectChangesChecked(store::Connection &subjects, qint64 id, const store::Row &asRead,
                                                       const store::Row &changes);

// ---- Deletion ----

// The rows one deletion removes: the first IDE row of the code and, where they exist, the first
// Answer and Activity rows of the same code.
struct SubjectRows {
  QString code;
  qint64 ide = 0;
  std::optional<qint64> answer;
  std::optional<qint64> activity;
};
// Nothing when no IDE row has the code (exact text).
Result<std::optional<SubjectRows>> findForDeletion(store::Connection &subjects, const QString &code);
// Deletes those rows in one transaction: all of them or none.
Status deleteSubjectRows(store::Connection &subjects, const SubjectRows &rows);

} // namespace vorp::subjects
