#pragma once
// Two administrations of a child side by side: the change table (each scale's T-scores, difference,
// reliability, Reliable Change Index and what changed) and the comparison of two informants (the
// items on which they are two points apart and their agreement on each scale).

#include "profiles/Change.h"
#include "profiles/History.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorp::profiles {

// The change table as the window shows it and the progress report prints it: the headings and, per
// scale of the syndrome profile then the DSM-oriented one, the texts of its cells.
struct ChangeTable {
  QStringList headings;
  QList<QStringList> rows;
  QList<ScaleChange> changes; // the figures behind the rows, in the same order
  bool demonstrationReliabilities = false;
};
ChangeTable changeTable(const SubjectProfiles &before, const SubjectProfiles &after,
                        const Reliabilities &reliabilities);

// Whether two administrations were given by different informants: relation or name differ (as
// Persian clinicians type them: the letters' forms folded).
bool differentInformants(const store::AdministrationRecord &a, const store::AdministrationRecord &b);
// The two administrations by different informants closest in time (by their Persian dates), as
// indexes into `all`, the earlier first; nothing when every administration has the same informant.
std::optional<std::pair<int, int>> closestInformantPair(const QList<store::AdministrationRecord> &all);

struct ItemDisagreement {
  QString item; // the answer field ("5", "56b")
  int first = 0, second = 0;
};
struct ScaleAgreement {
  QString scale;
  int compared = 0; // items both informants answered validly
  int agreed = 0;   // of those, items with the same answer
  // agreed / compared in per cent; nothing when no item was answered by both.
  std::optional<double> percent() const;
};
struct InformantComparison {
  QList<ItemDisagreement> twoPointsApart; // in item order
  QList<ScaleAgreement> scales;           // the sixteen scales, in the scale table's order
};
// Compares two Answer rows item by item.
InformantComparison compareInformants(const store::Row &first, const store::Row &second);

} // namespace vorp::profiles
