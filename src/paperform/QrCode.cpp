// Converts between text and QR symbols through ZXing-cpp. encode turns a text into a square grid
// of dark modules with no margin, at error correction level M. find reads a single QR symbol from
// an 8-bit grey picture and returns its text and its four corners. When either one fails, or
// encode throws, the caller gets an empty optional instead of an exception.
#define ZX_USE_UTF8 1
#include "paperform/QrCode.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

namespace vorp::paperform::qr {

std::optional<Symbol> encode(const QString &text) {
  try {
    // ZXing-cpp grades error correction 0..8 for every format; for a QR code 2 is level M.
    const ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                   .setMargin(0)
                                   .setEccLevel(2)
                                   .encode(text.toStdString(), 0, 0);
    // An empty or non-square matrix is refused, because Symbol keeps one side length and indexes
    // dark as size times size.
    if (m.width() <= 0 || m.width() != m.height())
      return std::nullopt;
    Symbol s;
    s.size = m.width();
    s.dark.resize(size_t(s.size) * size_t(s.size));
    for (int y = 0; y < s.size; ++y)
      for (int x = 0; x < s.size; ++x)
        s.dark[size_t(y) * size_t(s.size) + size_t(x)] = m.get(x, y);
    return s;
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

std::optional<Found> find(const unsigned char *grey, int width, int height, int stride) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  // Try-harder, rotation and downscaling make decoding slower, but they help find a small or
  // turned symbol in a large photo.
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryDownscale(true);
  hints.setMaxNumberOfSymbols(1);
  const ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum, stride);
  const ZXing::Result r = ZXing::ReadBarcode(view, hints);
  if (!r.isValid())
    return std::nullopt;
  Found f;
  f.text = QString::fromStdString(r.text());
  const auto &p = r.position();
  f.corners = {QPointF(p.topLeft().x, p.topLeft().y), QPointF(p.topRight().x, p.topRight().y),
               QPointF(p.bottomRight().x, p.bottomRight().y), QPointF(p.bottomLeft().x, p.bottomLeft().y)};
  return f;
}

} // namespace vorp::paperform::qr
