/*
 * Builds a subject's syndrome and DSM profiles from its scoring run and the norm rows chosen by
 * its sex and age, and records each view in the audit trail. Both profileSubject overloads go
 * through profileAndRecord: it checks the stored particulars, reads and scores the subject through
 * viewSubject, builds the profiles with profilesOf and loadNormsFor, then ends the view as Done or
 * Refused depending on whether profiles were made. The directory overload opens its connections
 * through openProfileSources and writes the entry at once (now = true). endViewNow and
 * recordViewNow also write an entry at once, and they turn a failed write for a shown view into
 * viewNotRecorded's failure.
 */
#include "profiles/SubjectProfiles.h"
#include "store/Audit.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/Views.h"

namespace vorp::profiles {

// Sex quotes the stored gender text and Age the stored age text, not the parsed values. None gives
// an empty string, so callers should pass only a real problem.
QString describeProblem(ProfileProblem problem, const scoring::ScoringResult &subject) {
  switch (problem) {
  case ProfileProblem::Sex:
    return QStringLiteral("subject %1: the sex \"%2\" is neither of the two that have norm tables")
        .arg(subject.code, subject.gender);
  case ProfileProblem::Age:
    return QStringLiteral("subject %1: the age \"%2\" is not a number, so no norm columns can be chosen")
        .arg(subject.code, subject.age);
  case ProfileProblem::None:
    break;
  }
  return QString();
}

Result<SubjectNorms> loadNormsFor(store::Connection &norms, const scoring::ScoringResult &subject) {
  // The problem check must come first, because sex and ageYears are dereferenced below only after
  // problemOf has returned None.
  if (const ProfileProblem problem = problemOf(subject); problem != ProfileProblem::None)
    return Result<SubjectNorms>::failure(describeProblem(problem, subject));
  const QString table = normTableFor(*subject.sex);
  const bool older = twelveOrOver(*subject.ageYears);
  auto rows = NormTable::load(norms, table, subject.scores, older);
  if (!rows)
    return Result<SubjectNorms>::failure(
        QStringLiteral("the norm table %1 cannot be read: %2").arg(table, rows.error()));
  // The age group is returned with the rows so that buildProfile reads the same column group the
  // rows were loaded for.
  return SubjectNorms{std::move(rows.value()), older};
}

Result<SubjectProfiles> profilesOf(const scoring::ScoringRun &run, store::Connection &norms, bool demonstration) {
  // A run without a result fails through runFailure, which reports the code stored in its result.
  if (!run.hasResult())
    return scoring::runFailure(run, run.result.code);
  auto n = loadNormsFor(norms, run.result);
  if (!n)
    return n.failure();
  SubjectProfiles out;
  out.run = run;
  out.syndrome = buildProfile(ProfileKind::Syndrome, run.result.scores, n->table, n->twelveOrOver);
  out.dsm = buildProfile(ProfileKind::Dsm, run.result.scores, n->table, n->twelveOrOver);
  // Both profiles get the same demonstration flag and the same answer notices through chained
  // assignment.
  out.syndrome.demonstrationNorms = out.dsm.demonstrationNorms = demonstration;
  out.syndrome.answerNotices = out.dsm.answerNotices = scoring::answerNotices(run.result);
  return out;
}

namespace {
// `now`: the view written before the profiles are given back, for a caller that shows them to
// someone who may then go; else gathered with the connection's other views.
Result<SubjectProfiles> profileAndRecord(store::Connection &subjects, store::Connection &norms, const QString &code,
                                         bool demonstration, bool now) {
  constexpr auto view = store::AuditedAction::ViewProfile;
  // A profile the child's particulars choose no norms for (its sex, its age) is refused before
  // anything clinical is read, and its entry says so.
  if (!code.isEmpty()) {
    auto ide = store::firstByCode(subjects, store::schema::table::Subject, code);
    if (!ide)
      return ide.failure();
    if (ide->has_value()) {
      const scoring::ScoringResult particulars = scoring::particulars(**ide);
      if (const ProfileProblem problem = problemOf(particulars); problem != ProfileProblem::None) {
        (void)store::endView(subjects, view, code, store::AuditOutcome::Refused, now);
        return Failure(describeProblem(problem, particulars));
      }
    }
  }
  const scoring::ScoringRun run = scoring::viewSubject(subjects, code, view);
  if (!run.hasResult())
    return scoring::runFailure(run, code);
  // A profile nobody may see without its entry in the audit trail; one that could not be made
  // (its norms unreadable) was refused, and its entry says so.
  auto p = profilesOf(run, norms, demonstration);
  const auto outcome = p ? store::AuditOutcome::Done : store::AuditOutcome::Refused;
  // If the entry cannot be written, profiles that were made are withheld and viewNotRecorded is
  // returned instead. If no profiles were made, their own failure wins over the audit failure.
  if (auto s = store::endView(subjects, view, code, outcome, now); !s)
    return p ? viewNotRecorded(code, s) : p.failure();
  return p;
}
} // namespace

Result<SubjectProfiles> profileSubject(store::Connection &subjects, store::Connection &norms, const QString &code,
                                       bool demonstration) {
  return profileAndRecord(subjects, norms, code, demonstration, false);
}

// Only the message is rewrapped; the failure's kind and holder are carried over from `why`.
Failure viewNotRecorded(const QString &code, const Status &why) {
  return Failure(QStringLiteral("the scores of subject %1 are not shown: their view cannot be recorded in the audit "
                                "trail: %2")
                     .arg(code, why.error()),
                 why.failure().kind(), why.failure().holder());
}

Status endViewNow(store::Connection &subjects, store::AuditedAction action, const QString &code,
                  store::AuditOutcome outcome) {
  const Status s = store::endView(subjects, action, code, outcome, true);
  // Only a Done view's failed write is reworded as not shown; a refused view's failure comes back
  // unchanged.
  if (!s && outcome == store::AuditOutcome::Done)
    return viewNotRecorded(code, s);
  return s;
}

Status recordViewNow(store::Connection &subjects, store::AuditedAction action, const QString &code,
                     store::AuditOutcome outcome) {
  // For a Done view the record is first read for the view, so that read happens before the view is
  // ended. A refused view skips the read.
  if (outcome == store::AuditOutcome::Done)
    if (auto read = store::readForView(subjects, action, code, 0); !read)
      return viewNotRecorded(code, read.status());
  return endViewNow(subjects, action, code, outcome);
}

Result<SubjectProfiles> profilesOfAdministration(const store::AdministrationRecord &a, store::Connection &norms,
                                                 bool demonstration) {
  // The run is assembled here as Scored from the stored subject row and answers, without
  // viewSubject, so this path writes no audit entry itself.
  scoring::ScoringRun run;
  run.outcome = scoring::RunOutcome::Scored;
  run.result = scoring::score(a.subject, a.answers);
  run.unansweredItems = scoring::unansweredItems(a.answers);
  return profilesOf(run, norms, demonstration);
}

Result<ProfileSources> openProfileSources(const ProgramDir &dir) {
  auto subjects = store::Connection::open(dir, store::schema::file::Subjects);
  if (!subjects)
    return subjects.failure();
  // If the norms cannot be opened, the early return releases the subjects connection that was
  // already open.
  auto norms = store::Connection::open(dir, store::schema::file::Norms);
  if (!norms)
    return norms.failure();
  auto demo = store::normsAreDemonstration(*norms.value());
  if (!demo)
    return demo.failure();
  return ProfileSources{std::move(subjects.value()), std::move(norms.value()), *demo};
}

Result<SubjectProfiles> profileSubject(const ProgramDir &dir, const QString &code) {
  auto sources = openProfileSources(dir);
  if (!sources)
    return sources.failure();
  // The entry is written before the profiles are returned (now = true).
  return profileAndRecord(*sources->subjects, *sources->norms, code, sources->demonstration, true);
}

} // namespace vorp::profiles
