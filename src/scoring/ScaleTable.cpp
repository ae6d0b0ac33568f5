#include "scoring/ScaleTable.h"

namespace vorp::scoring {

const QStringList &Scale::itemFields() const {
  // Asked for every scale of every subject when a whole register is scored.
  static const std::array<QStringList, ScaleCount> fields = [] {
    std::array<QStringList, ScaleCount> f;
    for (int i = 0; i < ScaleCount; ++i)
      for (const char *item : Scales[i].items)
        f[i] << QLatin1String(item);
    return f;
  }();
  return fields[scaleIndex(*this)];
}

const Scale *findScale(const QString &code) {
  for (const Scale &s : Scales)
    if (code == QLatin1String(s.code))
      return &s;
  return nullptr;
}

QList<const Scale *> scalesOf(ScaleKind kind) {
  QList<const Scale *> l;
  for (const Scale &s : Scales)
    if (s.kind == kind)
      l << &s;
  return l;
}

} // namespace vorp::scoring
