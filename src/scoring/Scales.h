#pragma once
// The sixteen scales: which answer fields each sums, and the scored subject that the scoring
// window holds and the profile windows and reports read.

#include "store/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace vorp::scoring {

// Syndrome scales in profile order, then the DSM-oriented scales.
inline constexpr std::array<const char *, 8> SyndromeCodes = {"AD", "WD", "SC", "SP", "TP", "AP", "RB", "AG"};
inline constexpr std::array<const char *, 6> DsmCodes = {"AFP", "ANP", "SOP", "ADH", "OPP", "COP"};

struct ScaleItems {
  const char *code;
  QStringList fields; // Answer field names summed
};
// The fourteen item scales (eight syndrome, six DSM-oriented) with their Answer fields.
const QList<ScaleItems> &itemScales();
QStringList itemsOf(const QString &code);

// An answer's value in a sum: the number at the start of its text; empty or non-numeric is 0.
// Values above MaxAnswerValue count as MaxAnswerValue.
inline constexpr int MaxAnswerValue = 1000000;
int answerValue(QStringView text);

struct Scores {
  std::array<int, 8> syndrome{}; // AD, WD, SC, SP, TP, AP, RB, AG
  std::array<int, 6> dsm{};      // AFP, ANP, SOP, ADH, OPP, COP
  int internalizing = 0;         // AD + WD + SC
  int externalizing = 0;         // RB + AG
  // By scale code (the sixteen codes, Int and Ext included); -1 for an unknown code.
  int byCode(const QString &code) const;
};

// Sums the answers of one Answer row (a missing field counts 0).
Scores compute(const store::Row &answers);

// Items 1..112 whose answer is empty, ascending (field "56" stands for item 56).
QList<int> unansweredItems(const store::Row &answers);

// The same over an answer row given as its texts in one fixed field order, for work on many rows
// (the score export) that should not build a row of named fields per subject. The order is that of
// scoredFields(): items 1..113 (item 56's first part as "56"), then 56b..56g.
inline constexpr int ScoredFieldCount = 113 + 6;
const QStringList &scoredFields();
using AnswerTexts = std::array<QStringView, ScoredFieldCount>;
Scores compute(const AnswerTexts &answers);
QList<int> unansweredItems(const AnswerTexts &answers);
// Views of a row's texts in that order (empty for a missing field), valid while the row is.
AnswerTexts answerTexts(const store::Row &answers);
// " 5  17  " : each number preceded by one blank and followed by two.
QString unansweredList(const QList<int> &items);

// The scored subject.
struct ScoringResult {
  QString code, firstName, surname, gender, age, relation, education, completionDate;
  Scores scores;
  int unanswered = 0;
};

// The subject's particulars from its IDE row, with no scores yet.
ScoringResult particulars(const store::Row &ide);
// Builds the result from the subject's IDE row and Answer row.
ScoringResult score(const store::Row &ide, const store::Row &answers);

} // namespace vorp::scoring
