#pragma once
// The clinic logo file VORPpic.jpg: reading a chosen picture and putting it in place.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QImage>

namespace vorp::shell::logo {

// Reads a picture the user chose. JPEG, BMP and PNG are accepted, judged by the content rather
// than the file name; anything else, or a file that does not decode, fails.
Result<QImage> readPicture(const QString &path);
// Writes the picture as JPEG to VORPpic.jpg through a temporary file renamed into place, so the
// old logo stays whole when anything fails. Transparent parts become white, as on paper.
Status save(const ProgramDir &dir, const QImage &picture);

} // namespace vorp::shell::logo
