#pragma once
// Scoring one subject over the scales of the scale table, and the scored subject that the scoring
// window holds and the profile windows and reports read.

#include "scoring/ScaleTable.h"
#include "store/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace vorp::scoring {

// The Answer fields a scale sums (empty for a composite or an unknown code).
QStringList itemsOf(const QString &code);

// What a stored answer is: empty (unanswered), an answer (0, 1 or 2, blanks around it allowed, in
// Latin, Persian or Arabic-Indic digits: a workbook typed on a Persian keyboard holds the latter),
// or anything else, which only a damaged row or a stray keystroke can leave. An invalid answer
// counts 0, is kept as stored, and is named wherever the subject's scores are shown.
enum class AnswerState { Empty, Valid, Invalid };
struct AnswerReading {
  AnswerState state = AnswerState::Empty;
  int value = 0; // 0, 1 or 2; 0 unless valid
};
AnswerReading readAnswer(QStringView text);
// An answer's value in a sum: 0, 1 or 2 for a valid answer, 0 for anything else.
int answerValue(QStringView text);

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

// The Answer fields of the problem items, in item order: 1 ... 56, 56b ... 56g, 57 ... 113.
const QStringList &problemItemFields();
// The problem item fields whose stored text is not empty and not a valid answer, in item order.
QStringList invalidItems(const store::Row &answers);
QStringList invalidItems(const AnswerTexts &answers);
// How many of items 1..112 are unanswered or invalid. Item 56 counts once, as in the unanswered
// list: when its field "56" is empty or invalid, or when one of its parts 56b..56g is invalid.
int missingItemCount(const store::Row &answers);
int missingItemCount(const AnswerTexts &answers);
// More than this many missing items make a profile unreliable.
inline constexpr int MaxMissingItems = 8;

// The subject's sex and age as the norms need them, read from the stored texts; nothing when the
// text does not say (a sex other than the two, an age that is not a number).
enum class Sex { Boy, Girl };
std::optional<Sex> sexOf(const QString &stored);
std::optional<double> ageInYears(const QString &stored);

// The scored subject.
struct ScoringResult {
  QString code, firstName, surname, gender, age, relation, education, completionDate; // as stored
  std::optional<Sex> sex;                                                             // `gender` read
  std::optional<double> ageYears;                                                     // `age` read
  Scores scores;
  int unanswered = 0;
  QStringList invalidItems; // problem item fields holding something other than 0, 1 or 2
  int missingItems = 0;     // items 1..112 unanswered or invalid
  bool tooManyUnanswered() const { return missingItems > MaxMissingItems; }
};

// What the subject's answers call for saying beside the scores: the warning that the profile is
// unreliable, then the line naming the invalid items; each only when it applies.
QString invalidItemsLine(const QStringList &items);
QStringList answerNotices(const ScoringResult &subject);

// The subject's particulars from its IDE row, with no scores yet.
ScoringResult particulars(const store::Row &ide);
// Builds the result from the subject's IDE row and Answer row.
ScoringResult score(const store::Row &ide, const store::Row &answers);

} // namespace vorp::scoring
