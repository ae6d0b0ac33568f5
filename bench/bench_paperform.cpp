// Reading paper forms: what a clinic cares about, measured on a large set of pictures made from the
// program's own form with fixed seeds (tests/paperform/FormPhotos.h), then the time of one page.
//   accuracy, printed first:
//     wrong values read without review, per 10,000 items (every item of every page read);
//     items sent to a person, among items with one clear mark, on photos and on scans;
//     pages found, among photos whose page fills 40% of the frame or more;
//   time, as Google Benchmark runs:
//     BM_Floor12MP  baseline: the same 12-megapixel JPEG decoded, its QR code and markers found and
//                   the page straightened, with the same library, no box judged
//     BM_Read12MP   the page read: the floor plus light evened out and every box judged
// VORP_BENCH_PAPERFORM_PHOTOS and VORP_BENCH_PAPERFORM_SCANS set the set's size (240 and 90).

#include "FormPhotos.h"
#include "TimesReporter.h"
#include "paperform/ImageInput.h"
#include "paperform/PageReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vorp::paperform;
using namespace vorp::paperform::testing;

namespace {

int setting(const char *name, int fallback) {
  const int v = qEnvironmentVariableIntValue(name);
  return v > 0 ? v : fallback;
}

struct Counts {
  Tally tally;
  int pictures = 0;
  int found = 0;
  int bigEnough = 0; // photos whose page fills 40% of the frame or more
  int bigEnoughFound = 0;
  double seconds = 0;
};

void readOne(const QByteArray &bytes, const FilledPage &truth, Counts &c, bool bigEnough, const QString &what) {
  ++c.pictures;
  c.bigEnough += bigEnough;
  QElapsedTimer timer;
  timer.start();
  const auto image = decodeImage(bytes, what);
  const auto read = image ? readPage(image.value(), what) : vorp::Result<PageReading>(image.failure());
  c.seconds += timer.nsecsElapsed() / 1e9;
  if (!read) {
    std::fprintf(stderr, "  not found: %s\n", qPrintable(read.error()));
    return;
  }
  ++c.found;
  c.bigEnoughFound += bigEnough;
  QStringList wrong;
  tally(truth.items, read.value(), c.tally, &wrong);
  for (const QString &w : wrong)
    std::fprintf(stderr, "  WRONG %s: %s\n", qPrintable(what), qPrintable(w));
}

void printWhy(const Counts &c) {
  for (auto it = c.tally.whySent.begin(); it != c.tally.whySent.end(); ++it)
    std::printf("      %-60s %d\n", qPrintable(it.key()), it.value());
}

void accuracy() {
  const FormContent content = sampleContent();
  Counts photos, scans;
  const int photoCount = setting("VORP_BENCH_PAPERFORM_PHOTOS", 240);
  const int scanCount = setting("VORP_BENCH_PAPERFORM_SCANS", 90);
  std::mt19937 random(20261214);
  for (int i = 0; i < photoCount; ++i) {
    const FilledPage page = fillPage(content, 1 + i % pageCount(), 200, random);
    const PhotoSetting s = randomPhotoSetting(random);
    double fill = 0;
    const QByteArray bytes = photograph(page.image, s, random, &fill);
    readOne(bytes, page, photos, fill >= 0.4, QStringLiteral("photo %1 (%2)").arg(i).arg(describe(s)));
    if ((i + 1) % 20 == 0)
      std::fprintf(stderr, "%d photos read\n", i + 1);
  }
  for (int i = 0; i < scanCount; ++i) {
    const ScanSetting s = randomScanSetting(random);
    const FilledPage page = fillPage(content, 1 + i % pageCount(), s.dpi, random);
    readOne(
        scan(page.image, s, random), page, scans, false,
        QStringLiteral("scan %1 (%2 dpi%3)").arg(i).arg(s.dpi).arg(s.oneBit ? QStringLiteral(" 1-bit") : QString()));
  }
  const int items = photos.tally.items + scans.tally.items;
  const int wrong = photos.tally.wrongUnreviewed + scans.tally.wrongUnreviewed;
  std::printf("Paper forms: %d photos and %d scans of filled-in pages (%d items read)\n", photoCount, scanCount, items);
  std::printf("  wrong values read without review: %d, %.2f per 10,000 items (at most 1)\n", wrong,
              items ? 10000.0 * wrong / items : 0.0);
  std::printf("    of them items without one clear mark read as a value: %d\n",
              photos.tally.otherRead + scans.tally.otherRead);
  for (const auto &[name, c, limit] : {std::tuple{"photos", &photos, 3.0}, std::tuple{"scans", &scans, 1.0}}) {
    std::printf("  %s: %d of %d found; items with one clear mark sent to a person: %d of %d, %.2f%% (at most %.0f%%)\n",
                name, c->found, c->pictures, c->tally.sentToPerson, c->tally.clearItems,
                c->tally.clearItems ? 100.0 * c->tally.sentToPerson / c->tally.clearItems : 0.0, limit);
    printWhy(*c);
    std::printf("    mean time per picture (decode and read): %.0f ms\n",
                c->pictures ? 1000 * c->seconds / c->pictures : 0.0);
  }
  std::printf(
      "  pages found among photos whose page fills 40%% of the frame or more: %d of %d, %.2f%% (at least 99%%)\n",
      photos.bigEnoughFound, photos.bigEnough,
      photos.bigEnough ? 100.0 * photos.bigEnoughFound / photos.bigEnough : 0.0);
  std::fflush(stdout);
}

QByteArray &twelveMegapixels() {
  static QByteArray bytes = [] {
    std::mt19937 random(12);
    const FilledPage page = fillPage(sampleContent(), 2, 200, random);
    PhotoSetting s;
    s.longSide = 4000; // 4000 x 3000
    s.fill = 0.8;
    s.tiltDegrees = 20;
    s.rotationDegrees = 95;
    s.unevenLight = true;
    s.jpegQuality = 90;
    return photograph(page.image, s, random);
  }();
  return bytes;
}

void BM_Floor12MP(benchmark::State &state) {
  const QByteArray &bytes = twelveMegapixels();
  for (auto _ : state) {
    const auto image = decodeImage(bytes, QStringLiteral("12mp.jpg"));
    const auto page = straightenPage(image.value(), QStringLiteral("12mp.jpg"));
    if (!page)
      state.SkipWithError(qPrintable(page.error()));
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_Floor12MP)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_Read12MP(benchmark::State &state) {
  const QByteArray &bytes = twelveMegapixels();
  for (auto _ : state) {
    const auto image = decodeImage(bytes, QStringLiteral("12mp.jpg"));
    const auto page = readPage(image.value(), QStringLiteral("12mp.jpg"));
    if (!page)
      state.SkipWithError(qPrintable(page.error()));
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_Read12MP)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!qEnvironmentVariableIsSet("VORP_BENCH_PAPERFORM_TIME_ONLY"))
    accuracy();
  vorp::bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.secondsOf("BM_Floor12MP"), read = reporter.secondsOf("BM_Read12MP");
  if (floor > 0 && read > 0)
    std::printf("Reading a 12-megapixel page: %.0f ms (at most 1,000), %.2fx the floor of %.0f ms (at most 2x)\n",
                1000 * read, read / floor, 1000 * floor);
  benchmark::Shutdown();
  return 0;
}
