#include "paperform/PageReader.h"

#include "paperform/FormDrawing.h"
#include "paperform/PageLocator.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vorp::paperform {

using namespace detail;

namespace {

// Where a box is looked for around where the fit puts it: about a millimetre each way.
constexpr int SearchRadius = 7;
// The ink inside a box is measured this far inside its printed outline (0.85 mm), so the outline
// itself, blurred, never counts as ink.
constexpr int InkInset = 5;
// Darkness above the page's empty boxes: a clear mark, a faint one, a box filled in.
constexpr double ClearInk = 0.07;
constexpr double FaintInk = 0.03;
constexpr double FilledInk = 0.35;
// A winner must carry this many times the runner-up's ink.
constexpr double WinnerMargin = 2.5;
// A written-in area holds this share of dark pixels at least (a short word is about 1%).
constexpr double WrittenShare = 0.0025;
constexpr int WrittenDarkness = 64; // of 255

// Sums of a picture over rectangles, from its integral.
class Sums {
public:
  // `darkness` in 0..255; means come out in 0..1.
  explicit Sums(const cv::Mat &darkness) { cv::integral(darkness, m_integral, CV_32S); }
  double mean(cv::Rect r) const {
    r &= cv::Rect(0, 0, m_integral.cols - 1, m_integral.rows - 1);
    if (r.area() <= 0)
      return 0;
    return sum(r) / (255.0 * r.area());
  }
  // The mean over the band between rectangle `outer` and rectangle `inner` inside it.
  double band(cv::Rect outer, cv::Rect inner) const {
    const cv::Rect all(0, 0, m_integral.cols - 1, m_integral.rows - 1);
    outer &= all;
    inner &= all;
    const double area = double(outer.area()) - inner.area();
    return area > 0 ? (sum(outer) - sum(inner)) / (255.0 * area) : 0;
  }

private:
  double sum(cv::Rect r) const {
    if (r.area() <= 0)
      return 0;
    const auto at = [&](int x, int y) { return double(m_integral.at<int>(y, x)); };
    return at(r.x + r.width, r.y + r.height) - at(r.x, r.y + r.height) - at(r.x + r.width, r.y) + at(r.x, r.y);
  }
  cv::Mat m_integral;
};

cv::Rect grow(const cv::Rect &r, int by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

cv::Rect pixels(const QRectF &points) {
  return {int(std::lround(toPixels(points.x()))), int(std::lround(toPixels(points.y()))),
          int(std::lround(toPixels(points.width()))), int(std::lround(toPixels(points.height())))};
}

// How strongly a printed outline stands at `r`: the thin band on it darker than the bands beside it.
double outline(const Sums &s, const cv::Rect &r) {
  const double on = s.band(grow(r, 2), grow(r, -2));
  const double inside = s.band(grow(r, -3), grow(r, -6));
  const double outside = s.band(grow(r, 6), grow(r, 3));
  return on - 0.5 * (inside + outside);
}

// Whether a rectangle of the straightened page (and a margin round it) was in the picture at all.
bool inPicture(const Location &loc, const cv::Rect &r) {
  const cv::Rect g = grow(r, 12);
  for (const cv::Point2d p : {cv::Point2d(g.x, g.y), cv::Point2d(g.x + g.width, g.y), cv::Point2d(g.x, g.y + g.height),
                              cv::Point2d(g.x + g.width, g.y + g.height)}) {
    const cv::Vec3d v = loc.pageToImage * cv::Vec3d(p.x, p.y, 1.0);
    const double x = v[0] / v[2], y = v[1] / v[2];
    if (v[2] <= 0 || x < 1 || y < 1 || x > loc.image.cols - 2 || y > loc.image.rows - 2)
      return false;
  }
  return true;
}

struct Measured {
  QString item;
  std::array<cv::Rect, 3> boxes;
  std::array<double, 3> ink{};
  double outline = 0;
  bool inPicture = true;
  bool atEdgeOfSearch = false;
};

// The three boxes of an item are found together, by one shift for all three that puts the middle one
// of their outlines' strengths highest: a mark in one box (a felt pen's broad cross, a box filled in)
// cannot pull the search away from the two empty boxes' outlines.
Measured measure(const Sums &s, const Location &loc, const QString &item, const std::array<cv::Rect, 3> &boxes) {
  Measured m;
  m.item = item;
  for (const cv::Rect &b : boxes)
    m.inPicture = m.inPicture && inPicture(loc, b);
  double best = -1e9;
  cv::Point shift;
  for (int dy = -SearchRadius; dy <= SearchRadius; ++dy)
    for (int dx = -SearchRadius; dx <= SearchRadius; ++dx) {
      std::array<double, 3> o;
      for (size_t v = 0; v < 3; ++v)
        o[v] = outline(s, boxes[v] + cv::Point(dx, dy));
      std::sort(o.begin(), o.end());
      double score = o[1];
      // Ties go to the place the fit gave.
      score -= 1e-4 * (dx * dx + dy * dy);
      if (score > best) {
        best = score;
        shift = {dx, dy};
      }
    }
  m.outline = best;
  m.atEdgeOfSearch = std::abs(shift.x) == SearchRadius || std::abs(shift.y) == SearchRadius;
  for (int v = 0; v < 3; ++v) {
    const cv::Rect b = boxes[size_t(v)] + shift;
    m.boxes[size_t(v)] = b;
    m.ink[size_t(v)] = s.mean(grow(b, -InkInset));
  }
  return m;
}

double median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

ItemReading judge(const Measured &m, double emptyInk, double noise, double typicalOutline) {
  ItemReading r;
  r.item = m.item;
  for (int v = 0; v < 3; ++v)
    r.ink[size_t(v)] = m.ink[size_t(v)] - emptyInk;
  const auto uncertain = [&](const char *why) {
    r.state = ItemState::Uncertain;
    r.why = QString::fromLatin1(why);
    return r;
  };
  if (!m.inPicture)
    return uncertain("outside the picture");
  if (m.outline < 0.35 * typicalOutline)
    return uncertain("the box's surroundings too damaged");
  if (m.atEdgeOfSearch)
    return uncertain("poor local fit");
  const double clear = std::max(ClearInk, 10 * noise);
  const double faint = std::max(FaintInk, 6 * noise);
  // A runner-up is looked at more closely than a mark on its own: on a noisy page, the ink that
  // would not count as a mark by itself still makes a winner doubtful.
  const double runnerUp = std::max(FaintInk, 4 * noise);
  std::array<int, 3> order = {0, 1, 2};
  std::sort(order.begin(), order.end(), [&](int a, int b) { return r.ink[size_t(a)] > r.ink[size_t(b)]; });
  const double first = r.ink[size_t(order[0])], second = r.ink[size_t(order[1])];
  if (first < faint)
    return r; // blank
  // A box filled in is how a parent takes back a mark: beside one, any other ink goes to a person.
  if (first >= FilledInk && second >= FaintInk)
    return uncertain("a filled-in correction");
  if (second >= clear)
    return uncertain("two marks");
  if (second >= runnerUp && first < WinnerMargin * second)
    return uncertain("weak winner");
  if (first < clear)
    return uncertain("faint");
  r.state = ItemState::Read;
  r.value = order[0];
  return r;
}

QImage toQImage(const cv::Mat &grey) {
  QImage out(grey.cols, grey.rows, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.rows; ++y)
    std::copy_n(grey.ptr<uchar>(y), grey.cols, out.scanLine(y));
  return out;
}

cv::Mat view(const QImage &grey) {
  return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                 size_t(grey.bytesPerLine()));
}

Result<Location> locate(const QImage &grey, const QString &name) {
  if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
    return Failure(name + QStringLiteral(": not a grey picture"));
  try {
    return locatePage(view(grey), name);
  } catch (const cv::Exception &e) {
    return Failure(name + QStringLiteral(": the picture could not be read (%1)").arg(QString::fromStdString(e.msg)));
  }
}

} // namespace

QString stateName(ItemState state) {
  switch (state) {
  case ItemState::Read:
    return QStringLiteral("read");
  case ItemState::Uncertain:
    return QStringLiteral("uncertain");
  case ItemState::Blank:
    break;
  }
  return QStringLiteral("blank");
}

Result<QImage> straightenPage(const QImage &grey, const QString &name) {
  auto loc = locate(grey, name);
  if (!loc)
    return loc.failure();
  return toQImage(straighten(loc.value()));
}

Result<PageReading> readPage(const QImage &grey, const QString &name) {
  auto located = locate(grey, name);
  if (!located)
    return located.failure();
  const Location &loc = located.value();
  PageReading reading;
  reading.identity = loc.identity;
  reading.fit = loc.fit;
  try {
    const cv::Mat page = straighten(loc);
    const cv::Mat dark = darkness(page);
    const Sums sums(dark);
    const PageLayout &layout = readingLayout().pages[loc.identity.page - 1];
    std::vector<Measured> measured;
    for (qsizetype i = 0; i + 2 < layout.boxes.size(); i += 3)
      measured.push_back(
          measure(sums, loc, layout.boxes[i].item,
                  {pixels(layout.boxes[i].rect), pixels(layout.boxes[i + 1].rect), pixels(layout.boxes[i + 2].rect)}));
    // Most boxes on a page are empty: their ink is the page's blank, their spread its noise.
    std::vector<double> inks, outlines;
    for (const Measured &m : measured) {
      if (!m.inPicture)
        continue;
      inks.insert(inks.end(), m.ink.begin(), m.ink.end());
      outlines.push_back(m.outline);
    }
    const double emptyInk = median(inks);
    std::vector<double> deviations;
    for (double v : inks)
      deviations.push_back(std::abs(v - emptyInk));
    const double noise = 1.4826 * median(deviations);
    const double typicalOutline = median(outlines);
    for (const Measured &m : measured)
      reading.items.append(judge(m, emptyInk, noise, typicalOutline));

    for (const WriteInPlace &w : layout.writeIns) {
      const cv::Rect r = grow(pixels(w.rect), -5) & cv::Rect(0, 0, dark.cols, dark.rows);
      const int darkPixels = r.area() > 0 ? cv::countNonZero(dark(r) > WrittenDarkness) : 0;
      reading.writeIns.append({w.item, darkPixels > WrittenShare * r.area()});
    }
    reading.straightened = toQImage(page);
  } catch (const cv::Exception &e) {
    return Failure(name + QStringLiteral(": the picture could not be read (%1)").arg(QString::fromStdString(e.msg)));
  }
  return reading;
}

} // namespace vorp::paperform
