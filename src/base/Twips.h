#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vorp::twips {

// 15 twips are one pixel at 96 dots per inch; scaled by the screen's logical DPI.
double pixelsPerTwip();
int toPx(int twips);
QPoint point(int left, int top);
QSize size(int width, int height);
QRect rect(int left, int top, int width, int height);

} // namespace vorp::twips
