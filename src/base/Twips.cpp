/*
 * Converts twips to pixels at the primary screen's logical DPI, 1440 twips to the inch; at 96 DPI,
 * 15 twips make one pixel.
 */
#include "base/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace vorp::twips {

double pixelsPerTwip() {
  double dpi = 96.0;
  // Without a GUI application or a primary screen, 96 DPI is used.
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    if (QScreen *s = app->primaryScreen())
      dpi = s->logicalDotsPerInch();
  if (dpi <= 0)
    dpi = 96.0;
  return dpi / 1440.0;
}

// Rounded to the nearest pixel: at 96 DPI, 22 twips (1.47) give 1.
int toPx(int t) { return static_cast<int>(std::lround(t * pixelsPerTwip())); }
QPoint point(int left, int top) { return {toPx(left), toPx(top)}; }
QSize size(int w, int h) { return {toPx(w), toPx(h)}; }
QRect rect(int l, int t, int w, int h) { return {point(l, t), size(w, h)}; }

} // namespace vorp::twips
