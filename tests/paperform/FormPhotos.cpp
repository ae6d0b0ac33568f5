#include "FormPhotos.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace vorp::paperform::testing {

namespace {

double uniform(std::mt19937 &r, double a, double b) { return std::uniform_real_distribution<double>(a, b)(r); }
int uniformInt(std::mt19937 &r, int a, int b) { return std::uniform_int_distribution<int>(a, b)(r); }
bool chance(std::mt19937 &r, double p) { return uniform(r, 0, 1) < p; }

struct PenKind {
  QColor colour;
  double width; // points
  double opacity;
};

PenKind penKind(Pen pen) {
  switch (pen) {
  case Pen::BlackBallpoint:
    return {QColor(25, 25, 30), 0.4 * PointsPerMm, 1.0};
  case Pen::BlueBallpoint:
    return {QColor(35, 55, 165), 0.4 * PointsPerMm, 1.0};
  case Pen::Felt:
    return {QColor(15, 15, 15), 1.0 * PointsPerMm, 1.0};
  case Pen::Pencil:
    break;
  }
  return {QColor(90, 90, 95), 0.55 * PointsPerMm, 0.85};
}

// A stroke from a to b with a slight bow, as a hand draws it.
void stroke(QPainter &p, QPointF a, QPointF b, std::mt19937 &r) {
  QPainterPath path(a);
  const QPointF mid = (a + b) / 2;
  const QPointF across(-(b - a).y(), (b - a).x());
  path.quadTo(mid + across * uniform(r, -0.08, 0.08), b);
  p.drawPath(path);
}

void drawShape(QPainter &p, const QRectF &box, Shape shape, std::mt19937 &r) {
  const double s = box.width();
  const auto jitter = [&](double k) { return QPointF(uniform(r, -k, k) * s, uniform(r, -k, k) * s); };
  QPointF c = box.center() + jitter(0.05);
  switch (shape) {
  case Shape::OffCentre:
    c += QPointF((chance(r, 0.5) ? 1 : -1) * uniform(r, 0.18, 0.28) * s,
                 (chance(r, 0.5) ? 1 : -1) * uniform(r, 0.1, 0.22) * s);
    [[fallthrough]];
  case Shape::Cross:
  case Shape::Overflow: {
    const double a = shape == Shape::Overflow ? uniform(r, 0.55, 0.75) : uniform(r, 0.28, 0.4);
    stroke(p, c + QPointF(-a, -a) * s + jitter(0.05), c + QPointF(a, a) * s + jitter(0.05), r);
    stroke(p, c + QPointF(a, -a) * s + jitter(0.05), c + QPointF(-a, a) * s + jitter(0.05), r);
    break;
  }
  case Shape::Tick: {
    const QPointF a = c + QPointF(-0.32, -0.02) * s + jitter(0.04);
    const QPointF b = c + QPointF(-0.06, 0.3) * s + jitter(0.04);
    const QPointF e = c + QPointF(0.4, -0.4) * s + jitter(0.05);
    stroke(p, a, b, r);
    stroke(p, b, e, r);
    break;
  }
  case Shape::Slash: {
    const double sign = chance(r, 0.5) ? 1 : -1;
    stroke(p, c + QPointF(-0.36, 0.36 * sign) * s + jitter(0.04), c + QPointF(0.36, -0.36 * sign) * s + jitter(0.04),
           r);
    break;
  }
  case Shape::Circle: {
    const double rx = uniform(r, 0.28, 0.38) * s, ry = uniform(r, 0.28, 0.38) * s;
    p.drawEllipse(c, rx, ry);
    break;
  }
  case Shape::Filled: {
    QPolygonF poly;
    for (QPointF corner : {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()})
      poly << corner + (box.center() - corner) * uniform(r, -0.05, 0.12) + jitter(0.03);
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(poly);
    p.restore();
    break;
  }
  }
}

Shape markShape(std::mt19937 &r) {
  // Crosses and ticks are what most parents draw.
  const double x = uniform(r, 0, 1);
  if (x < 0.35)
    return Shape::Cross;
  if (x < 0.55)
    return Shape::Tick;
  if (x < 0.65)
    return Shape::Slash;
  if (x < 0.73)
    return Shape::Filled;
  if (x < 0.83)
    return Shape::Circle;
  if (x < 0.92)
    return Shape::OffCentre;
  return Shape::Overflow;
}

cv::Mat view(const QImage &grey) {
  return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                 size_t(grey.bytesPerLine()));
}

QByteArray encode(const cv::Mat &grey, const char *format, int quality) {
  const QImage image(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

cv::Point2d apply(const cv::Matx33d &h, cv::Point2d p) {
  const cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1.0);
  return {v[0] / v[2], v[1] / v[2]};
}

} // namespace

FormContent sampleContent() {
  FormContent c;
  c.childName = QStringLiteral("سارا احمدی");
  c.code = QStringLiteral("1402-117");
  c.formId = QStringLiteral("3F9A0C17B25E64D8");
  for (int i = 1; i <= 113; ++i)
    c.questions
        << QStringLiteral(
               "متن سؤال %1 چنان که دفتر آن را نگه می‌دارد، گاهی در دو سطر")
               .arg(i);
  return c;
}

FilledPage fillPage(const FormContent &content, int page, double dpi, std::mt19937 &r, const MarkMix &mix) {
  FilledPage out;
  out.page = page;
  const double scale = dpi / 72.0;
  QImage image(int(std::lround(PageWidthPt * scale)), int(std::lround(PageHeightPt * scale)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  const PageLayout layout = paintPage(&p, content, page);
  const Pen penUsed = Pen(uniformInt(r, 0, 3));
  const PenKind pen = penKind(penUsed);
  p.setPen(QPen(pen.colour, pen.width * uniform(r, 0.85, 1.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setOpacity(pen.opacity);
  p.setBrush(Qt::NoBrush);
  for (qsizetype i = 0; i + 2 < layout.boxes.size(); i += 3) {
    ItemTruth t;
    t.item = layout.boxes[i].item;
    t.pen = penUsed;
    const double x = uniform(r, 0, 1);
    const auto box = [&](int v) { return layout.boxes[i + v].rect; };
    if (x < mix.blank) {
      t.truth = Truth::Blank;
    } else if (x < mix.blank + mix.twoMarks) {
      t.truth = Truth::TwoMarks;
      const int a = uniformInt(r, 0, 2), b = (a + uniformInt(r, 1, 2)) % 3;
      drawShape(p, box(a), chance(r, 0.5) ? Shape::Cross : Shape::Tick, r);
      drawShape(p, box(b), chance(r, 0.5) ? Shape::Cross : Shape::Tick, r);
    } else if (x < mix.blank + mix.twoMarks + mix.correction) {
      t.truth = Truth::Correction;
      const int filled = uniformInt(r, 0, 2);
      t.value = (filled + uniformInt(r, 1, 2)) % 3;
      drawShape(p, box(filled), Shape::Filled, r);
      drawShape(p, box(t.value), chance(r, 0.5) ? Shape::Cross : Shape::Tick, r);
    } else {
      t.truth = Truth::OneMark;
      t.value = uniformInt(r, 0, 2);
      t.shape = markShape(r);
      drawShape(p, box(t.value), t.shape, r);
    }
    out.items.append(t);
  }
  for (const WriteInPlace &w : layout.writeIns) {
    if (!chance(r, 0.5))
      continue;
    out.writtenIn << w.item;
    // A line or two of handwriting, right to left.
    const int lines = uniformInt(r, 1, 2);
    for (int line = 0; line < lines; ++line) {
      const double y = w.rect.top() + (line + 1) * w.rect.height() / (lines + 1);
      double x = w.rect.right() - 8;
      const double end = w.rect.left() + uniform(r, 0.2, 0.6) * w.rect.width();
      QPainterPath path(QPointF(x, y));
      while (x > end) {
        x -= uniform(r, 3, 7);
        path.quadTo(QPointF(x + 2, y - uniform(r, 2, 6)), QPointF(x, y + uniform(r, -1, 1)));
      }
      p.drawPath(path);
    }
  }
  p.end();
  out.image = image.convertToFormat(QImage::Format_Grayscale8);
  return out;
}

PhotoSetting randomPhotoSetting(std::mt19937 &r) {
  PhotoSetting s;
  s.tiltDegrees = uniform(r, 0, 35);
  // Most photos are taken about upright or turned a quarter; some at any angle.
  s.rotationDegrees = chance(r, 0.7) ? uniformInt(r, 0, 3) * 90 + uniform(r, -12, 12) : uniform(r, 0, 360);
  s.fill = uniform(r, 0.4, 0.95);
  const int sides[] = {1600, 2000, 2400, 3000, 4000};
  s.longSide = sides[uniformInt(r, 0, 4)];
  s.cornerCovered = chance(r, 0.15);
  s.unevenLight = chance(r, 0.5);
  s.shadow = chance(r, 0.25);
  s.fold = chance(r, 0.2);
  s.blur = uniform(r, 0.3, 1.8);
  s.noise = uniform(r, 1, 8);
  s.jpegQuality = uniformInt(r, 40, 95);
  return s;
}

QString describe(const PhotoSetting &s) {
  return QStringLiteral("tilt %1 turn %2 fill %3 side %4%5%6%7%8 blur %9 noise %10 jpeg %11")
      .arg(s.tiltDegrees, 0, 'f', 0)
      .arg(s.rotationDegrees, 0, 'f', 0)
      .arg(s.fill, 0, 'f', 2)
      .arg(s.longSide)
      .arg(s.cornerCovered ? QStringLiteral(" corner") : QString())
      .arg(s.unevenLight ? QStringLiteral(" light") : QString())
      .arg(s.shadow ? QStringLiteral(" shadow") : QString())
      .arg(s.fold ? QStringLiteral(" fold") : QString())
      .arg(s.blur, 0, 'f', 1)
      .arg(s.noise, 0, 'f', 1)
      .arg(s.jpegQuality);
}

QByteArray photograph(const QImage &page, const PhotoSetting &s, std::mt19937 &r, double *fill) {
  const cv::Mat src = view(page);
  const bool portrait = chance(r, 0.5);
  const cv::Size frame = portrait ? cv::Size(s.longSide * 3 / 4, s.longSide) : cv::Size(s.longSide, s.longSide * 3 / 4);
  const double w = src.cols, h = src.rows;

  // The page in space, turned in its plane and tilted about an axis in it, seen by a camera.
  const double turn = s.rotationDegrees * CV_PI / 180, tilt = s.tiltDegrees * CV_PI / 180;
  const double axis = uniform(r, 0, CV_PI);
  const cv::Vec3d u(std::cos(axis), std::sin(axis), 0);
  const double distance = 1.6 * std::max(w, h);
  std::vector<cv::Point2f> corners = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
  std::vector<cv::Point2f> seen;
  for (const cv::Point2f &c : corners) {
    cv::Vec3d p((c.x - w / 2) * std::cos(turn) - (c.y - h / 2) * std::sin(turn),
                (c.x - w / 2) * std::sin(turn) + (c.y - h / 2) * std::cos(turn), 0);
    // Rodrigues' rotation about u by the tilt.
    p = p * std::cos(tilt) + u.cross(p) * std::sin(tilt) + u * (u.dot(p)) * (1 - std::cos(tilt));
    seen.emplace_back(float(distance * p[0] / (distance + p[2])), float(distance * p[1] / (distance + p[2])));
  }
  const double area = cv::contourArea(seen);
  double k = std::sqrt(s.fill * frame.area() / area);
  const cv::Rect2f box = cv::boundingRect(seen);
  k = std::min({k, 0.99 * frame.width / box.width, 0.99 * frame.height / box.height});
  const double slackX = frame.width - k * box.width, slackY = frame.height - k * box.height;
  const double ox = uniform(r, 0, slackX) - k * box.x, oy = uniform(r, 0, slackY) - k * box.y;
  for (cv::Point2f &p : seen)
    p = cv::Point2f(float(k * p.x + ox), float(k * p.y + oy));
  const cv::Matx33d H(cv::getPerspectiveTransform(corners, seen));
  if (fill)
    *fill = cv::contourArea(seen) / frame.area();

  cv::Mat source = src;
  const double shrink = std::sqrt(cv::contourArea(seen) / (w * h));
  if (shrink < 0.9) {
    cv::GaussianBlur(src, source, cv::Size(), 0.45 / shrink);
  }
  const cv::Scalar table(uniform(r, 40, 120));
  cv::Mat photo;
  cv::warpPerspective(source, photo, cv::Mat(H), frame, cv::INTER_LINEAR, cv::BORDER_CONSTANT, table);
  if (s.fold) {
    // Folded across the middle and flattened again: the lower half lies a little off, and the
    // crease shows as a dark line.
    const double shift = uniform(r, 0.3, 0.7) * 200 / 25.4 * (w / (PageWidthPt * 200 / 72));
    const cv::Matx33d T(1, 0, uniform(r, -0.3, 0.3) * shift, 0, 1, shift, 0, 0, 1);
    cv::Mat lower, mask;
    cv::warpPerspective(source, lower, cv::Mat(H * T.inv()), frame, cv::INTER_LINEAR, cv::BORDER_CONSTANT, table);
    cv::Mat half(src.size(), CV_8U, cv::Scalar(0));
    half(cv::Rect(0, int(h / 2), int(w), int(h - h / 2))).setTo(255);
    cv::warpPerspective(half, mask, cv::Mat(H * T.inv()), frame, cv::INTER_NEAREST);
    lower.copyTo(photo, mask);
    std::vector<cv::Point> crease = {cv::Point(apply(H, {0, h / 2})), cv::Point(apply(H, {w, h / 2}))};
    cv::Mat line(frame, CV_8U, cv::Scalar(255));
    cv::polylines(line, crease, false, cv::Scalar(150), std::max(1, int(2 * k)), cv::LINE_AA);
    cv::GaussianBlur(line, line, cv::Size(), 1.5);
    cv::multiply(photo, line, photo, 1.0 / 255);
  }
  if (s.cornerCovered) {
    // A corner cut off: a triangle 100 points along each edge gone (past the corner's marker).
    const int which = uniformInt(r, 0, 3);
    const double leg = 100.0 / PageWidthPt * w;
    const cv::Point2d c(which == 1 || which == 2 ? w : 0, which >= 2 ? h : 0);
    const cv::Point2d dx(c.x == 0 ? leg : -leg, 0), dy(0, c.y == 0 ? leg : -leg);
    const cv::Point2d outward(c.x == 0 ? -w : w, c.y == 0 ? -h : h);
    std::vector<cv::Point> tri = {cv::Point(apply(H, c + dx)), cv::Point(apply(H, c + dy)),
                                  cv::Point(apply(H, c + dy + outward * 0.2)), cv::Point(apply(H, c + outward * 0.2)),
                                  cv::Point(apply(H, c + dx + outward * 0.2))};
    cv::fillPoly(photo, std::vector<std::vector<cv::Point>>{tri}, table);
  }
  // Light: an overall level, a slope across the frame, a soft shadow.
  cv::Mat light(cv::Size(frame.width / 8, frame.height / 8), CV_32F, cv::Scalar(uniform(r, 0.7, 1.0)));
  if (s.unevenLight || s.shadow) {
    const double a = uniform(r, 0, 2 * CV_PI), depth = uniform(r, 0.2, 0.45);
    std::vector<cv::Point> shade;
    if (s.shadow) {
      const cv::Point2f c(float(uniform(r, 0, light.cols)), float(uniform(r, 0, light.rows)));
      for (int i = 0; i < 6; ++i) {
        const double t = i * CV_PI / 3, radius = uniform(r, 0.2, 0.5) * light.cols;
        shade.emplace_back(int(c.x + radius * std::cos(t)), int(c.y + radius * std::sin(t)));
      }
    }
    for (int y = 0; y < light.rows; ++y)
      for (int x = 0; x < light.cols; ++x) {
        float &v = light.at<float>(y, x);
        if (s.unevenLight)
          v *= float(1 - depth * (0.5 + 0.5 * (std::cos(a) * x / light.cols + std::sin(a) * y / light.rows)));
        if (s.shadow && cv::pointPolygonTest(shade, cv::Point2f(float(x), float(y)), false) > 0)
          v *= 0.6f;
      }
    cv::GaussianBlur(light, light, cv::Size(), 1.5);
  }
  cv::resize(light, light, frame, 0, 0, cv::INTER_LINEAR);
  cv::Mat photoF;
  photo.convertTo(photoF, CV_32F);
  cv::multiply(photoF, light, photoF);
  if (s.blur > 0.2)
    cv::GaussianBlur(photoF, photoF, cv::Size(), s.blur);
  cv::Mat noise(frame, CV_32F);
  cv::theRNG().state = r(); // OpenCV's noise from the picture's own seed too
  cv::randn(noise, 0, s.noise);
  photoF += noise;
  photoF.convertTo(photo, CV_8U);
  return encode(photo, "JPG", s.jpegQuality);
}

ScanSetting randomScanSetting(std::mt19937 &r) {
  ScanSetting s;
  const int dpis[] = {150, 200, 300};
  s.dpi = dpis[uniformInt(r, 0, 2)];
  s.oneBit = chance(r, 0.35);
  s.skewDegrees = uniform(r, -2, 2) + (chance(r, 0.2) ? 180 : 0);
  const char *formats[] = {"PNG", "JPG", "TIFF"};
  s.format = formats[uniformInt(r, 0, 2)];
  return s;
}

QByteArray scan(const QImage &page, const ScanSetting &s, std::mt19937 &r) {
  const cv::Mat src = view(page);
  cv::Mat out;
  const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(src.cols / 2.0f, src.rows / 2.0f), s.skewDegrees, 1.0);
  cv::warpAffine(src, out, turn, src.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  cv::GaussianBlur(out, out, cv::Size(), 0.5);
  cv::Mat noise(out.size(), CV_16S);
  cv::theRNG().state = r(); // OpenCV's noise from the picture's own seed too
  cv::randn(noise, 0, 2);
  cv::Mat wide;
  out.convertTo(wide, CV_16S);
  wide += noise;
  wide.convertTo(out, CV_8U);
  if (!s.oneBit)
    return encode(out, s.format, qstrcmp(s.format, "JPG") == 0 ? 85 : -1);
  const QImage grey(out.data, out.cols, out.rows, int(out.step), QImage::Format_Grayscale8);
  const QImage mono = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  mono.save(&buffer, "PNG");
  return bytes;
}

void tally(const QList<ItemTruth> &truth, const PageReading &reading, Tally &t, QStringList *wrong) {
  QHash<QString, const ItemReading *> read;
  for (const ItemReading &i : reading.items)
    read.insert(i.item, &i);
  for (const ItemTruth &i : truth) {
    const ItemReading *got = read.value(i.item);
    ++t.items;
    const bool isRead = got && got->state == ItemState::Read;
    const bool right = isRead && (i.truth == Truth::OneMark || i.truth == Truth::Correction) && got->value == i.value;
    if (isRead && !right) {
      ++t.wrongUnreviewed;
      if (wrong)
        *wrong << QStringLiteral("%1: read %2, truth %3/%4 ink %5 %6 %7")
                      .arg(i.item)
                      .arg(got->value)
                      .arg(int(i.truth))
                      .arg(i.value)
                      .arg(got->ink[0], 0, 'f', 3)
                      .arg(got->ink[1], 0, 'f', 3)
                      .arg(got->ink[2], 0, 'f', 3);
    }
    if (i.truth == Truth::OneMark) {
      ++t.clearItems;
      if (right)
        ++t.clearRead;
      else if (!isRead) {
        ++t.sentToPerson;
        static const char *shapes[] = {"cross", "tick", "slash", "filled", "circle", "off-centre", "overflow"};
        static const char *pens[] = {"black", "blue", "felt", "pencil"};
        ++t.whySent[(got ? (got->state == ItemState::Blank ? QStringLiteral("blank") : got->why)
                         : QStringLiteral("missing")) +
                    QStringLiteral(" / %1 %2")
                        .arg(QLatin1String(pens[int(i.pen)]), QLatin1String(shapes[int(i.shape)]))];
      }
    } else {
      ++t.otherItems;
      if (isRead)
        ++t.otherRead;
    }
  }
}

} // namespace vorp::paperform::testing
