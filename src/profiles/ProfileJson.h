#pragma once
// The JSON that vorp-cli prints for a scored subject, with the keys scripts rely on.

#include "profiles/Profile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vorp::profiles {

// code, firstName, lastName, sex, age, relation, education, date, unanswered, unansweredItems, raw.
QJsonObject subjectJson(const scoring::ScoringResult &subject, const QList<int> &unansweredItems);
// One object per scale: scale, raw, t, percentile, range ("none" and empty texts without a norm).
QJsonArray profileJson(const Profile &profile);

} // namespace vorp::profiles
