#pragma once
// A subject's profile over the syndrome scales or the DSM-oriented scales: raw scores, the T-score
// and percentile looked up in the norm table of the subject's sex and age group, the range of each
// T-score, and the texts built from them (subject line, automatic interpretation).

#include "profiles/ProfileOutput.h"
#include "scoring/Scales.h"
#include "store/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorp::profiles {

// The range a T-score falls in; None when the raw score has no norm.
enum class Range { Normal, Borderline, Clinical, None };
// Where the borderline and the clinical ranges begin (the chart's two solid lines). T-scores are
// whole numbers; a decimal one above 69 counts clinical.
inline constexpr int BorderlineFrom = 65;
inline constexpr int ClinicalFrom = 70;
Range rangeOf(double t);
// "normal", "borderline", "clinical", "none" (the words scripts read).
QString rangeName(Range r);

// The number a text starts with (blanks skipped, optional sign and decimals), as the old engine read
// numbers out of texts; nothing when the text does not start with a number.
std::optional<double> leadingNumber(const QString &text);
// The number written as the program writes it: 7 -> "7", 7.5 -> "7.5".
QString numberText(double v);

// The T-score text with its range marker: 64 -> "64", 67 -> "67-B", 72 -> "72-C". Only the leading
// number counts, so marking a marked text gives the same text. A text without a number is kept.
QString markedTScore(const QString &tText);

// The norm table of a sex (TTT boys, TTT2 girls).
QString normTableFor(scoring::Sex sex);
// Whether an age selects the norm columns for 12 and over.
bool twelveOrOver(double ageYears);

// Rows of one norm table, by their code text; the first row wins when a code repeats.
class NormTable {
public:
  // The whole table (TTT or TTT2).
  static Result<NormTable> load(store::Connection &norms, const QString &table);
  // Only what one subject's two profiles read: for each scale, its T-score and percentile for the
  // age group in the row of its raw score (one query).
  static Result<NormTable> load(store::Connection &norms, const QString &table, const scoring::Scores &scores,
                                bool twelveOrOver);
  const store::Row *row(const QString &code) const;
  QString table() const { return m_table; }

private:
  void add(store::Row r);
  QString m_table;
  QHash<QString, store::Row> m_rows;
};

// One scale of a profile as shown in the table under the chart.
struct ScaleLine {
  QString code;
  int raw = 0;
  bool hasNorm = false;   // the norm table has a row for the raw score with a numeric T-score
  double t = 0;           // the T-score read as a number (0 without a norm)
  QString tText;          // with its marker; the no-norm mark without a norm
  QString percentileText; // as stored; "-" without a norm
  Range range = Range::None;
};

struct Profile {
  ProfileKind kind = ProfileKind::Syndrome;
  QList<ScaleLine> scales; // in chart order
  bool demonstrationNorms = false;
  QStringList answerNotices; // what the subject's answers call for saying under the table
};

// The scales of a profile in chart order (syndrome: AD ... AG, Ext, Int; DSM: AFP ... COP).
const QList<const scoring::Scale *> &profileScales(ProfileKind kind);
// Their codes.
QStringList profileCodes(ProfileKind kind);
// The raw scores a profile shows, the composites summed from the syndrome scores.
QList<int> profileRaws(ProfileKind kind, const scoring::Scores &scores);

// One scale looked up in `norms` with the columns of the age group.
ScaleLine scaleLine(const scoring::Scale &scale, int raw, const NormTable &norms, bool twelveOrOver);
// Looks every scale of the profile up in `norms` with the columns of the age group.
Profile buildProfile(ProfileKind kind, const scoring::Scores &scores, const NormTable &norms, bool twelveOrOver);

// Why a subject cannot be profiled; empty when it can.
enum class ProfileProblem { None, Sex, Age };
ProfileProblem problemOf(const scoring::ScoringResult &subject);

// "کد آزمودنی:  1 -  نام و نام خانوادگی:  ..." as the reports show it.
QString subjectLine(const scoring::ScoringResult &subject);

// The automatic interpretation: the disclaimer, then a heading and a status line per scale
// (21 lines for the syndrome profile, 13 for the DSM-oriented one).
QStringList interpretationLines(const Profile &profile);
// The same as the box holds it: every line followed by CR LF.
QString interpretationText(const Profile &profile);

// The window's title text, which the reports print.
QString profileTitle(ProfileKind kind);

} // namespace vorp::profiles
