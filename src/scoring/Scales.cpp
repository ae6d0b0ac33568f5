#include "scoring/Scales.h"
#include "store/Schema.h"

#include <algorithm>

namespace vorp::scoring {
namespace {
QStringList fields(std::initializer_list<const char *> names) {
  QStringList l;
  for (const char *n : names)
    l << QString::fromLatin1(n);
  return l;
}
} // namespace

const QList<ScaleItems> &itemScales() {
  static const QList<ScaleItems> scales{
      {"AD", fields({"14", "29", "30", "31", "32", "33", "35", "45", "50", "52", "71", "91", "112"})},
      {"WD", fields({"5", "42", "65", "69", "75", "102", "103", "111"})},
      {"SC", fields({"47", "49", "51", "54", "56", "56b", "56c", "56d", "56e", "56f", "56g"})},
      {"SP", fields({"11", "12", "25", "27", "34", "36", "38", "48", "62", "64", "79"})},
      {"TP", fields({"9", "18", "40", "46", "58", "60", "66", "70", "76", "83", "84", "85", "92", "100"})},
      {"AP", fields({"1", "4", "8", "10", "13", "17", "41", "61", "78", "80"})},
      {"RB", fields({"2", "26", "28", "39", "43", "63", "67", "72", "73", "81", "82", "90", "96", "99", "101", "105",
                     "106"})},
      {"AG", fields({"3", "16", "19", "20", "21", "22", "23", "37", "57", "68", "86", "87", "88", "89", "94", "95", "97",
                     "104"})},
      {"AFP", fields({"5", "14", "18", "24", "35", "52", "54", "76", "77", "91", "100", "102", "103"})},
      {"ANP", fields({"11", "29", "30", "45", "50", "112"})},
      {"SOP", fields({"56", "56b", "56c", "56d", "56e", "56f", "56g"})},
      {"ADH", fields({"4", "8", "10", "41", "78", "93", "104"})},
      {"OPP", fields({"3", "22", "23", "86", "95"})},
      {"COP", fields({"15", "16", "21", "26", "28", "37", "39", "43", "57", "67", "72", "81", "82", "90", "97", "101",
                      "106"})},
  };
  return scales;
}

QStringList itemsOf(const QString &code) {
  for (const ScaleItems &s : itemScales())
    if (code == QLatin1String(s.code))
      return s.fields;
  return {};
}

int answerValue(QStringView text) {
  // Stored answers are 0, 1 or 2. A longer number can only come from a damaged row; it is held at
  // MaxAnswerValue so that no sum of such values can overflow.
  int v = 0;
  for (qsizetype i = 0; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    v = std::min(MaxAnswerValue, v * 10 + (text[i].unicode() - '0'));
  return v;
}

int Scores::byCode(const QString &code) const {
  for (size_t i = 0; i < SyndromeCodes.size(); ++i)
    if (code == QLatin1String(SyndromeCodes[i]))
      return syndrome[i];
  for (size_t i = 0; i < DsmCodes.size(); ++i)
    if (code == QLatin1String(DsmCodes[i]))
      return dsm[i];
  if (code == QLatin1String("Int"))
    return internalizing;
  if (code == QLatin1String("Ext"))
    return externalizing;
  return -1;
}

const QStringList &scoredFields() {
  static const QStringList fields = [] {
    QStringList f;
    for (int i = 1; i <= schema::ItemCount; ++i)
      f << schema::answerField(i);
    for (auto sub : schema::Item56SubFields)
      f << QLatin1String(sub);
    Q_ASSERT(f.size() == ScoredFieldCount);
    return f;
  }();
  return fields;
}

namespace {
// The fields of the scale `code` as positions in scoredFields(), worked out once per scale.
QList<int> positionsOf(const char *code) {
  QList<int> p;
  for (const QString &f : itemsOf(QLatin1String(code)))
    p << static_cast<int>(scoredFields().indexOf(f));
  return p;
}
template <size_t N> std::array<QList<int>, N> positionsOf(const std::array<const char *, N> &codes) {
  std::array<QList<int>, N> all;
  for (size_t i = 0; i < N; ++i)
    all[i] = positionsOf(codes[i]);
  return all;
}
int sumAt(const AnswerTexts &answers, const QList<int> &positions) {
  int total = 0;
  for (int p : positions)
    total += answerValue(answers[p]);
  return total;
}
} // namespace

AnswerTexts answerTexts(const store::Row &answers) {
  AnswerTexts texts;
  const QStringList &fields = scoredFields();
  for (int i = 0; i < ScoredFieldCount; ++i)
    if (auto it = answers.constFind(fields[i]); it != answers.constEnd())
      texts[i] = *it;
  return texts;
}

Scores compute(const AnswerTexts &answers) {
  static const auto syndrome = positionsOf(SyndromeCodes);
  static const auto dsm = positionsOf(DsmCodes);
  Scores s;
  for (size_t i = 0; i < SyndromeCodes.size(); ++i)
    s.syndrome[i] = sumAt(answers, syndrome[i]);
  for (size_t i = 0; i < DsmCodes.size(); ++i)
    s.dsm[i] = sumAt(answers, dsm[i]);
  s.internalizing = s.syndrome[0] + s.syndrome[1] + s.syndrome[2];
  s.externalizing = s.syndrome[6] + s.syndrome[7];
  return s;
}

Scores compute(const store::Row &answers) { return compute(answerTexts(answers)); }

QList<int> unansweredItems(const AnswerTexts &answers) {
  // Items are numbered from 1 and stand at position item - 1 (item 56 by its first part).
  QList<int> items;
  for (int i = 1; i <= 112; ++i)
    if (answers[i - 1].isEmpty())
      items << i;
  return items;
}

QList<int> unansweredItems(const store::Row &answers) { return unansweredItems(answerTexts(answers)); }

QString unansweredList(const QList<int> &items) {
  QString s;
  for (int i : items)
    s += QLatin1Char(' ') + QString::number(i) + QStringLiteral("  ");
  return s;
}

ScoringResult particulars(const store::Row &ide) {
  using namespace schema::field;
  ScoringResult r;
  r.code = ide.value(Code);
  r.firstName = ide.value(FName);
  r.surname = ide.value(LName);
  r.gender = ide.value(Jens);
  r.age = ide.value(Sen);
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
