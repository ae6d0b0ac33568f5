#include "profiles/ProfileJson.h"
#include "store/Schema.h"

namespace vorp::profiles {

QJsonObject subjectJson(const scoring::ScoringResult &s, const QList<int> &unansweredItems) {
  QJsonObject o;
  o.insert(QStringLiteral("code"), s.code);
  o.insert(QStringLiteral("firstName"), s.firstName);
  o.insert(QStringLiteral("lastName"), s.surname);
  o.insert(QStringLiteral("sex"), s.gender);
  o.insert(QStringLiteral("age"), s.age);
  o.insert(QStringLiteral("relation"), s.relation);
  o.insert(QStringLiteral("education"), s.education);
  o.insert(QStringLiteral("date"), s.completionDate);
  o.insert(QStringLiteral("unanswered"), s.unanswered);
  QJsonArray items;
  for (int i : unansweredItems)
    items.append(i);
  o.insert(QStringLiteral("unansweredItems"), items);
  QJsonObject raw;
  for (auto code : schema::ScaleCodes)
    raw.insert(QLatin1String(code), s.scores.byCode(QLatin1String(code)));
  o.insert(QStringLiteral("raw"), raw);
  return o;
}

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
