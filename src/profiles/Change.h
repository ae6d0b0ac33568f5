#pragma once
// Whether a child's scores changed between two administrations by more than the checklist's own
// measurement error: the Reliable Change Index of each scale, from the two T-scores and the scale's
// reliability, and whether a reliable improvement left the borderline or clinical range.

#include "profiles/Profile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace vorp::profiles {

// The reliabilities of the scales' T-scores, by scale code. Demonstration: they are the built-in
// demonstration values that go with the demonstration norms, not figures from a study.
struct Reliabilities {
  QHash<QString, double> byScale;
  bool demonstration = false;
  std::optional<double> of(const QString &scale) const;
};

// The demonstration reliabilities: 0.90 for the two composite scales, 0.85 for the other syndrome
// scales and 0.80 for the DSM-oriented scales. Round figures of the order published checklists
// report, chosen so that the change table can be tried out before a clinic imports its norms; they
// describe no sample and must never be presented as clinical values.
std::optional<double> demonstrationReliability(const QString &scale);
// The reliabilities that go with the norms: the stored ones, or the demonstration values while the
// norms are the demonstration table and hold none of their own.
Result<Reliabilities> loadReliabilities(store::Connection &norms, bool demonstrationNorms);
// A reliability as a norms import takes it: a number greater than 0 and less than 1 (the index
// divides by the square root of 2 (1 - r)); nothing for any other text.
std::optional<double> reliabilityOf(QStringView text);

// What happened to a scale between two administrations. A higher T-score means more problems.
enum class Change { Better, Worse, None };
// "better", "worse", "none"
QString changeName(Change c);

// A change is reliable from this absolute index on (the two-sided 5% point of the normal distribution).
inline constexpr double ReliableChangeFrom = 1.96;

// RCI = (t2 - t1) / (10 * sqrt(2 * (1 - r))): the difference in units of the standard error of a
// difference of two T-scores (standard deviation 10). Nothing without a usable reliability.
std::optional<double> reliableChangeIndex(double t1, double t2, std::optional<double> reliability);

struct ScaleChange {
  QString scale;
  std::optional<double> t1, t2; // nothing where the raw score has no norm
  std::optional<double> difference;
  std::optional<double> reliability;
  std::optional<double> rci;
  Change change = Change::None;
  // A reliable improvement from the clinical or the borderline range to the normal range.
  bool clinicallySignificant = false;
};
ScaleChange scaleChange(const QString &scale, std::optional<double> t1, std::optional<double> t2,
                        std::optional<double> reliability);
// Every scale of two profiles of the same kind, in chart order.
QList<ScaleChange> changesBetween(const Profile &before, const Profile &after, const Reliabilities &reliabilities);

} // namespace vorp::profiles
