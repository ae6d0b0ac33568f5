/*
 * Turns one subject's stored answer texts into raw scale scores, counts of unanswered and invalid
 * items, and the notices shown beside the scores. answerTexts first maps a row of named fields
 * into a fixed array ordered as scoredFields(). compute, unansweredItems, invalidItems and
 * missingItemCount then read that array by position, and score runs them all over one such array.
 * Item scales sum precomputed positions, while composites add up the item scales already filled
 * in, so they rely on the table's order. particulars fills the identity fields before any scoring.
 */
#include "scoring/Scales.h"
#include "base/PersianFold.h"
#include "store/Schema.h"

namespace vorp::scoring {

QStringList itemsOf(const QString &code) {
  const Scale *s = findScale(code);
  return s ? s->itemFields() : QStringList();
}

// Only a single character left after trimming can be valid. For example, " ۲ " trims to U+06F2,
// which lies within U+06F0..U+06F0+2 and reads as 2, while "12" or "2." is Invalid. Text made only
// of blanks is not empty but trims to length 0, so it reads Invalid rather than Empty.
AnswerReading readAnswer(QStringView text) {
  if (text.isEmpty())
    return {AnswerState::Empty, 0};
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].isSpace())
    ++begin;
  while (end > begin && text[end - 1].isSpace())
    --end;
  if (end - begin == 1) {
    const char16_t c = text[begin].unicode();
    for (char16_t zero : {u'0', u'\u06F0', u'\u0660'}) // Latin, Persian, Arabic-Indic
      if (c >= zero && c <= zero + 2)
        return {AnswerState::Valid, c - zero};
  }
  return {AnswerState::Invalid, 0};
}

int answerValue(QStringView text) { return readAnswer(text).value; }

int Scores::byCode(const QString &code) const {
  const Scale *s = findScale(code);
  return s ? (*this)[*s] : -1;
}

// Members are read from `scores` by scaleIndex. A member not yet computed still holds its
// zero-initialised 0, which is why compute fills item scales before the composites that follow
// them.
int compositeSum(const Scale &composite, const Scores &scores) {
  int total = 0;
  for (const char *member : composite.members)
    total += scores.values[scaleIndex(member)];
  return total;
}

const QStringList &scoredFields() {
  static const QStringList fields = [] {
    QStringList f;
    // Items come first, so item i sits at position i - 1; the six parts of item 56 follow from
    // position ItemCount on.
    for (int i = 1; i <= store::schema::ItemCount; ++i)
      f << store::schema::answerField(i);
    for (auto sub : store::schema::Item56SubFields)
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
  // A field absent from the row leaves an empty view, which readAnswer reports as Empty. The views
  // point into the row's strings and must not outlive it.
  for (int i = 0; i < ScoredFieldCount; ++i)
    if (auto it = answers.constFind(fields[i]); it != answers.constEnd())
      texts[i] = *it;
  return texts;
}

Scores compute(const AnswerTexts &answers) {
  // Each item scale's fields as positions in scoredFields(), worked out once.
  static const auto positions = [] {
    std::array<QList<int>, ScaleCount> p;
    for (const Scale &scale : Scales)
      if (scale.kind != ScaleKind::Composite)
        p[scaleIndex(scale)] = positionsOf(scale.code);
    return p;
  }();
  Scores s;
  for (const Scale &scale : Scales) {
    // The table lists the composites after the scales they add up.
    if (scale.kind == ScaleKind::Composite)
      s[scale] = compositeSum(scale, s);
    else
      s[scale] = sumAt(answers, positions[scaleIndex(scale)]);
  }
  return s;
}

Scores compute(const store::Row &answers) { return compute(answerTexts(answers)); }

QList<int> unansweredItems(const AnswerTexts &answers) {
  // Items are numbered from 1 and stand at position item - 1 (item 56 by its first part).
  QList<int> items;
  // Only items 1..112 are checked, and an answer of blanks alone is not empty, so it is never
  // listed here.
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

std::optional<Sex> sexOf(const QString &stored) {
  // Folded: a register written with Arabic letters or a stray blank still names the same sex.
  static const QString boy = text::foldForSearch(QString::fromUtf8(texts::SexBoy));
  static const QString girl = text::foldForSearch(QString::fromUtf8(texts::SexGirl));
  // Both sides are folded the same way before comparing, so only the folded forms need to match.
  const QString sex = text::foldForSearch(stored);
  if (sex == boy)
    return Sex::Boy;
  if (sex == girl)
    return Sex::Girl;
  return std::nullopt;
}

std::optional<double> ageInYears(const QString &stored) {
  bool ok = false;
  // Surrounding blanks are dropped before parsing. "12.5" gives 12.5, while an empty or
  // non-numeric text gives nothing.
  const double years = stored.trimmed().toDouble(&ok);
  return ok ? std::optional<double>(years) : std::nullopt;
}

const QStringList &problemItemFields() {
  static const QStringList fields = [] {
    QStringList f;
    for (int i = 1; i <= store::schema::ItemCount; ++i) {
      f << store::schema::answerField(i);
      // The parts go straight after item 56 here, unlike scoredFields(), where they come after
      // every item.
      if (i == 56)
        for (const char *part : store::schema::Item56SubFields)
          f << QLatin1String(part);
    }
    return f;
  }();
  return fields;
}

namespace {
// Where item 56's parts b..g stand in scoredFields().
constexpr int Item56PartsAt = 113;
} // namespace

QStringList invalidItems(const AnswerTexts &answers) {
  // In the order of problemItemFields(): item 56's parts follow it.
  QStringList items;
  for (int i = 1; i <= store::schema::ItemCount; ++i) {
    if (readAnswer(answers[i - 1]).state == AnswerState::Invalid)
      items << store::schema::answerField(i);
    if (i == 56)
      for (int k = 0; k < int(std::size(store::schema::Item56SubFields)); ++k)
        if (readAnswer(answers[Item56PartsAt + k]).state == AnswerState::Invalid)
          items << QLatin1String(store::schema::Item56SubFields[k]);
  }
  return items;
}

QStringList invalidItems(const store::Row &answers) { return invalidItems(answerTexts(answers)); }

int missingItemCount(const AnswerTexts &answers) {
  int missing = 0;
  for (int i = 1; i <= 112; ++i) {
    // The field "56" counts when empty or invalid, but a part counts only when invalid. So
    // "56"="1" with "56c"="x" counts item 56 once, while an empty part alone never counts.
    bool counts = readAnswer(answers[i - 1]).state != AnswerState::Valid;
    if (i == 56)
      for (int k = 0; k < int(std::size(store::schema::Item56SubFields)); ++k)
        counts = counts || readAnswer(answers[Item56PartsAt + k]).state == AnswerState::Invalid;
    missing += counts ? 1 : 0;
  }
  return missing;
}

int missingItemCount(const store::Row &answers) { return missingItemCount(answerTexts(answers)); }

QString invalidItemsLine(const QStringList &items) {
  return QString::fromUtf8(texts::InvalidItemsHead) + items.join(QString::fromUtf8(texts::InvalidItemsJoin));
}

QStringList answerNotices(const ScoringResult &subject) {
  QStringList notices;
  // missingItems > MaxMissingItems, so nine missing items raise the warning and eight do not.
  if (subject.tooManyUnanswered())
    notices << QString::fromUtf8(texts::TooManyUnanswered);
  if (!subject.invalidItems.isEmpty())
    notices << invalidItemsLine(subject.invalidItems);
  return notices;
}

ScoringResult particulars(const store::Row &ide) {
  namespace f = store::schema::field;
  ScoringResult r;
  r.code = ide.value(f::Code);
  r.firstName = ide.value(f::FirstName);
  r.surname = ide.value(f::LastName);
  r.gender = ide.value(f::Sex);
  r.age = ide.value(f::Age);
  // The readings sit beside the stored texts, which are kept unchanged for display.
  r.sex = sexOf(r.gender);
  r.ageYears = ageInYears(r.age);
  r.relation = ide.value(f::InformantRelation);
  r.education = ide.value(f::Education);
  r.completionDate = ide.value(f::CompletionDate);
  return r;
}

ScoringResult score(const store::Row &ide, const store::Row &answers) {
  ScoringResult r = particulars(ide);
  // The row's answers are looked up by name once; every count below reads them by position.
  const AnswerTexts texts = answerTexts(answers);
  r.scores = compute(texts);
  r.unanswered = static_cast<int>(unansweredItems(texts).size());
  r.invalidItems = invalidItems(texts);
  r.missingItems = missingItemCount(texts);
  return r;
}

} // namespace vorp::scoring
