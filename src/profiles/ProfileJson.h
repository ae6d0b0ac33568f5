#pragma once
// The JSON that vorp-cli prints for a profile, with the keys scripts rely on.

#include "profiles/Profile.h"

#include <QJsonArray>

namespace vorp::profiles {

// One object per scale: scale, raw, t, percentile, range ("none" and empty texts without a norm).
QJsonArray profileJson(const Profile &profile);

} // namespace vorp::profiles
