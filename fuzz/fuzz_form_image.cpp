// libFuzzer target over the way a photo or a scan of a paper form comes in: decoding the picture
// within its limits, then finding and reading the page. Pictures come from any phone, any scanner
// and anyone who hands one in; no input may crash the reader, hang it or take memory without bound.
//
// The first byte picks what the rest is:
//   even: a whole picture file (JPEG, PNG ...), decoded as the program decodes one;
//   odd:  raw grey pixels, 256 a row, given straight to the page reader, so that the fuzzer spends
//         its time finding codes and markers rather than in the decoders.

#include "paperform/ImageInput.h"
#include "paperform/PageReader.h"

#include <QCoreApplication>
#include <QImage>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_form_image";
  static char *argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 1)
    return 0;
  const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
  QImage grey;
  if (data[0] % 2 == 0) {
    // Tighter limits than the program's, so that one input stays a fraction of a second.
    vorp::paperform::ImageLimits limits;
    limits.maxBytes = 1 << 20;
    limits.maxPixels = 4'000'000;
    auto image = vorp::paperform::decodeImage(rest, QStringLiteral("fuzz"), limits);
    if (!image)
      return 0;
    grey = image.value();
  } else {
    const int width = 256, height = int(rest.size() / width);
    if (height < 1)
      return 0;
    grey = QImage(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
      std::copy_n(rest.constData() + qsizetype(y) * width, width, grey.scanLine(y));
  }
  (void)vorp::paperform::readPage(grey, QStringLiteral("fuzz"));
  return 0;
}
