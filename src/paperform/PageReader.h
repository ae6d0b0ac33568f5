#pragma once
// Reading one photographed or scanned page of the paper form: the QR code says which form, page
// and layout; the markers, fitted with outlier rejection, say where the page lies; a page whose fit
// is poor is refused. The page is straightened to 150 dpi grey, its light evened out, and each item's
// boxes judged against this page's own empty boxes.

#include "base/Result.h"
#include "paperform/FormId.h"

#include <QImage>
#include <QList>
#include <QString>
#include <array>

namespace vorp::paperform {

// The straightened page: A4 at 150 dots per inch.
inline constexpr double ReadingDpi = 150.0;

enum class ItemState { Read, Uncertain, Blank };

struct ItemReading {
  QString item;
  ItemState state = ItemState::Blank;
  int value = -1;              // 0, 1 or 2 when read
  QString why;                 // when uncertain: "two marks", "faint", ...
  std::array<double, 3> ink{}; // darkness inside each box above the page's empty boxes
};

struct WriteInReading {
  QString item;
  bool written = false;
};

struct PageFit {
  int markersFound = 0;
  double medianResidual = 0; // pixels of the straightened page
  double p95Residual = 0;
};

struct PageReading {
  PageIdentity identity;
  PageFit fit;
  QImage straightened; // grey, ReadingDpi, light evened out
  QList<ItemReading> items;
  QList<WriteInReading> writeIns;
};

// Reads a grey picture; `name` names it in a refusal ("no form found: ...").
Result<PageReading> readPage(const QImage &grey, const QString &name);

// Only the locating and straightening that reading starts with, no box judged: the floor the
// reading is measured against.
Result<QImage> straightenPage(const QImage &grey, const QString &name);

// The words for an item's state in the JSON of a reading.
QString stateName(ItemState state);

} // namespace vorp::paperform
