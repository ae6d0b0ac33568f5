#pragma once
// Scoring one subject over the scales of the scale table, and the scored subject that the scoring
// window holds and the profile windows and reports read.

#include "scoring/ScaleTable.h"
#include "store/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vorp::scoring {

// The Answer fields a scale sums (empty for a composite or an unknown code).
QStringList itemsOf(const QString &code);

// An answer's value in a sum: the number at the start of its text; empty or non-numeric is 0.
// Values above MaxAnswerValue count as MaxAnswerValue.
inline constexpr int MaxAnswerValue = 1000000;
int answerValue(const QString &text);

// Raw scores of the sixteen scales, in table order.
struct Scores {
  std::array<int, ScaleCount> values{};
  int operator[](const Scale &s) const { return values[scaleIndex(s)]; }
  int &operator[](const Scale &s) { return values[scaleIndex(s)]; }
  // By scale code; -1 for a code that names no scale.
  int byCode(const QString &code) const;
};

// A composite's members added up from `scores` (never a composite value held elsewhere).
int compositeSum(const Scale &composite, const Scores &scores);

// Sums the answers of one Answer row (a missing field counts 0); composites from their members.
Scores compute(const store::Row &answers);

// Items 1..112 whose answer is empty, ascending (field "56" stands for item 56).
QList<int> unansweredItems(const store::Row &answers);
// " 5  17  " : each number preceded by one blank and followed by two.
QString unansweredList(const QList<int> &items);

// The subject's sex and age as the norms need them, read from the stored texts; nothing when the
// text does not say (a sex other than the two, an age that is not a number).
enum class Sex { Boy, Girl };
std::optional<Sex> sexOf(const QString &stored);
std::optional<double> ageInYears(const QString &stored);

// The scored subject.
struct ScoringResult {
  QString code, firstName, surname, gender, age, relation, education, completionDate; // as stored
  std::optional<Sex> sex;         // `gender` read
  std::optional<double> ageYears; // `age` read
  Scores scores;
  int unanswered = 0;
};

// The subject's particulars from its IDE row, with no scores yet.
ScoringResult particulars(const store::Row &ide);
// Builds the result from the subject's IDE row and Answer row.
ScoringResult score(const store::Row &ide, const store::Row &answers);

} // namespace vorp::scoring
