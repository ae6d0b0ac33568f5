/*
 * Draws a round picture button with no image files: each paint builds a pixmap from the symbol and
 * the hover flag. Entering sets the flag and leaving clears it. showNormalPicture also lets the
 * owning window clear it when the pointer reaches its background. A dotted rectangle marks focus,
 * since the button has no frame.
 */
#include "maintenance/ui/PictureButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace vorp::maintenance::ui {

PictureButton::PictureButton(Symbol symbol, const QString &name, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol) {
  // No text is drawn, so the name serves as the accessible name and the tooltip.
  setAccessibleName(name);
  setToolTip(name);
  setCursor(Qt::PointingHandCursor);
  // Reachable by Tab and by click, so it can be pressed from the keyboard.
  setFocusPolicy(Qt::StrongFocus);
}

QSize PictureButton::sizeHint() const { return {72, 72}; }

void PictureButton::showNormalPicture() {
  // Repaints only when the picture actually changes.
  if (!m_hover)
    return;
  m_hover = false;
  update();
}

void PictureButton::enterEvent(QEnterEvent *e) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(e);
}

void PictureButton::leaveEvent(QEvent *e) {
  showNormalPicture();
  QAbstractButton::leaveEvent(e);
}

QPixmap PictureButton::picture(bool hover) const {
  // Before layout the size may be empty, and the 72 by 72 hint is used instead.
  const QSize s = size().isEmpty() ? sizeHint() : size();
  const qreal dpr = devicePixelRatioF();
  // Built at device pixels for sharp edges: at a ratio of 2, a 72 by 72 button gets a 144 by 144
  // pixmap.
  QPixmap pm(s * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const bool leave = m_symbol == Symbol::Leave;
  const QColor base = leave ? QColor(178, 34, 52) : QColor(34, 139, 84);
  const QColor light = hover ? base.lighter(150) : base.lighter(115);
  // For 72 by 72, d is 64 and the disc spans 4 to 68; the hover ring, pushed out 2 with a 4 px
  // pen, then reaches 0 to 72.
  const qreal d = qMin(s.width(), s.height()) - 8;
  const QRectF disc((s.width() - d) / 2, (s.height() - d) / 2, d, d);
  if (hover) {
    p.setPen(QPen(QColor(255, 200, 60), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(-2, -2, 2, 2));
  }
  // The light centre sits up and left of the middle, by d/5 (12.8 for d of 64).
  QRadialGradient g(disc.center() - QPointF(d / 5, d / 5), d * 0.8);
  g.setColorAt(0, light);
  g.setColorAt(1, base.darker(hover ? 110 : 140));
  p.setPen(QPen(base.darker(170), 1.5));
  p.setBrush(g);
  p.drawEllipse(disc);

  // The symbol's stroke scales with the disc: d/11 is about 5.8 px for d of 64.
  p.setPen(QPen(Qt::white, d / 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c = disc.center();
  const qreal r = d * 0.26;
  if (leave) {
    // The power symbol: an open ring with a bar through its gap.
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Qt angles are in sixteenths of a degree, counterclockwise from 3 o'clock; starting at 120°
    // and sweeping 300° ends at 60°, leaving the gap at the top.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - r * 1.25), QPointF(c.x(), c.y() - r * 0.1));
  } else {
    // A curved arrow turning back.
    QPainterPath path;
    path.moveTo(c.x() + r, c.y() + r * 0.6);
    path.cubicTo(c.x() + r, c.y() - r * 0.9, c.x() - r * 0.2, c.y() - r * 0.9, c.x() - r * 0.9, c.y() - r * 0.3);
    p.drawPath(path);
    // The arrowhead is two short strokes from the curve's end point.
    const QPointF tip(c.x() - r * 0.9, c.y() - r * 0.3);
    p.drawLine(tip, tip + QPointF(r * 0.55, -r * 0.35));
    p.drawLine(tip, tip + QPointF(r * 0.45, r * 0.5));
  }
  return pm;
}

void PictureButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.drawPixmap(0, 0, picture(m_hover));
  // Dotted focus frame, inside the widget's edge.
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

} // namespace vorp::maintenance::ui
