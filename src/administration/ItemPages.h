#pragma once
// The rules of the administration window without its widgets: what a change of the item-number
// box leads to, how a stored answer shows as a choice, and the seven rows of item 56.

#include <QString>
#include <array>
#include <optional>

namespace vorp::administration {

inline constexpr int FirstItem = 1;
inline constexpr int LastItem = 112;
inline constexpr int GroupedItem = 56; // shown as seven sub-items on a page of its own
inline constexpr int DescriptionMaxLength = 254;

enum class ItemNotice { None, End, Start };

// What one change of the item-number box leads to, in the order the window carries it out:
// clear the question, show the notice, then either correct the box (the corrected text is a
// change of its own) or show `item`. Item 0 keeps the page as it is.
struct ItemChange {
  bool clearQuestion = false;
  ItemNotice notice = ItemNotice::None;
  std::optional<QString> correctedText;
  int item = 0;
};
ItemChange itemChangeFor(const QString &boxText);
// The box text of an item number, and the Answer field of an item: decimal, no leading zeros.
QString itemText(int item);

// The three answers, in the order of their stored values.
enum class Choice { None = -1, NotTrue = 0, SomewhatTrue = 1, VeryTrue = 2 };
// "0", "1" and "2" select their choice; anything else, empty included, selects none.
Choice choiceOf(const QString &stored);
QString storedValue(Choice c);

struct SubItem {
  const char *letter; // as shown beside the row
  const char *text;
  QString field;
  bool described; // has the description box below it
};
// Sub-items a to g of item 56, top to bottom.
const std::array<SubItem, 7> &groupedSubItems();
// The description text as it may be stored.
QString limitDescription(const QString &text);

} // namespace vorp::administration
