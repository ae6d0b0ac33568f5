#include "reports/Page.h"
#include "base/SafeFile.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextOption>

#include <algorithm>
#include <cmath>

// Resources of a static library must be registered by name, outside any namespace.
static void initReportResources() { Q_INIT_RESOURCE(vorp); }

namespace vorp::reports::page {

namespace {
// Space between the columns of a text set in columns, in twips.
constexpr double ColumnGap = 200;

QStringList linesOf(const QString &text) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return text.split(breaks);
}

double lineHeight(const QFontMetricsF &fm, const QString &line, double width, bool wrap) {
  if (!wrap || line.isEmpty())
    return fm.height();
  return fm.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignRight, line).height();
}

// A heading (a line ending with a colon) stays with the line after it.
bool isHeading(const QString &line) { return line.trimmed().endsWith(QLatin1Char(':')); }

// Splits the lines into at most `columns` columns that each fit `height`; empty when they do not fit.
QList<QStringList> arrange(const QStringList &lines, const QList<double> &heights, double height, int columns) {
  QList<QStringList> cols{QStringList()};
  QList<double> used{0};
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double h = heights[i];
    if (h > height + 0.5)
      return {};
    if (used.last() + h > height + 0.5 && !cols.last().isEmpty()) {
      if (cols.size() == columns)
        return {};
      QStringList next;
      double carried = 0;
      if (cols.last().size() > 1 && isHeading(cols.last().last())) {
        next << cols.last().takeLast();
        carried = heights[i - 1];
        used.last() -= carried;
      }
      cols.append(next);
      used.append(carried);
      if (next.isEmpty() && lines[i].trimmed().isEmpty())
        continue; // a blank line at the top of a column adds nothing
    }
    cols.last().append(lines[i]);
    used.last() += h;
  }
  return cols;
}

// The columns as even as they can be: the lowest column height at which the lines still fit.
QList<QStringList> balanced(const QStringList &lines, const QList<double> &heights, double height, int columns) {
  QList<QStringList> best = arrange(lines, heights, height, columns);
  if (best.isEmpty() || columns == 1)
    return best;
  double low = 0, high = height;
  for (double h : heights)
    low += h;
  low /= columns;
  for (int step = 0; step < 16 && high - low > 1; ++step) {
    const double mid = (low + high) / 2;
    auto attempt = arrange(lines, heights, mid, columns);
    if (attempt.isEmpty()) {
      low = mid;
    } else {
      high = mid;
      best = attempt;
    }
  }
  return best;
}

QTextOption option(const TextStyle &style, Qt::Alignment align) {
  // Left and right are where they are on the paper, whatever the direction of the text.
  QTextOption o(align | Qt::AlignAbsolute);
  o.setTextDirection(style.direction);
  o.setWrapMode(style.wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  return o;
}
} // namespace

QString fontFamily() {
  static const QString family = [] {
    initReportResources();
    QString f;
    for (const char *res : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"}) {
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(res));
      if (id >= 0 && f.isEmpty())
        f = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    return f.isEmpty() ? QStringLiteral("Vazirmatn") : f;
  }();
  return family;
}

QFont font(double points, bool bold, const QString &family) {
  QFont f(family.isEmpty() ? fontFamily() : family);
  // Pixel sizes do not depend on the device: with the painter in twips one "pixel" is one twip.
  f.setPixelSize(std::max(1, int(std::lround(points * TwipsPerPoint))));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QSizeF beginTwips(QPainter &painter, const QPaintDevice &device) {
  const double sx = device.logicalDpiX() / TwipsPerInch;
  const double sy = device.logicalDpiY() / TwipsPerInch;
  painter.resetTransform();
  painter.scale(sx, sy);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  return QSizeF(device.width() / sx, device.height() / sy);
}

void placeContent(QPainter &painter, const QSizeF &page, const QSizeF &content) {
  const double s = std::min({1.0, page.width() / content.width(), page.height() / content.height()});
  painter.translate((page.width() - content.width() * s) / 2, (page.height() - content.height() * s) / 2);
  painter.scale(s, s);
}

TextLayout layoutText(const QRectF &box, const QString &text, const TextStyle &style) {
  TextLayout out;
  out.points = style.points;
  if (text.isEmpty() || box.isEmpty())
    return out;
  const QStringList lines = linesOf(text);
  const bool multi = lines.size() > 1 || style.wrap;
  const double minPoints = std::min(style.minPoints, style.points);
  // A text in columns leaves out its trailing blank lines, which take room and show nothing.
  QStringList body = lines;
  while (multi && body.size() > 1 && body.last().trimmed().isEmpty())
    body.removeLast();
  const int maxColumns = std::max(1, style.maxColumns);
  const double oneColumnFloor = maxColumns > 1 ? std::max(minPoints, style.points * 0.85) : minPoints;
  auto attempt = [&](double points, int n) -> QList<QStringList> {
    const QFontMetricsF fm(font(points, style.bold, style.family));
    if (!multi)
      return fm.horizontalAdvance(text) <= box.width() && fm.height() <= box.height() + 0.5 ? QList<QStringList>{lines}
                                                                                            : QList<QStringList>{};
    const double width = (box.width() - ColumnGap * (n - 1)) / n;
    QList<double> heights;
    for (const QString &line : body)
      heights << lineHeight(fm, line, width, style.wrap);
    return balanced(body, heights, box.height(), n);
  };
  auto search = [&](int n, double from, double to) {
    for (double p = from; p >= to - 1e-9 && out.columns.isEmpty(); p -= 0.5)
      if (!(out.columns = attempt(p, n)).isEmpty())
        out.points = p;
  };
  // First one column, shrinking a little; then more columns from the full size down; then one
  // column down to the smallest size.
  search(1, style.points, oneColumnFloor);
  for (int n = 2; n <= maxColumns && multi && out.columns.isEmpty(); ++n)
    search(n, style.points, minPoints);
  search(1, oneColumnFloor - 0.5, minPoints);
  if (out.columns.isEmpty()) { // nothing fits: the smallest size from the top, clipped by the box
    out.points = minPoints;
    out.columns = {lines};
    out.clipped = true;
  }
  return out;
}

double drawText(QPainter &painter, const QRectF &box, const QString &text, const TextStyle &style) {
  if (text.isEmpty() || box.isEmpty())
    return style.points;
  const TextLayout layout = layoutText(box, text, style);
  const Qt::Alignment horizontal = style.align & Qt::AlignHorizontal_Mask;
  painter.save();
  painter.setPen(style.color);
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setFont(font(layout.points, style.bold, style.family));
  const int n = int(layout.columns.size());
  if (n == 1) {
    painter.drawText(box, layout.columns.first().join(QLatin1Char('\n')),
                     option(style, layout.clipped ? horizontal | Qt::AlignTop : style.align));
  } else {
    // Columns follow the reading direction: the first one on the right for right-to-left text.
    const double width = (box.width() - ColumnGap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
      const double x = style.direction == Qt::RightToLeft ? box.right() - (i + 1) * width - i * ColumnGap
                                                          : box.left() + i * (width + ColumnGap);
      painter.drawText(QRectF(x, box.top(), width, box.height()), layout.columns[i].join(QLatin1Char('\n')),
                       option(style, horizontal | Qt::AlignTop));
    }
  }
  painter.restore();
  return layout.points;
}

QRectF fitted(const QRectF &box, const QSizeF &size) {
  if (size.isEmpty() || box.isEmpty())
    return box;
  const QSizeF s = size.scaled(box.size(), Qt::KeepAspectRatio);
  return QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
}

void drawImage(QPainter &painter, const QRectF &box, const QImage &image) {
  if (image.isNull())
    return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fitted(box, image.size()), image);
  painter.restore();
}

void drawProfile(QPainter &painter, const QRectF &box, const ProfileOutput &profile) {
  if (!profile.paintPicture) {
    drawImage(painter, box, profile.picture);
    return;
  }
  const QRectF target = profile.picture.isNull() ? box : fitted(box, profile.picture.size());
  painter.save();
  painter.setClipRect(target, Qt::IntersectClip);
  painter.fillRect(target, Qt::white);
  profile.paintPicture(painter, target);
  painter.restore();
}

QImage renderProfile(const ProfileOutput &profile, double scale) {
  if (!profile.paintPicture || scale <= 0)
    return profile.picture;
  const QSize size = profile.picture.isNull() ? QSize(930, 648) : profile.picture.size();
  QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Keep the picture's physical size: more dots per inch, not a bigger picture.
  image.setDotsPerMeterX(int(std::lround(96.0 * scale / 0.0254)));
  image.setDotsPerMeterY(int(std::lround(96.0 * scale / 0.0254)));
  QPainter p(&image);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  profile.paintPicture(p, QRectF(QPointF(0, 0), QSizeF(image.size())));
  p.end();
  return image;
}

QPageLayout layoutOf(double widthTwips, double heightTwips) {
  // A page size is given upright; a wide page is that size turned.
  const bool wide = widthTwips > heightTwips;
  const QSizeF upright(std::min(widthTwips, heightTwips) / TwipsPerPoint,
                       std::max(widthTwips, heightTwips) / TwipsPerPoint);
  const QPageSize size(upright, QPageSize::Point);
  const QPageLayout::Orientation orientation = wide ? QPageLayout::Landscape : QPageLayout::Portrait;
  return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

Result<QByteArray> renderPdf(const QPageLayout &layout, const QString &title,
                             const std::function<void(QPainter &, const QSizeF &page)> &paint) {
  return renderPdfPages(layout, title, 1, [&](QPainter &painter, const QSizeF &page, int) { paint(painter, page); });
}

Result<QByteArray> renderPdfPages(const QPageLayout &layout, const QString &title, int pages,
                                  const std::function<void(QPainter &, const QSizeF &page, int index)> &paint) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(1200);
    pdf.setPageLayout(layout);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("VORP"));
    QPainter painter;
    if (!painter.begin(&pdf))
      return Result<QByteArray>::failure(QStringLiteral("the PDF page could not be started"));
    for (int index = 0; index < pages; ++index) {
      if (index > 0 && !pdf.newPage())
        return Result<QByteArray>::failure(QStringLiteral("page %1 of the PDF could not be started").arg(index + 1));
      painter.save();
      const QSizeF page = beginTwips(painter, pdf);
      paint(painter, page, index);
      painter.restore();
    }
    if (!painter.end())
      return Result<QByteArray>::failure(QStringLiteral("the PDF could not be finished"));
  }
  if (bytes.isEmpty())
    return Result<QByteArray>::failure(QStringLiteral("the PDF is empty"));
  return bytes;
}

Status fileFailure(const QString &path, const QString &reason) {
  return Status::failure(path + QLatin1Char('\n') + reason);
}

Status writeFile(const QString &path, const QByteArray &bytes) {
  // Every report names a child: readable by its owner only, as an export is.
  SafeFile f(path, FileAccess::OwnerOnly);
  if (!f.open() || f.write(bytes) != bytes.size() || !f.commit())
    return fileFailure(path, f.errorString());
  return Status::success();
}

} // namespace vorp::reports::page
