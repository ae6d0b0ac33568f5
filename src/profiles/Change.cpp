/*
 * Computes Reliable Change Index results between two administrations. Reliabilities are read from
 * the norms store and kept only when they parse to a number strictly between 0 and 1. When none
 * survive and demonstration norms are in use, fixed values per scale kind take their place.
 * scaleChange combines two optional T-scores with a scale's reliability. changesBetween pairs two
 * profiles' scales by position. A positive index counts as worse, because higher T-scores mean
 * more problems.
 */
#include "profiles/Change.h"
#include "store/NormsInfo.h"

#include <cmath>

namespace vorp::profiles {

std::optional<double> Reliabilities::of(const QString &scale) const {
  auto it = byScale.constFind(scale);
  return it == byScale.constEnd() ? std::nullopt : std::optional<double>(*it);
}

std::optional<double> demonstrationReliability(const QString &scale) {
  const scoring::Scale *s = scoring::findScale(scale);
  if (!s)
    return std::nullopt;
  switch (s->kind) {
  case scoring::ScaleKind::Composite:
    return 0.90;
  case scoring::ScaleKind::Syndrome:
    return 0.85;
  case scoring::ScaleKind::Dsm:
    break;
  }
  return 0.80;
}

std::optional<double> reliabilityOf(QStringView text) {
  bool ok = false;
  const double r = text.trimmed().toDouble(&ok);
  // Writing !(r > 0.0) instead of r <= 0.0 also refuses NaN; r = 1 is refused because the index
  // would then divide by zero.
  if (!ok || !(r > 0.0) || !(r < 1.0))
    return std::nullopt;
  return r;
}

Result<Reliabilities> loadReliabilities(store::Connection &norms, bool demonstrationNorms) {
  auto stored = store::normReliabilities(norms);
  if (!stored)
    return stored.failure();
  Reliabilities out;
  for (auto it = stored->cbegin(); it != stored->cend(); ++it)
    if (const auto r = reliabilityOf(it.value()))
      out.byScale.insert(it.key(), *r);
  // The demonstration values fill in only when no stored text parsed: a single valid stored
  // reliability keeps all of them out.
  if (out.byScale.isEmpty() && demonstrationNorms) {
    out.demonstration = true;
    for (const scoring::Scale &s : scoring::Scales)
      if (const auto r = demonstrationReliability(QLatin1String(s.code)))
        out.byScale.insert(QLatin1String(s.code), *r);
  }
  return out;
}

QString changeName(Change c) {
  switch (c) {
  case Change::Better:
    return QStringLiteral("better");
  case Change::Worse:
    return QStringLiteral("worse");
  case Change::None:
    break;
  }
  return QStringLiteral("none");
}

std::optional<double> reliableChangeIndex(double t1, double t2, std::optional<double> reliability) {
  // A reliability of 0 passes here: the divisor is then 10·sqrt(2) ≈ 14.14, so t1 = 50 and t2 = 70
  // give an RCI of about 1.41, which is not reliable.
  if (!reliability || !(*reliability < 1.0) || !(*reliability >= 0.0))
    return std::nullopt;
  return (t2 - t1) / (10.0 * std::sqrt(2.0 * (1.0 - *reliability)));
}

ScaleChange scaleChange(const QString &scale, std::optional<double> t1, std::optional<double> t2,
                        std::optional<double> reliability) {
  ScaleChange c;
  c.scale = scale;
  c.t1 = t1;
  c.t2 = t2;
  c.reliability = reliability;
  if (!t1 || !t2)
    return c;
  c.difference = *t2 - *t1;
  c.rci = reliableChangeIndex(*t1, *t2, reliability);
  // For example, with r = 0.90 the divisor is about 4.47, so a fall from 68 to 58 gives −2.24,
  // which is reliable and counts as Better.
  if (!c.rci || std::abs(*c.rci) < ReliableChangeFrom)
    return c;
  c.change = *c.rci > 0 ? Change::Worse : Change::Better;
  const Range from = rangeOf(*t1);
  c.clinicallySignificant = c.change == Change::Better && (from == Range::Clinical || from == Range::Borderline) &&
                            rangeOf(*t2) == Range::Normal;
  return c;
}

QList<ScaleChange> changesBetween(const Profile &before, const Profile &after, const Reliabilities &reliabilities) {
  QList<ScaleChange> out;
  const auto tOf = [](const ScaleLine &l) { return l.hasNorm ? std::optional<double>(l.t) : std::nullopt; };
  // Scales are matched by index and named by the earlier profile's code; any extra scales in the
  // longer profile are dropped.
  for (qsizetype i = 0; i < std::min(before.scales.size(), after.scales.size()); ++i) {
    const ScaleLine &a = before.scales[i];
    const ScaleLine &b = after.scales[i];
    out << scaleChange(a.code, tOf(a), tOf(b), reliabilities.of(a.code));
  }
  return out;
}

} // namespace vorp::profiles
