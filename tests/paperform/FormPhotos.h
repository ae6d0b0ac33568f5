#pragma once
// Filled-in paper forms as a phone or a scanner sees them, made from the program's own drawing with
// fixed seeds: marks of several pens and shapes in the boxes, then a photograph (perspective, any
// rotation, light, shadow, fold, blur, noise, JPEG) or a scan (150-300 dpi, grey or 1-bit). The
// test and the benchmark share it.

#include "paperform/FormDrawing.h"
#include "paperform/PageReader.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <random>

namespace vorp::paperform::testing {

enum class Pen { BlackBallpoint, BlueBallpoint, Felt, Pencil };
enum class Shape { Cross, Tick, Slash, Filled, Circle, OffCentre, Overflow };

// What the parent did with an item.
enum class Truth { Blank, OneMark, TwoMarks, Correction };

struct ItemTruth {
  QString item;
  Truth truth = Truth::Blank;
  int value = -1; // the one marked box (for a correction: the box marked besides the filled one)
  Shape shape = Shape::Cross;
  Pen pen = Pen::BlackBallpoint;
};

struct MarkMix {
  double blank = 0.04;
  double twoMarks = 0.03;
  double correction = 0.03;
};

struct FilledPage {
  int page = 1;
  QImage image; // grey, at the dpi asked for
  QList<ItemTruth> items;
  QStringList writtenIn;
};

FormContent sampleContent();

// One page filled in by a parent with one pen, at `dpi`.
FilledPage fillPage(const FormContent &content, int page, double dpi, std::mt19937 &random, const MarkMix &mix = {});

struct PhotoSetting {
  double tiltDegrees = 0;     // the camera's tilt against the paper (perspective)
  double rotationDegrees = 0; // the page's turn in the frame
  double fill = 0.7;          // the share of the frame the page covers
  int longSide = 1600;        // of the frame, pixels
  bool cornerCovered = false; // one corner cut off by the frame's edge or covered by a hand
  bool unevenLight = false;
  bool shadow = false;
  bool fold = false;
  double blur = 0.6; // sigma, pixels of the frame
  double noise = 3;  // grey levels
  int jpegQuality = 85;
};
PhotoSetting randomPhotoSetting(std::mt19937 &random);
QString describe(const PhotoSetting &s);

// The page, photographed: JPEG bytes. `fill` is set to the share of the frame the page covers (less
// than the setting's when a turned page would not fit).
QByteArray photograph(const QImage &page, const PhotoSetting &setting, std::mt19937 &random, double *fill = nullptr);

struct ScanSetting {
  int dpi = 200;
  bool oneBit = false;
  double skewDegrees = 0.5;
  const char *format = "PNG"; // of a grey scan: PNG, JPG or TIFF (1-bit scans are PNG)
};
ScanSetting randomScanSetting(std::mt19937 &random);
// The page, scanned: the file's bytes. `page` must be painted at the scan's dpi.
QByteArray scan(const QImage &page, const ScanSetting &setting, std::mt19937 &random);

// Counts of a reading against the truth.
struct Tally {
  int clearItems = 0;      // items with one clear mark
  int clearRead = 0;       // of them, read with the right value
  int sentToPerson = 0;    // of them, not read (uncertain or blank)
  int wrongUnreviewed = 0; // any item read with a value that differs from the mark
  int otherItems = 0;      // blank, two marks, corrections
  int otherRead = 0;       // of them, read as a value without review (a silent error)
  int items = 0;
  QMap<QString, int> whySent; // of the clear marks sent to a person, why
};
void tally(const QList<ItemTruth> &truth, const PageReading &reading, Tally &t, QStringList *wrong = nullptr);

} // namespace vorp::paperform::testing
