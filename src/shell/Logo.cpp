/*
 * Turns a picture the user chose into the clinic logo. readPicture decodes a JPEG, BMP or PNG,
 * judging the format by the file's content. save flattens any picture onto white and writes it as
 * JPEG to the program directory's logo file through writeWholeFile.
 */
#include "shell/Logo.h"
#include "base/SafeFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace vorp::shell::logo {

Result<QImage> readPicture(const QString &path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true); // photographs taken upright show upright
  const QByteArray format = reader.format();
  // A file Qt does not recognise gives an empty format and is refused here, before any decoding is
  // tried.
  if (format != "jpeg" && format != "jpg" && format != "bmp" && format != "png")
    return Result<QImage>::failure(QStringLiteral("%1 is not a JPEG, BMP or PNG picture").arg(path));
  QImage image = reader.read();
  if (image.isNull())
    return Result<QImage>::failure(QStringLiteral("%1: %2").arg(path, reader.errorString()));
  return image;
}

Status save(const ProgramDir &dir, const QImage &picture) {
  if (picture.isNull())
    return Status::failure(QStringLiteral("no picture to save"));
  // JPEG keeps no alpha, so painting onto an opaque white RGB32 canvas turns transparent pixels
  // white.
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  // The whole JPEG is built in memory at quality 92 (Qt's 0 to 100 scale), so a failed encoding
  // returns before the file is touched.
  if (!buffer.open(QIODevice::WriteOnly) || !flat.save(&buffer, "JPEG", 92))
    return Status::failure(QStringLiteral("cannot encode the picture as JPEG for %1").arg(dir.logoFile()));
  if (auto s = writeWholeFile(dir.logoFile(), jpeg); !s)
    return Status::failure(QStringLiteral("cannot write ") + s.error());
  return Status::success();
}

} // namespace vorp::shell::logo
