#pragma once
// Photos and scans come from outside: they are decoded by Qt within a pixel and a byte limit set
// before any decoding, so that a huge or hostile file cannot take the computer's memory, and every
// refusal says why.

#include "base/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vorp::paperform {

struct ImageLimits {
  qint64 maxBytes = qint64(80) << 20; // a 12-megapixel JPEG is 3-8 MB, a 300 dpi grey TIFF 9 MB
  qint64 maxPixels = 40'000'000;      // a 12-megapixel phone photo fits three times over
};

// The picture in `bytes` as 8-bit grey; `name` only names it in the error.
Result<QImage> decodeImage(const QByteArray &bytes, const QString &name, const ImageLimits &limits = {});
// The same for a file, which is not read at all when it is larger than the limit.
Result<QImage> loadImage(const QString &path, const ImageLimits &limits = {});

} // namespace vorp::paperform
