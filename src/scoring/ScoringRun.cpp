#include "scoring/ScoringRun.h"
#include "store/Audit.h"
#include "store/Schema.h"
#include "store/Views.h"

#include <QJsonArray>

namespace vorp::scoring {
namespace {

ScoringRun failed(RunOutcome outcome, Status why) {
  ScoringRun run;
  run.outcome = outcome;
  run.status = std::move(why);
  return run;
}

// Reads the subject's first IDE row and first Answer row with this code and scores them. `ideId`
// receives the ID of the IDE row that was read, so that the scores go back to that very row even
// when the register holds the code twice.
// Read for a view of the subject (store/Views.h) when `view` names one.
ScoringRun readAndCompute(store::Connection &c, const QString &code, qint64 *ideId,
                          std::optional<store::AuditedAction> view = std::nullopt) {
  if (code.isEmpty())
    return {};
  Result<std::optional<store::Row>> ide = std::optional<store::Row>();
  Result<std::optional<store::Row>> answers = std::optional<store::Row>();
  if (view) {
    auto record = store::readForView(c, *view, code, store::ViewedRecord::Answers);
    if (!record)
      return failed(RunOutcome::Failed, record.status());
    ide = store::ViewedRecord::first(record->subjects);
    answers = store::ViewedRecord::first(record->answers);
  } else {
    ide = store::firstByCode(c, store::schema::table::Subject, code);
    if (ide && ide->has_value())
      answers = store::firstByCode(c, store::schema::table::Answer, code);
  }
  if (!ide)
    return failed(RunOutcome::Failed, ide.status());
  if (!ide->has_value())
    return failed(RunOutcome::NotFound, Status::success());
  // A subject without an Answer row has answered nothing: every item counts as empty.
  if (!answers)
    return failed(RunOutcome::Failed, answers.status());
  const store::Row answerRow = answers->value_or(store::Row());
  ScoringRun run;
  run.outcome = RunOutcome::Scored;
  run.result = score(**ide, answerRow);
  run.unansweredItems = unansweredItems(answerRow);
  if (ideId)
    *ideId = store::rowId(**ide);
  return run;
}

template <class F> ScoringRun onSubjects(const ProgramDir &dir, const QString &code, F f) {
  if (code.isEmpty())
    return {};
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return failed(RunOutcome::Failed, conn.status());
  return f(*conn.value(), code);
}

} // namespace

store::Row syndromeScoreFields(const Scores &scores) {
  store::Row fields;
  for (const Scale &s : Scales)
    if (s.storedField)
      fields.insert(QLatin1String(s.storedField), QString::number(scores[s]));
  return fields;
}

ScoringRun computeSubject(store::Connection &c, const QString &code) { return readAndCompute(c, code, nullptr); }

ScoringRun viewSubject(store::Connection &c, const QString &code, store::AuditedAction view) {
  return readAndCompute(c, code, nullptr, view);
}

ScoringRun scoreSubject(store::Connection &c, const QString &code) {
  if (code.isEmpty())
    return {};
  // Read and write in one transaction, so the stored scores belong to exactly the answers read.
  store::Transaction tx(c);
  if (!tx.begun())
    return failed(RunOutcome::Failed, tx.begun());
  qint64 id = 0;
  ScoringRun run = readAndCompute(c, code, &id, store::AuditedAction::ViewScores);
  if (run.outcome != RunOutcome::Scored)
    return run; // the transaction rolls back; nothing was written
  Status stored = store::updateById(c, store::schema::table::Subject, id, syndromeScoreFields(run.result.scores));
  // Shown once stored: the view goes into the audit trail with the scores, or neither does.
  if (stored)
    stored = store::endView(c, store::AuditedAction::ViewScores, code, store::AuditOutcome::Done, false);
  if (stored)
    stored = tx.commit();
  if (!stored) {
    run.outcome = RunOutcome::NotStored;
    run.status = stored;
  }
  return run;
}

ScoringRun computeSubject(const ProgramDir &dir, const QString &code) {
  return onSubjects(dir, code, [](store::Connection &c, const QString &k) { return computeSubject(c, k); });
}

ScoringRun scoreSubject(const ProgramDir &dir, const QString &code) {
  return onSubjects(dir, code, [](store::Connection &c, const QString &k) { return scoreSubject(c, k); });
}

QString failureText(const ScoringRun &run, const QString &code) {
  switch (run.outcome) {
  case RunOutcome::Scored:
    return QString();
  case RunOutcome::EmptyCode:
    return QStringLiteral("a subject code is needed");
  case RunOutcome::NotFound:
    return QStringLiteral("no subject has the code \"%1\"").arg(code);
  case RunOutcome::Failed:
    return QStringLiteral("the subject register cannot be read: %1").arg(run.status.error());
  case RunOutcome::NotStored:
    return QStringLiteral("the scores of subject \"%1\" could not be stored: %2").arg(code, run.status.error());
  }
  return QString();
}

Failure runFailure(const ScoringRun &run, const QString &code) {
  const Failure why = run.status.ok() ? Failure(QString()) : run.status.failure();
  return Failure(failureText(run, code), why.kind(), why.holder());
}

QJsonObject subjectJson(const ScoringRun &run) {
  const ScoringResult &r = run.result;
  QJsonArray items;
  for (int i : run.unansweredItems)
    items.append(i);
  QJsonArray invalid;
  for (const QString &f : r.invalidItems)
    invalid.append(f);
  QJsonObject raw;
  for (const Scale &s : Scales)
    raw.insert(QLatin1String(s.code), r.scores[s]);
  return QJsonObject{{QStringLiteral("code"), r.code},
                     {QStringLiteral("firstName"), r.firstName},
                     {QStringLiteral("lastName"), r.surname},
                     {QStringLiteral("sex"), r.gender},
                     {QStringLiteral("age"), r.age},
                     {QStringLiteral("relation"), r.relation},
                     {QStringLiteral("education"), r.education},
                     {QStringLiteral("date"), r.completionDate},
                     {QStringLiteral("unanswered"), r.unanswered},
                     {QStringLiteral("unansweredItems"), items},
                     {QStringLiteral("invalidItems"), invalid},
                     {QStringLiteral("raw"), raw}};
}

} // namespace vorp::scoring
