/*
 * Turns a profile into a JSON array of one object per scale, in the profile's order; a scale
 * without a norm gets empty T-score and percentile texts.
 */
#include "profiles/ProfileJson.h"
#include <QJsonObject>

namespace vorp::profiles {

QJsonArray profileJson(const Profile &profile) {
  QJsonArray scales;
  for (const ScaleLine &l : profile.scales) {
    QJsonObject o;
    o.insert(QStringLiteral("scale"), l.code);
    o.insert(QStringLiteral("raw"), l.raw);
    o.insert(QStringLiteral("t"), l.hasNorm ? l.tText : QString());
    o.insert(QStringLiteral("percentile"), l.hasNorm ? l.percentileText : QString());
    o.insert(QStringLiteral("range"), rangeName(l.range));
    scales.append(o);
  }
  return scales;
}

} // namespace vorp::profiles
