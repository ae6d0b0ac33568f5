#include "workbook/WorkbookLayout.h"
#include "store/Schema.h"

namespace vorp::workbook {

QString fieldOfSlot(int slot) {
  if (slot <= FirstItem56Part)
    return store::schema::answerField(slot);
  if (slot <= LastItem56Part)
    return QLatin1String(store::schema::Item56SubFields[slot - FirstItem56Part - 1]);
  return store::schema::answerField(slot - (LastItem56Part - FirstItem56Part));
}

bool slotIsTrimmed(int slot) { return slot <= FirstItem56Part || slot > LastItem56Part; }

QString storedText(int slot, const QString &read) {
  const QString text = slotIsTrimmed(slot) ? read.trimmed() : read;
  // An empty cell is stored as the empty text, not as a missing value.
  return text.isNull() ? QStringLiteral("") : text;
}

} // namespace vorp::workbook
