#pragma once
// A child followed over time: every administration with both of its profiles, as the history window
// lists them and the progress profile draws them, and the comparison of two informants.

#include "profiles/Change.h"
#include "profiles/ProfileChart.h"
#include "profiles/SubjectProfiles.h"
#include "store/Administrations.h"

#include <QList>
#include <QString>
#include <optional>

namespace vorp::profiles {

struct HistoryEntry {
  store::AdministrationRecord record;
  // Both profiles of the administration from its own answers and its particulars then; nothing when
  // its sex or age selects no norms (problem says which).
  std::optional<SubjectProfiles> profiles;
  ProfileProblem problem = ProfileProblem::None;
};

// A Persian date ("1403/01/10", in any digits) as a count of days, near enough to order dates and to
// tell which two are closest; nothing for a text that is not such a date.
std::optional<double> dayNumber(const QString &date);

// The child's administrations in date order (those of one date, or undated, in the order they were
// given; undated after the dated), each profiled; empty when no subject has the code. A
// register that cannot be read fails; an administration that cannot be profiled does not. Read for
// a view of the child's scores (store/Views.h), which the caller ends with store::endView().
Result<QList<HistoryEntry>> historyOf(store::Connection &subjects, store::Connection &norms, bool demonstration,
                                      const QString &code);

// How the administration's answers came in, and the administration as a legend or a list names it.
QString entryText(store::EntryRoute entry);
QString administrationLabel(const store::AdministrationRecord &a);

// The progress profile's lines for the given administrations (those without profiles left out), by kind.
QList<ProgressLine> progressLines(const QList<HistoryEntry> &entries, ProfileKind kind);

// The T-score of one scale in a profile; nothing without a norm.
std::optional<double> tScoreOf(const Profile &profile, const QString &scale);

} // namespace vorp::profiles
