#include "reports/Page.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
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

// Splits the lines into at most `columns` columns that each fit `height`; empty when they do not fit.
QList<QStringList> arrange(const QStringList &lines, const QFontMetricsF &fm, double width, double height, int columns,
                           bool wrap) {
  QList<QStringList> cols{QStringList()};
  double used = 0;
  for (const QString &line : lines) {
    const double h = lineHeight(fm, line, width, wrap);
    if (used + h > height + 0.5 && !cols.last().isEmpty()) {
      if (cols.size() == columns)
        return {};
      cols.append(QStringList());
      used = 0;
      if (line.trimmed().isEmpty())
        continue; // a blank line at the top of a column adds nothing
    }
    if (h > height + 0.5)
      return {};
    cols.last().append(line);
    used += h;
  }
  return cols;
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

double drawText(QPainter &painter, const QRectF &box, const QString &text, const TextStyle &style) {
  if (text.isEmpty() || box.isEmpty())
    return style.points;
  const QStringList lines = linesOf(text);
  const bool multi = lines.size() > 1 || style.wrap;
  const Qt::Alignment horizontal = style.align & Qt::AlignHorizontal_Mask;
  painter.save();
  painter.setPen(style.color);
  painter.setClipRect(box, Qt::IntersectClip);

  const double minPoints = std::min(style.minPoints, style.points);
  double pts = style.points;
  QList<QStringList> columns;
  for (; pts >= minPoints - 1e-9; pts -= 0.5) {
    const QFontMetricsF fm(font(pts, style.bold, style.family));
    for (int n = 1; n <= std::max(1, style.maxColumns) && columns.isEmpty(); ++n) {
      const double width = (box.width() - ColumnGap * (n - 1)) / n;
      if (!multi && n == 1) {
        if (fm.horizontalAdvance(text) <= box.width() && fm.height() <= box.height() + 0.5)
          columns = {lines};
      } else {
        columns = arrange(lines, fm, width, box.height(), n, style.wrap);
      }
    }
    if (!columns.isEmpty())
      break;
  }
  Qt::Alignment align = style.align;
  if (columns.isEmpty()) { // nothing fits: the smallest size from the top, clipped by the box
    pts = minPoints;
    columns = {lines};
    align = horizontal | Qt::AlignTop;
  }
  painter.setFont(font(pts, style.bold, style.family));
  if (columns.size() == 1) {
    painter.drawText(box, lines.join(QLatin1Char('\n')), option(style, align));
  } else {
    // Columns follow the reading direction: the first one on the right for right-to-left text.
    const int n = int(columns.size());
    const double width = (box.width() - ColumnGap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
      const double x = style.direction == Qt::RightToLeft ? box.right() - (i + 1) * width - i * ColumnGap
                                                          : box.left() + i * (width + ColumnGap);
      painter.drawText(QRectF(x, box.top(), width, box.height()), columns[i].join(QLatin1Char('\n')),
                       option(style, horizontal | Qt::AlignTop));
    }
  }
  painter.restore();
  return pts;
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
  const QSizeF upright(std::min(widthTwips, heightTwips) / TwipsPerPoint, std::max(widthTwips, heightTwips) / TwipsPerPoint);
  const QPageSize size(upright, QPageSize::Point);
  const QPageLayout::Orientation orientation = wide ? QPageLayout::Landscape : QPageLayout::Portrait;
  return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

Result<QByteArray> renderPdf(const QPageLayout &layout, const QString &title,
                             const std::function<void(QPainter &, const QSizeF &page)> &paint) {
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
    const QSizeF page = beginTwips(painter, pdf);
    paint(painter, page);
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
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return fileFailure(path, f.errorString());
  if (f.write(bytes) != bytes.size()) {
    const QString reason = f.errorString();
    f.cancelWriting();
    return fileFailure(path, reason);
  }
  if (!f.commit())
    return fileFailure(path, f.errorString());
  return Status::success();
}

} // namespace vorp::reports::page
