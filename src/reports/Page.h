#pragma once
// What the printed pages share: painting in twips on any device (screen preview, printer, PDF),
// the bundled Persian font, right-to-left text boxes that shrink to fit, pictures fitted into a box,
// writing files only when complete.

#include "base/Result.h"
#include "reports/ProfileHandOver.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPaintDevice;

namespace vorp::reports::page {

// 1440 twips to the inch, 20 to the point.
inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double TwipsPerPoint = 20.0;

// The bundled Persian font family (registered from the resources on first use).
QString fontFamily();
// A font for a painter that works in twips: sized in points, expressed in twips.
QFont font(double points, bool bold = false, const QString &family = QString());

// Sets the painter so that one unit is one twip, with the origin at the device's top-left corner.
// Returns the device's size in twips.
QSizeF beginTwips(QPainter &painter, const QPaintDevice &device);

// Puts a content of `content` twips in the middle of a page of `page` twips, shrunk when the page
// is too small; the painter's transform is changed accordingly.
void placeContent(QPainter &painter, const QSizeF &page, const QSizeF &content);

struct TextStyle {
  double points = 10;
  double minPoints = 10; // below `points`: shrink until the text fits, down to this size
  bool bold = false;
  Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter;
  Qt::LayoutDirection direction = Qt::RightToLeft;
  bool wrap = false;
  int maxColumns = 1; // a long multi-line text may be set in up to this many columns (right first)
  QColor color = Qt::black;
  QString family; // empty: the program's font
};

// How a text is set in a box: the size used, the lines of each column (first column first), and
// whether even the smallest size did not fit (the text is then clipped at the box's foot).
struct TextLayout {
  double points = 10;
  QList<QStringList> columns;
  bool clipped = false;
};
// The largest size at which the text fits: one column first (shrinking a little), then more
// columns, then one column down to the smallest size. A heading line (ending with a colon) never
// ends a column; columns are as even as they can be.
TextLayout layoutText(const QRectF &box, const QString &text, const TextStyle &style);

// Draws `text` inside `box` (twips) as layoutText sets it. Returns the size in points that was used.
double drawText(QPainter &painter, const QRectF &box, const QString &text, const TextStyle &style);

// Draws the picture into `box` keeping its proportions, centred.
void drawImage(QPainter &painter, const QRectF &box, const QImage &image);
// The part of `box` that a picture of `size` takes when fitted into it, keeping its proportions.
QRectF fitted(const QRectF &box, const QSizeF &size);

// The profile into `box`: painted at the device's resolution when the profile can paint itself,
// otherwise its window picture fitted into the box.
void drawProfile(QPainter &painter, const QRectF &box, const ProfileOutput &profile);
// The window picture rendered at `scale` times its own size (sharper pictures for documents).
QImage renderProfile(const ProfileOutput &profile, double scale);

// A page layout of `widthTwips` x `heightTwips` without margins (the pages place their own).
QPageLayout layoutOf(double widthTwips, double heightTwips);

// A PDF of one page: `paint` is called with the painter in twips and the page size in twips.
Result<QByteArray> renderPdf(const QPageLayout &layout, const QString &title,
                             const std::function<void(QPainter &, const QSizeF &page)> &paint);

// A PDF of `pages` pages of one layout: `paint` is called for each with the page's index.
Result<QByteArray> renderPdfPages(const QPageLayout &layout, const QString &title, int pages,
                                  const std::function<void(QPainter &, const QSizeF &page, int index)> &paint);

// Writes bytes to a file readable by its owner only, replacing it only when everything is
// written. A failure reads "<file>\n<reason>".
Status writeFile(const QString &path, const QByteArray &bytes);
Status fileFailure(const QString &path, const QString &reason);

} // namespace vorp::reports::page
