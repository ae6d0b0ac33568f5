#pragma once
// The one place that speaks ZXing-cpp (1.4 here; its 2.x renames the API): a QR symbol made from a
// text, and a QR symbol found in a grey picture with its corners.

#include <QPointF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vorp::paperform::qr {

struct Symbol {
  int size = 0;           // modules per side, without a quiet zone
  std::vector<bool> dark; // row by row
  bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};

// The symbol for `text` (error correction level M); none when it does not fit.
std::optional<Symbol> encode(const QString &text);

struct Found {
  QString text;
  // The symbol's corners in the picture, in the symbol's own order: top-left, top-right,
  // bottom-right, bottom-left (so a page upside down gives them turned round).
  std::array<QPointF, 4> corners;
};

// The first QR symbol in an 8-bit grey picture.
std::optional<Found> find(const unsigned char *grey, int width, int height, int stride);

} // namespace vorp::paperform::qr
