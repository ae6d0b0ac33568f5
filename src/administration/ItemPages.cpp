/*
 * Turns text typed in the item-number box into an ItemChange, maps stored answer strings to
 * choices and back, lists the seven rows of item 56, and cuts description text to the length that
 * may be stored.
 */
#include "administration/ItemPages.h"
#include "administration/Texts.h"
#include "store/Schema.h"

#include <QRegularExpression>

namespace vorp::administration {

// Traces: "007" loses its zeros and shows item 7; "113" and "12345" give the End notice and "112";
// "-5" gives Start and "1"; "0" or "-0" leave no digits, so toInt gives 0 and the page stays as it
// is; text with no digit at all clears the question and corrects to "1".
ItemChange itemChangeFor(const QString &boxText) {
  ItemChange change;
  // The box takes digits only; anything else (which only a program could put there) counts as empty.
  static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
  if (!number.match(boxText).hasMatch()) {
    change.clearQuestion = true;
    change.correctedText = itemText(FirstItem);
    return change;
  }
  const bool negative = boxText.startsWith(QLatin1Char('-'));
  QString digits = boxText.mid(negative ? 1 : 0);
  // Leading zeros are dropped first so that "0007" counts as one significant digit, not four.
  while (digits.startsWith(QLatin1Char('0')))
    digits.remove(0, 1);
  // More than three significant digits is beyond the last item whatever the value.
  const int magnitude = digits.size() > 3 ? 1000 : digits.toInt();
  // A long negative number becomes -1000 and so lands in the Start branch.
  const int n = negative ? -magnitude : magnitude;
  if (n > LastItem) {
    change.notice = ItemNotice::End;
    change.correctedText = itemText(LastItem);
  } else if (n < 0) {
    change.notice = ItemNotice::Start;
    change.correctedText = itemText(FirstItem);
  } else {
    change.item = n;
  }
  return change;
}

QString itemText(int item) { return store::schema::answerField(item); }

Choice choiceOf(const QString &stored) {
  if (stored == QLatin1String("0"))
    return Choice::NotTrue;
  if (stored == QLatin1String("1"))
    return Choice::SomewhatTrue;
  if (stored == QLatin1String("2"))
    return Choice::VeryTrue;
  return Choice::None;
}

// Choice::None gives an empty string; the others give "0", "1" or "2", the values choiceOf reads
// back.
QString storedValue(Choice c) { return c == Choice::None ? QString() : QString::number(static_cast<int>(c)); }

const std::array<SubItem, 7> &groupedSubItems() {
  using namespace texts;
  const auto &f = store::schema::Item56SubFields;
  // Built once on first call. Row a uses item 56's own answer field, rows b to g take
  // Item56SubFields 0 to 5 in order, and only row d is marked as described.
  static const std::array<SubItem, 7> items = {{
      {Item56LetterA, Item56TextA, store::schema::answerField(GroupedItem), false},
      {Item56LetterB, Item56TextB, QLatin1String(f[0]), false},
      {Item56LetterC, Item56TextC, QLatin1String(f[1]), false},
      {Item56LetterD, Item56TextD, QLatin1String(f[2]), true},
      {Item56LetterE, Item56TextE, QLatin1String(f[3]), false},
      {Item56LetterF, Item56TextF, QLatin1String(f[4]), false},
      {Item56LetterG, Item56TextG, QLatin1String(f[5]), false},
  }};
  return items;
}

// Text up to DescriptionMaxLength UTF-16 code units comes back unchanged; longer text keeps only
// its start.
QString limitDescription(const QString &text) { return text.left(DescriptionMaxLength); }

} // namespace vorp::administration
