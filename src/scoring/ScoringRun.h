#pragma once
// One scoring of one subject, as the scoring window and vorp-cli do it: read the subject's IDE and
// Answer rows afresh, compute the sixteen scores, and (for scoreSubject) store the eight syndrome
// scores in that IDE row. Nothing here shows anything; callers decide how to say what happened.

#include "base/ProgramDir.h"
#include "scoring/Scales.h"
#include "store/Audit.h"
#include "store/Database.h"

#include <QJsonObject>

namespace vorp::scoring {

enum class RunOutcome {
  Scored,    // read, computed and (for scoreSubject) stored
  EmptyCode, // no code was given; nothing was read
  NotFound,  // no IDE row has this code (a code with a quote is just a code that matches nothing)
  Failed,    // the register could not be read; `error` says why
  NotStored, // read and computed, but the scores could not be written; `error` says why
};

struct ScoringRun {
  RunOutcome outcome = RunOutcome::EmptyCode;
  ScoringResult result;       // the subject, when hasResult()
  QList<int> unansweredItems; // items 1..112 left empty, ascending
  // Failed, NotStored: why, with what kind of failure it was and who held the register, if anyone.
  Status status = Status::success();
  // True when `result` holds the subject that was asked for (it may still be unstored).
  bool hasResult() const { return outcome == RunOutcome::Scored || outcome == RunOutcome::NotStored; }
};

// Reads and computes; writes nothing (for the profiles and for export).
ScoringRun computeSubject(store::Connection &subjects, const QString &code);
// Reads for a view of the subject (store/Views.h: on a server the read records it) and computes;
// the caller ends the view with store::endView once it knows what became of it.
ScoringRun viewSubject(store::Connection &subjects, const QString &code, store::AuditedAction view);
// Reads, computes and writes the eight syndrome scores to the subject's IDE row, in one transaction.
ScoringRun scoreSubject(store::Connection &subjects, const QString &code);
// The same on the subject database of a program directory.
ScoringRun computeSubject(const ProgramDir &dir, const QString &code);
ScoringRun scoreSubject(const ProgramDir &dir, const QString &code);

// The eight IDE fields and their decimal texts for these scores.
store::Row syndromeScoreFields(const Scores &scores);

// What went wrong, in a line for a command-line user (empty when the run has a stored result).
QString failureText(const ScoringRun &run, const QString &code);
// The same as a failure of its own kind and holder, to pass on from a run that went wrong.
Failure runFailure(const ScoringRun &run, const QString &code);

// The subject and its raw scores for scripts: code, firstName, lastName, sex, age, relation,
// education, date, unanswered, unansweredItems (ascending), invalidItems (the Answer fields whose
// text is not 0, 1 or 2, as the fields name them) and raw (the sixteen scale codes, Int and Ext
// included, as whole numbers).
QJsonObject subjectJson(const ScoringRun &run);

} // namespace vorp::scoring
