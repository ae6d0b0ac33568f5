/*
 * Decodes pictures from outside into 8-bit grey behind a series of checks before the full decode.
 * The checks are byte size, emptiness, a format sniffed from the content, the size in the header,
 * the pixel count, and for a JPEG its end marker. Each refusal starts with the picture's name.
 * loadImage reads a file up to one byte past the limit and hands the bytes to decodeImage, so both
 * paths share every check.
 */
#include "paperform/ImageInput.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace vorp::paperform {

namespace {

Failure refused(const QString &name, const QString &why) { return Failure(name + QStringLiteral(": ") + why); }

// libjpeg fills a cut-off file's missing rows with grey and reports success: a JPEG must end with
// its end-of-image marker (a few padding bytes after it are allowed).
bool jpegComplete(const QByteArray &bytes) {
  // Only the last 64 bytes are searched, backwards, for FF D9. In a 1000-byte file, positions 998
  // down to 936 are tried. A file of one byte never enters the loop.
  const qsizetype from = std::max<qsizetype>(0, bytes.size() - 64);
  for (qsizetype i = bytes.size() - 2; i >= from; --i)
    if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == 0xD9)
      return true;
  return false;
}

} // namespace

Result<QImage> decodeImage(const QByteArray &bytes, const QString &name, const ImageLimits &limits) {
  if (bytes.size() > limits.maxBytes)
    return refused(name, QStringLiteral("the file is larger than %1 MB").arg(limits.maxBytes >> 20));
  if (bytes.isEmpty())
    return refused(name, QStringLiteral("the file is empty"));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The decoder's own cap on what it may allocate, as a second wall behind the size check below.
  reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 4 / (1 << 20) + 1, 4096)));
  const QByteArray format = reader.format();
  if (format != "jpeg" && format != "png" && format != "tiff")
    return refused(name, QStringLiteral("not a JPEG, PNG or TIFF picture"));
  // The size comes from the header, so the pixel check below runs before any pixel data is
  // decoded.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty())
    return refused(name, QStringLiteral("the picture's size cannot be read (the file is damaged)"));
  if (qint64(size.width()) * size.height() > limits.maxPixels)
    return refused(name, QStringLiteral("the picture has %1 megapixels; at most %2 are read")
                             .arg(qint64(size.width()) * size.height() / 1'000'000)
                             .arg(limits.maxPixels / 1'000'000));
  if (format == "jpeg" && !jpegComplete(bytes))
    return refused(name, QStringLiteral("the JPEG file is cut off (incomplete)"));
  // Applies the picture's stored orientation, so a phone photo taken sideways is decoded upright
  // for the reader.
  reader.setAutoTransform(true);
  QImage image;
  if (!reader.read(&image) || image.isNull())
    return refused(name, QStringLiteral("the picture cannot be decoded (%1)").arg(reader.errorString()));
  return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

Result<QImage> loadImage(const QString &path, const ImageLimits &limits) {
  const QString name = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return refused(name, file.errorString());
  if (file.size() > limits.maxBytes)
    return refused(name, QStringLiteral("the file is larger than %1 MB").arg(limits.maxBytes >> 20));
  // Reading one byte past the limit lets decodeImage's own size check catch a file that grew after
  // the size was taken.
  const QByteArray bytes = file.read(limits.maxBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return refused(name, file.errorString());
  return decodeImage(bytes, name, limits);
}

} // namespace vorp::paperform
