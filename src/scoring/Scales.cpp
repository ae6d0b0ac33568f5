#include "scoring/Scales.h"
#include "store/Schema.h"

#include <algorithm>

namespace vorp::scoring {

QStringList itemsOf(const QString &code) {
  const Scale *s = findScale(code);
  return s ? s->itemFields() : QStringList();
}

int answerValue(const QString &text) {
  // Stored answers are 0, 1 or 2. A longer number can only come from a damaged row; it is held at
  // MaxAnswerValue so that no sum of such values can overflow.
  int v = 0;
  for (qsizetype i = 0; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    v = std::min(MaxAnswerValue, v * 10 + (text[i].unicode() - '0'));
  return v;
}

int Scores::byCode(const QString &code) const {
  const Scale *s = findScale(code);
  return s ? (*this)[*s] : -1;
}

int compositeSum(const Scale &composite, const Scores &scores) {
  int total = 0;
  for (const char *member : composite.members)
    total += scores.values[scaleIndex(member)];
  return total;
}

Scores compute(const store::Row &answers) {
  Scores s;
  // The table lists the composites after the scales they add up.
  for (const Scale &scale : Scales) {
    if (scale.kind == ScaleKind::Composite) {
      s[scale] = compositeSum(scale, s);
      continue;
    }
    int total = 0;
    for (const QString &f : scale.itemFields())
      total += answerValue(answers.value(f));
    s[scale] = total;
  }
  return s;
}

QList<int> unansweredItems(const store::Row &answers) {
  QList<int> items;
  for (int i = 1; i <= 112; ++i)
    if (answers.value(schema::answerField(i)).isEmpty())
      items << i;
  return items;
}

QString unansweredList(const QList<int> &items) {
  QString s;
  for (int i : items)
    s += QLatin1Char(' ') + QString::number(i) + QStringLiteral("  ");
  return s;
}

std::optional<Sex> sexOf(const QString &stored) {
  if (stored == QString::fromUtf8(texts::SexBoy))
    return Sex::Boy;
  if (stored == QString::fromUtf8(texts::SexGirl))
    return Sex::Girl;
  return std::nullopt;
}

std::optional<double> ageInYears(const QString &stored) {
  bool ok = false;
  const double years = stored.trimmed().toDouble(&ok);
  return ok ? std::optional<double>(years) : std::nullopt;
}

ScoringResult particulars(const store::Row &ide) {
  using namespace schema::field;
  ScoringResult r;
  r.code = ide.value(Code);
  r.firstName = ide.value(FName);
  r.surname = ide.value(LName);
  r.gender = ide.value(Jens);
  r.age = ide.value(Sen);
  r.sex = sexOf(r.gender);
  r.ageYears = ageInYears(r.age);
  r.relation = ide.value(Nesbat);
  r.education = ide.value(Tahsil);
  r.completionDate = ide.value(DateTakmil);
  return r;
}

ScoringResult score(const store::Row &ide, const store::Row &answers) {
  ScoringResult r = particulars(ide);
  r.scores = compute(answers);
  r.unanswered = static_cast<int>(unansweredItems(answers).size());
  return r;
}

} // namespace vorp::scoring
