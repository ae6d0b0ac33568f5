#include "paperform/PageLocator.h"

#include "paperform/FormDrawing.h"
#include "paperform/QrCode.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vorp::paperform::detail {

namespace {

// Larger photos are shrunk to this long side first: a page filling the frame is then still read at
// about 180 dpi, and a 12-megapixel photo is located in a quarter of the pixels.
constexpr int WorkingLongSide = 2200;
// The fit a page must reach, in pixels of the straightened page.
constexpr double MaxMedianResidual = 3.0;
constexpr double MaxP95Residual = 8.0;
constexpr double OutlierResidual = 12.0;

cv::Size pageSize() { return {int(std::lround(toPixels(PageWidthPt))), int(std::lround(toPixels(PageHeightPt)))}; }

cv::Point2d apply(const cv::Matx33d &h, cv::Point2d p) {
  const cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1.0);
  return {v[0] / v[2], v[1] / v[2]};
}

// The paper's brightness: the picture shrunk by `shrink`, its dark details (ink, up to about
// `kernel` small pixels across) closed over, smoothed and grown back. A closing (a maximum filter,
// then a minimum filter) keeps a shadow's edge where it is, so the paper in a shadow is not taken
// for ink beside it.
cv::Mat paperBrightness(const cv::Mat &grey, int shrink, int kernel) {
  cv::Mat small;
  cv::resize(grey, small, cv::Size(std::max(1, grey.cols / shrink), std::max(1, grey.rows / shrink)), 0, 0,
             cv::INTER_AREA);
  cv::morphologyEx(small, small, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kernel, kernel)));
  cv::GaussianBlur(small, small, cv::Size(3, 3), 0);
  cv::Mat full;
  cv::resize(small, full, grey.size(), 0, 0, cv::INTER_LINEAR);
  return full;
}

struct Candidate {
  cv::Point2d centre;
  std::vector<cv::Point2f> corners;
  double side = 0;
};

double childArea(const std::vector<std::vector<cv::Point>> &contours, const std::vector<cv::Vec4i> &tree, int parent,
                 int *largest) {
  double best = 0;
  *largest = -1;
  for (int c = tree[size_t(parent)][2]; c >= 0; c = tree[size_t(c)][0]) {
    const double a = cv::contourArea(contours[size_t(c)]);
    if (a > best) {
      best = a;
      *largest = c;
    }
  }
  return best;
}

// Markers are a black square holding a white square holding a black square: three nested outlines.
std::vector<Candidate> markerCandidates(const cv::Mat &picture) {
  // A small picture (a page far off in a 1,600-pixel photo) is enlarged first, so that a marker's
  // core and hole stay apart when thresholded.
  const double enlarge = std::clamp(2400.0 / std::max(picture.cols, picture.rows), 1.0, 2.0);
  cv::Mat grey = picture;
  if (enlarge > 1.05)
    cv::resize(picture, grey, cv::Size(), enlarge, enlarge, cv::INTER_LINEAR);
  const cv::Mat paper = paperBrightness(grey, 10, 7);
  cv::Mat threshold, ink;
  paper.convertTo(threshold, CV_8U, 0.6);
  cv::compare(grey, threshold, ink, cv::CMP_LT);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> tree;
  cv::findContours(ink, contours, tree, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
  std::vector<Candidate> out;
  for (size_t i = 0; i < contours.size(); ++i) {
    if (tree[i][2] < 0)
      continue;
    const double area = cv::contourArea(contours[i]);
    if (area < 60 * enlarge * enlarge)
      continue;
    int hole = -1, core = -1;
    const double holeArea = childArea(contours, tree, int(i), &hole);
    // A marker's hole is 0.36 of its area and its core 0.09; an answer box with a mark in it has a
    // hole of 0.7 and more.
    if (hole < 0 || holeArea < 0.12 * area || holeArea > 0.55 * area || tree[size_t(hole)][2] < 0)
      continue;
    const double coreArea = childArea(contours, tree, hole, &core);
    if (core < 0 || coreArea < 0.02 * area || coreArea > 0.2 * area)
      continue;
    std::vector<cv::Point> quad;
    cv::approxPolyDP(contours[i], quad, 0.06 * cv::arcLength(contours[i], true), true);
    if (quad.size() != 4 || !cv::isContourConvex(quad))
      continue;
    const cv::Moments m = cv::moments(contours[i]);
    const cv::Moments mc = cv::moments(contours[size_t(core)]);
    const cv::Point2d centre(m.m10 / m.m00, m.m01 / m.m00);
    const cv::Point2d coreCentre(mc.m10 / mc.m00, mc.m01 / mc.m00);
    const double side = std::sqrt(area);
    if (cv::norm(centre - coreCentre) > 0.2 * side)
      continue;
    Candidate c;
    c.centre = centre / enlarge;
    c.side = side / enlarge;
    for (const cv::Point &p : quad)
      c.corners.emplace_back(float(p.x / enlarge), float(p.y / enlarge));
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<qr::Found> findCode(const cv::Mat &grey) {
  CV_Assert(grey.type() == CV_8UC1);
  return qr::find(grey.data, grey.cols, grey.rows, int(grey.step));
}

Failure refused(const QString &name, const QString &why) { return Failure(name + QStringLiteral(": ") + why); }

// For each layout marker, the nearest candidate within `gate` of where `h` puts it (each candidate
// used once); -1 where none.
std::vector<int> matchMarkers(const std::vector<cv::Point2d> &layout, const std::vector<Candidate> &candidates,
                              const cv::Matx33d &h, double gate, double markerSide) {
  std::vector<int> match(layout.size(), -1);
  std::vector<double> taken(candidates.size(), gate);
  std::vector<int> owner(candidates.size(), -1);
  for (size_t k = 0; k < layout.size(); ++k) {
    const cv::Point2d p = apply(h, layout[k]);
    // The marker's size where it is expected, from how the placing stretches the page there.
    const double side = std::sqrt(std::abs(cv::norm(apply(h, layout[k] + cv::Point2d(markerSide, 0)) - p) *
                                           cv::norm(apply(h, layout[k] + cv::Point2d(0, markerSide)) - p)));
    int best = -1;
    double bestDistance = gate;
    for (size_t c = 0; c < candidates.size(); ++c) {
      if (candidates[c].side < 0.65 * side || candidates[c].side > 1.6 * side)
        continue;
      const double d = cv::norm(candidates[c].centre - p);
      if (d < bestDistance) {
        bestDistance = d;
        best = int(c);
      }
    }
    if (best < 0 || bestDistance >= taken[size_t(best)])
      continue;
    if (owner[size_t(best)] >= 0)
      match[size_t(owner[size_t(best)])] = -1;
    owner[size_t(best)] = int(k);
    taken[size_t(best)] = bestDistance;
    match[k] = best;
  }
  return match;
}

} // namespace

Result<Location> locatePage(const cv::Mat &grey, const QString &name) {
  Location loc;
  const int longSide = std::max(grey.cols, grey.rows);
  if (longSide > WorkingLongSide) {
    const double s = double(WorkingLongSide) / longSide;
    cv::resize(grey, loc.image, cv::Size(), s, s, cv::INTER_AREA);
  } else {
    loc.image = grey;
  }
  const cv::Mat &image = loc.image;
  const double toWorking = double(image.cols) / grey.cols;

  // The code: on the working picture, else on the whole one, else with the light evened out.
  std::optional<qr::Found> code = findCode(image);
  if (!code && image.data != grey.data) {
    code = findCode(grey);
    if (code)
      for (QPointF &p : code->corners)
        p *= toWorking;
  }
  if (!code) {
    const cv::Mat paper = paperBrightness(image, 10, 7);
    cv::Mat even;
    cv::divide(image, paper, even, 255.0);
    code = findCode(even);
    // A small, blurred code reads better enlarged: the binarizer's window then spans whole modules.
    if (!code && std::max(image.cols, image.rows) <= WorkingLongSide) {
      cv::Mat larger;
      cv::resize(image, larger, cv::Size(), 2.0, 2.0, cv::INTER_CUBIC);
      code = findCode(larger);
      if (code)
        for (QPointF &p : code->corners)
          p /= 2.0;
    }
  }
  if (!code)
    return refused(name, QStringLiteral("no form found (no QR code of a form page in the picture)"));
  const auto identity = parsePayload(code->text);
  if (!identity)
    return refused(name, QStringLiteral("no form found (its QR code is not one of this program's forms)"));
  if (identity->version != LayoutVersion)
    return refused(name, QStringLiteral("the page was printed with layout version %1; this program reads version %2: "
                                        "print the form again")
                             .arg(identity->version)
                             .arg(LayoutVersion));
  const FormLayout &layout = readingLayout();
  if (identity->page < 1 || identity->page > layout.pages.size())
    return refused(name, QStringLiteral("the form has no page %1").arg(identity->page));
  loc.identity = *identity;
  const PageLayout &page = layout.pages[identity->page - 1];

  // A first placing from the code's corners alone.
  const QRectF c = page.code;
  const std::vector<cv::Point2f> codePage = {cv::Point2f(float(toPixels(c.left())), float(toPixels(c.top()))),
                                             cv::Point2f(float(toPixels(c.right())), float(toPixels(c.top()))),
                                             cv::Point2f(float(toPixels(c.right())), float(toPixels(c.bottom()))),
                                             cv::Point2f(float(toPixels(c.left())), float(toPixels(c.bottom())))};
  std::vector<cv::Point2f> codeImage;
  for (const QPointF &p : code->corners)
    codeImage.emplace_back(float(p.x()), float(p.y()));
  const cv::Matx33d rough = cv::getPerspectiveTransform(codePage, codeImage);

  std::vector<cv::Point2d> centres;
  std::vector<std::array<cv::Point2d, 4>> corners;
  for (const QRectF &m : page.markers) {
    const QRectF r(toPixels(m.x()), toPixels(m.y()), toPixels(m.width()), toPixels(m.height()));
    centres.emplace_back(r.center().x(), r.center().y());
    corners.push_back({cv::Point2d(r.left(), r.top()), cv::Point2d(r.right(), r.top()),
                       cv::Point2d(r.right(), r.bottom()), cv::Point2d(r.left(), r.bottom())});
  }
  // Markers stand half a page apart; a gate of a quarter of that tells them apart even when the
  // code's small square gives a poor first placing.
  const double spacing = cv::norm(apply(rough, centres[0]) - apply(rough, centres[1]));
  const std::vector<Candidate> candidates = markerCandidates(image);
  const double markerSide = toPixels(page.markers[0].width());
  std::vector<int> match = matchMarkers(centres, candidates, rough, 0.35 * spacing, markerSide);
  auto matchedCount = [&] { return int(std::count_if(match.begin(), match.end(), [](int m) { return m >= 0; })); };
  if (matchedCount() < 4)
    return refused(name, QStringLiteral("no form found (only %1 of the page's %2 markers were found)")
                             .arg(matchedCount())
                             .arg(centres.size()));
  // The markers' centres give a better placing than the code's square, step by step with the gate
  // narrowed. The code's corners stay in, so that markers in one row (three of them along the top
  // edge, say) do not leave the placing undetermined.
  cv::Matx33d placing = rough;
  for (const double gate : {0.2, 0.12, 0.06}) {
    std::vector<cv::Point2f> from = codePage, to = codeImage;
    for (size_t k = 0; k < centres.size(); ++k)
      if (match[k] >= 0) {
        from.emplace_back(centres[k]);
        to.emplace_back(candidates[size_t(match[k])].centre);
      }
    const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 0.03 * spacing);
    if (h.empty())
      return refused(name, QStringLiteral("no form found (the markers do not lie as on a page)"));
    placing = cv::Matx33d(h);
    match = matchMarkers(centres, candidates, placing, gate * spacing, markerSide);
    if (matchedCount() < 4)
      return refused(name, QStringLiteral("no form found (only %1 of the page's %2 markers were found)")
                               .arg(matchedCount())
                               .arg(centres.size()));
  }

  // Each matched marker's four corners, sharpened, against the layout's.
  std::vector<cv::Point2f> pagePoints, imagePoints;
  for (size_t k = 0; k < centres.size(); ++k) {
    if (match[k] < 0)
      continue;
    const Candidate &cand = candidates[size_t(match[k])];
    std::vector<cv::Point2f> found = cand.corners;
    const int window = std::max(2, int(cand.side / 7));
    cv::cornerSubPix(image, found, cv::Size(window, window), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 20, 0.05));
    // Corners in the layout's order, by their angle round the centre against the placing's.
    const cv::Matx33d &h0 = placing;
    for (const cv::Point2d &want : corners[k]) {
      const cv::Point2d wantImage = apply(h0, want) - apply(h0, centres[k]);
      const double wantAngle = std::atan2(wantImage.y, wantImage.x);
      int best = 0;
      double bestDiff = 10;
      for (size_t j = 0; j < found.size(); ++j) {
        const cv::Point2d v = cv::Point2d(found[j]) - cand.centre;
        double diff = std::abs(std::remainder(std::atan2(v.y, v.x) - wantAngle, 2 * CV_PI));
        if (diff < bestDiff) {
          bestDiff = diff;
          best = int(j);
        }
      }
      pagePoints.emplace_back(want);
      imagePoints.push_back(found[size_t(best)]);
    }
  }
  loc.fit.markersFound = matchedCount();
  const double scale = spacing / cv::norm(centres[0] - centres[1]); // picture pixels per page pixel, roughly
  // A corner more than OutlierResidual off is a marker taken wrongly (a smudge, a hand); the fit's
  // quality is judged on the others.
  std::vector<uchar> inlier;
  const cv::Mat h =
      cv::findHomography(pagePoints, imagePoints, cv::RANSAC, std::max(1.0, OutlierResidual * scale), inlier);
  if (h.empty())
    return refused(name, QStringLiteral("no form found (the markers do not lie as on a page)"));
  loc.pageToImage = cv::Matx33d(h);
  const cv::Matx33d back = loc.pageToImage.inv();
  std::vector<double> residuals;
  for (size_t i = 0; i < pagePoints.size(); ++i)
    if (inlier[i])
      residuals.push_back(cv::norm(apply(back, imagePoints[i]) - cv::Point2d(pagePoints[i])));
  if (residuals.size() < 16)
    return refused(name, QStringLiteral("no form found (only %1 of the page's %2 markers agree)")
                             .arg(residuals.size() / 4)
                             .arg(centres.size()));
  std::sort(residuals.begin(), residuals.end());
  loc.fit.medianResidual = residuals[residuals.size() / 2];
  loc.fit.p95Residual = residuals[std::min(residuals.size() - 1, size_t(std::ceil(0.95 * residuals.size())) - 1)];
  if (loc.fit.medianResidual > MaxMedianResidual || loc.fit.p95Residual > MaxP95Residual)
    return refused(name, QStringLiteral("page %1 does not lie flat enough to be read (the markers are %2 px off the "
                                        "page's fit, at worst %3 px): photograph it again, flat and whole")
                             .arg(identity->page)
                             .arg(loc.fit.medianResidual, 0, 'f', 1)
                             .arg(loc.fit.p95Residual, 0, 'f', 1));
  return loc;
}

cv::Mat straighten(const Location &location) {
  cv::Mat out;
  cv::warpPerspective(location.image, out, cv::Mat(location.pageToImage), pageSize(),
                      cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(255));
  return out;
}

cv::Mat darkness(const cv::Mat &straightened) {
  cv::Mat paper = paperBrightness(straightened, 4, 9);
  cv::max(paper, 16, paper);
  cv::Mat ratio;
  cv::divide(straightened, paper, ratio, 255.0); // saturates at the paper's own brightness
  return 255 - ratio;
}

} // namespace vorp::paperform::detail
