#pragma once
// Reading one subject's two profiles from the program directory without writing anything: what
// vorp-cli prints and what the profile windows look up when they open.

#include "base/ProgramDir.h"
#include "profiles/Profile.h"
#include "scoring/ScoringRun.h"
#include "store/Administrations.h"
#include "store/Audit.h"

#include <memory>

namespace vorp::profiles {

// The norm rows a subject's profiles read, from the table of the subject's sex.
struct SubjectNorms {
  NormTable table;
  bool twelveOrOver = false;
};
// Fails for a sex or age that selects no norms (see problemOf) and when the norms cannot be read.
Result<SubjectNorms> loadNormsFor(store::Connection &norms, const scoring::ScoringResult &subject);

// The subjects and the norms of a program directory, open for reading profiles, and whether the
// norms are the demonstration table.
struct ProfileSources {
  std::unique_ptr<store::Connection> subjects, norms;
  bool demonstration = false;
};
Result<ProfileSources> openProfileSources(const ProgramDir &dir);

// Both profiles of a scored subject.
struct SubjectProfiles {
  scoring::ScoringRun run; // the subject, its scores and unanswered items
  Profile syndrome;
  Profile dsm;
};

// Both profiles of a scoring run that has its subject; `demonstration` marks them as read from
// demonstration norms.
Result<SubjectProfiles> profilesOf(const scoring::ScoringRun &run, store::Connection &norms, bool demonstration);
// Reads and scores the subject (storing nothing), then builds both profiles from open connections.
Result<SubjectProfiles> profileSubject(store::Connection &subjects, store::Connection &norms, const QString &code,
                                       bool demonstration);
// The same from the data files of a program directory.
Result<SubjectProfiles> profileSubject(const ProgramDir &dir, const QString &code);

// Both profiles of one administration of a child, from its rows as they stood then (its age and
// sex then choose the norms); for the latest, the same as profileSubject.
Result<SubjectProfiles> profilesOfAdministration(const store::AdministrationRecord &a, store::Connection &norms,
                                                 bool demonstration);

// Why a child's scores are not shown: their view could not be recorded in the audit trail.
Failure viewNotRecorded(const QString &code, const Status &why);
// Ends a view of the child's record read for it (store/Views.h) and writes its entry at once, before
// what it read is shown to someone who may then go: a failure of a view that was to be shown says
// it is not shown.
Status endViewNow(store::Connection &subjects, store::AuditedAction action, const QString &code,
                  store::AuditOutcome outcome = store::AuditOutcome::Done);
// A view (or a refused one) of what a window already holds (a profile it opens, a report it
// writes): the child's record read for it (on a server the read records it) and ended at once.
Status recordViewNow(store::Connection &subjects, store::AuditedAction action, const QString &code,
                     store::AuditOutcome outcome = store::AuditOutcome::Done);

// A plain text for a problem that keeps a subject from being profiled (for vorp-cli and logs).
QString describeProblem(ProfileProblem problem, const scoring::ScoringResult &subject);

} // namespace vorp::profiles
