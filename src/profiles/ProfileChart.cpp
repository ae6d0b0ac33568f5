/*
 * Lays out and paints a profile chart and a progress chart in twips, where Px twips make one
 * screen pixel. Each profile kind has one fixed ChartGeometry, built once by chartGeometry.
 * paintProfile fills the window, then draws the title and plot with its axes, the scale captions,
 * the three-row table, the answer notices, and finally the profile line on top. paintProgress lays
 * up to MaxProgressLines profiles over one plot, each with its own pattern, marker and colour, and
 * adds a table of T-scores and a legend. The *Into functions scale the whole picture evenly to fit
 * a target rectangle and centre it. Every painter function saves and restores the painter state it
 * changes.
 */
#include "profiles/ProfileChart.h"
#include "profiles/Texts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <iterator>

namespace vorp::profiles {
namespace {

// One screen pixel at 96 dots per inch; pen widths given in pixels are drawn this wide in twips so
// that they keep their weight on paper.
constexpr double Px = 15.0;

// The red of what the chart warns about.
const QColor NoticeColour(190, 0, 0);

// Where each scale of the profile puts its vertex, from the scale table.
QList<int> vertexXOf(ProfileKind kind) {
  QList<int> x;
  // The x positions follow profileScales order, so vertexX[i] belongs to profile.scales[i].
  for (const scoring::Scale *s : profileScales(kind))
    x << s->chartX;
  return x;
}

ChartGeometry makeSyndrome() {
  ChartGeometry g;
  g.vertexX = vertexXOf(ProfileKind::Syndrome);
  g.window = {13950, 9720};
  g.plot = {810, 855, 11985, 7050};
  g.columnLines = {1965, 3165, 4365, 5565, 6765, 7965, 9165, 10365, 11565};
  g.yT50 = 7875;
  g.yT100 = 855;
  g.codesAboveY = 585;
  g.captionsBelowY = 7890;
  g.captionsBelowHeight = 270;
  g.tableTop = 8190;
  // The syndrome table ends at the plot's right edge (810 + 11985 = 12795); the DSM chart gives
  // its own tableRight.
  g.tableRight = g.plot.x() + g.plot.width();
  g.rowHeight = 270;
  g.noticeTop = 9015;
  g.noticeHeight = 240;
  g.commandsTop = 9285;
  g.commandsHeight = 405;
  g.plotFill = QColor(255, 192, 128);
  // Only the syndrome chart prints the letter T above the right-hand axis; the DSM chart keeps the
  // default.
  g.axisLetterT = true;
  return g;
}

ChartGeometry makeDsm() {
  ChartGeometry g;
  g.vertexX = vertexXOf(ProfileKind::Dsm);
  g.window = {12525, 10155};
  g.plot = {810, 900, 10635, 7050};
  g.columnLines = {2580, 4350, 6120, 7890, 9660};
  g.yT50 = 7920;
  g.yT100 = 900;
  g.captionsBelowY = 7980;
  g.captionsBelowHeight = 480; // room for a caption on two lines
  g.tableTop = 8490;
  g.tableRight = 11430;
  g.rowHeight = 270;
  g.noticeTop = 9315;
  g.noticeHeight = 240;
  g.commandsTop = 9585;
  g.commandsHeight = 480;
  g.plotFill = QColor(216, 197, 61);
  return g;
}

QFont fontOf(int twipsHigh, bool bold = false) {
  QFont f = QGuiApplication::font();
  // The painter works in twips, so a pixel size of 135 here comes out as 9 screen pixels (135 /
  // 15) once the chart is scaled to the screen.
  f.setPixelSize(twipsHigh);
  f.setBold(bold);
  return f;
}

QPen pen(double widthPx, Qt::PenStyle style = Qt::SolidLine, QColor colour = Qt::black) {
  // A width given in screen pixels becomes twips: pen(2) is 30 twips wide, so it still prints as 2
  // pixels' weight.
  QPen p(colour, widthPx * Px, style, Qt::FlatCap, Qt::MiterJoin);
  return p;
}

void verticalText(QPainter &p, double centreX, double centreY, const QString &text) {
  p.save();
  p.translate(centreX, centreY);
  // Turning by -90 degrees makes the text read upward. The 6000 by 300 box is centred on the
  // origin, so the caption is centred on the given point.
  p.rotate(-90);
  p.drawText(QRectF(-3000, -150, 6000, 300), Qt::AlignCenter, text);
  p.restore();
}

void paintAxes(QPainter &p, const ChartGeometry &g) {
  const int left = g.plot.left();
  const int right = g.plot.x() + g.plot.width();
  // Reference lines: dotted in the normal and upper clinical parts, solid where the borderline and
  // clinical ranges begin.
  for (int t : {55, 60, 75, 80, 85, 90, 95}) {
    // 65 and 70 are left out of the dotted set because they are drawn solid below; 50 and 100 lie
    // on the plot's edges.
    p.setPen(pen(1, Qt::DotLine));
    p.drawLine(QPointF(left, g.axisY(t)), QPointF(right, g.axisY(t)));
  }
  for (int t : {BorderlineFrom, ClinicalFrom}) {
    p.setPen(pen(2));
    p.drawLine(QPointF(left, g.axisY(t)), QPointF(right, g.axisY(t)));
  }
  // Ticks on both axes: long every 5 points, short at every point.
  p.setPen(pen(1));
  for (int t = 50; t <= 100; ++t) {
    // Long ticks fall at 50, 55, ..., 100 (150 twips) and short ticks at every other point (75
    // twips), drawn inward from both sides.
    const double len = t % 5 == 0 ? 150 : 75;
    const double y = g.axisY(t);
    p.drawLine(QPointF(left, y), QPointF(left + len, y));
    p.drawLine(QPointF(right - len, y), QPointF(right, y));
  }
  // Labels every 5 points on both sides.
  p.setFont(fontOf(135));
  for (int t = 50; t <= 100; t += 5) {
    const double y = g.axisY(t);
    // The bottom-left label is a fixed text instead of "50".
    const QString leftText = t == 50 ? QString::fromLatin1(texts::AxisBottomLeft) : QString::number(t);
    p.drawText(QRectF(0, y - 150, left - 45, 300), Qt::AlignRight | Qt::AlignVCenter, leftText);
    p.drawText(QRectF(right + 45, y - 150, 600, 300), Qt::AlignLeft | Qt::AlignVCenter, QString::number(t));
  }
  // Side captions.
  p.setFont(fontOf(150, true));
  verticalText(p, 190, (g.axisY(50) + g.axisY(100)) / 2, QString::fromLatin1(texts::SideTScore));
  const double sideX = right + 720;
  // The clinical caption is centred between T 70 and 100, and the normal caption between 50 and
  // 65; the borderline band between them has no side caption.
  verticalText(p, sideX, (g.axisY(ClinicalFrom) + g.axisY(100)) / 2, QString::fromLatin1(texts::SideClinical));
  verticalText(p, sideX, (g.axisY(50) + g.axisY(BorderlineFrom)) / 2, QString::fromLatin1(texts::SideNormal));
  if (g.axisLetterT)
    p.drawText(QRectF(right + 45, g.plot.top() - 330, 400, 300), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("T"));
}

void paintCaptions(QPainter &p, const ChartGeometry &g, const Profile &profile) {
  const QList<int> edges = g.columnEdges();
  const QList<const scoring::Scale *> &scales = profileScales(profile.kind);
  // Stops at the shortest of the profile's lines, the columns and the scales, so a mismatch never
  // indexes past any of them.
  for (qsizetype i = 0; i < profile.scales.size() && i + 1 < edges.size() && i < scales.size(); ++i) {
    const double l = edges[i], r = edges[i + 1];
    // A scale with a chart caption gets only the wrapped caption under its column; one without a
    // caption has its code printed both above the plot and below it.
    if (const char *caption = scales[i]->texts.chartCaption) {
      p.setFont(fontOf(135, true));
      p.drawText(QRectF(l + 30, g.captionsBelowY, r - l - 60, g.captionsBelowHeight),
                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString::fromLatin1(caption));
    } else {
      p.setFont(fontOf(150, true));
      const QString code = profile.scales[i].code;
      p.drawText(QRectF(l, g.codesAboveY, r - l, 270), Qt::AlignCenter, code);
      p.drawText(QRectF(l, g.captionsBelowY, r - l, g.captionsBelowHeight), Qt::AlignCenter, code);
    }
  }
}

// The demonstration notice box is placed from this title top, so changing it moves both.
double titleTopOf(ProfileKind kind) { return kind == ProfileKind::Syndrome ? 30 : 120; }

// The title, the demonstration warning under it while the norms are not clinical ones, and the
// plot with its axes: what a profile and a progress profile share.
void paintTitleAndPlot(QPainter &p, ProfileKind kind, bool demonstration, bool onWhite) {
  const ChartGeometry &g = chartGeometry(kind);
  p.setPen(Qt::black);
  p.setFont(fontOf(195, true));
  p.drawText(QRectF(g.plot.left(), titleTopOf(kind), g.plot.width(), 300), Qt::AlignCenter, profileTitle(kind));
  if (demonstration) {
    p.setPen(NoticeColour);
    p.setFont(fontOf(150, true));
    p.setLayoutDirection(Qt::RightToLeft);
    p.drawText(demonstrationNoticeBox(kind), Qt::AlignCenter, QString::fromUtf8(texts::DemoNormsBanner));
    p.setLayoutDirection(Qt::LeftToRight);
    p.setPen(Qt::black);
  }
  // The fill goes first with no pen. The column lines and axes follow, and the border is drawn
  // last at 2 pixels, so it covers the ends of the reference lines and ticks at the plot's edges.
  p.setBrush(onWhite ? QColor(Qt::white) : g.plotFill);
  p.setPen(Qt::NoPen);
  p.drawRect(g.plot);
  p.setPen(pen(1, Qt::DotLine));
  for (int x : g.columnLines)
    p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.y() + g.plot.height()));
  paintAxes(p, g);
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(2));
  p.drawRect(g.plot);
}
} // namespace

QRectF demonstrationNoticeBox(ProfileKind kind) {
  const QRect plot = chartGeometry(kind).plot;
  // The notice is a 255-twip band that starts 285 twips below the title's top and spans the plot's
  // width.
  return QRectF(plot.left(), titleTopOf(kind) + 285, plot.width(), 255);
}

QString tableRowCaption(int row) {
  const char *captions[TableRows] = {texts::RowRaw, texts::RowT, texts::RowPercentile};
  // A row outside 0 to TableRows - 1 gives an empty caption rather than reading past the array.
  return row >= 0 && row < TableRows ? QString::fromUtf8(captions[row]) : QString();
}

QString tableColumnHeading(const Profile &profile, int column) {
  if (column < 0 || column >= profile.scales.size())
    return QString();
  // The chart's caption under the column where it has one (the DSM-oriented scales), else the code.
  const QList<const scoring::Scale *> &scales = profileScales(profile.kind);
  if (column < scales.size() && scales[column]->texts.chartCaption)
    return QString::fromLatin1(scales[column]->texts.chartCaption);
  return profile.scales[column].code;
}

QString tableCell(const ScaleLine &scale, int row) {
  switch (row) {
  // The rows are 0 for the raw score, 1 for the marked T-score and 2 for the percentile, the same
  // order tableRowCaption uses.
  case 0:
    return QString::number(scale.raw);
  case 1:
    return scale.tText;
  case 2:
    return scale.percentileText;
  default:
    return QString();
  }
}

namespace {

void paintTable(QPainter &p, const ChartGeometry &g, const Profile &profile) {
  QList<int> edges = g.columnEdges();
  // Only the last edge moves to tableRight, so the table's final column can differ in width from
  // the plot's last column.
  edges.last() = g.tableRight;
  const double top = g.tableTop;
  const double h = g.rowHeight;
  const double left = edges.first();
  const double right = edges.last();
  // The row captions sit to the right of the cells, between the last edge and 60 twips inside the
  // window.
  const double captionRight = g.window.width() - 60;
  p.setPen(pen(1));
  p.setBrush(Qt::NoBrush);
  // Four horizontal lines bound the three rows.
  for (int r = 0; r <= 3; ++r)
    p.drawLine(QPointF(left, top + r * h), QPointF(captionRight, top + r * h));
  for (int e : edges)
    p.drawLine(QPointF(e, top), QPointF(e, top + 3 * h));
  p.drawLine(QPointF(captionRight, top), QPointF(captionRight, top + 3 * h));

  // The row captions read right to left; the cells hold numbers such as "67-B", which keep their
  // order left to right (a Persian text in a cell still runs right to left within itself).
  p.setLayoutDirection(Qt::RightToLeft);
  p.setFont(fontOf(135, true));
  for (int r = 0; r < TableRows; ++r)
    p.drawText(QRectF(right, top + r * h, captionRight - right, h), Qt::AlignCenter, tableRowCaption(r));
  p.setLayoutDirection(Qt::LeftToRight);

  p.setFont(fontOf(140));
  for (qsizetype i = 0; i < profile.scales.size() && i + 1 < edges.size(); ++i) {
    const ScaleLine &s = profile.scales[i];
    const double l = edges[i], w = edges[i + 1] - edges[i];
    // The pen is reset for each column, so the raw score always stays black, and only the T-score
    // and percentile of a scale without a norm turn dark red.
    p.setPen(Qt::black);
    p.drawText(QRectF(l, top, w, h), Qt::AlignCenter, tableCell(s, 0));
    if (!s.hasNorm)
      p.setPen(QColor(170, 0, 0));
    p.drawText(QRectF(l, top + h, w, h), Qt::AlignCenter, tableCell(s, 1));
    p.drawText(QRectF(l, top + 2 * h, w, h), Qt::AlignCenter, tableCell(s, 2));
  }
  p.setPen(Qt::black);
}

// The answers' notices on one line under the table, in the demonstration banner's red; a long line
// is set smaller, and what still does not fit is cut off with an ellipsis.
void paintAnswerNotices(QPainter &p, const ChartGeometry &g, const Profile &profile) {
  if (profile.answerNotices.isEmpty())
    return;
  const QString text = profile.answerNotices.join(QStringLiteral("   "));
  const QRectF box(g.plot.left(), g.noticeTop, g.window.width() - 60 - g.plot.left(), g.noticeHeight);
  int size = 150;
  QFont font = fontOf(size, true);
  // The font shrinks 5 at a time from 150 and never below 105, so there are at most nine steps
  // before elision takes over.
  while (size > 105 && QFontMetricsF(font).horizontalAdvance(text) > box.width())
    font = fontOf(size -= 5, true);
  p.save();
  p.setFont(font);
  p.setPen(NoticeColour);
  p.setLayoutDirection(Qt::RightToLeft);
  p.drawText(box, Qt::AlignCenter, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
  p.restore();
}

// Draws the profile's line with `pen` and gives its vertices. A scale without a norm has no vertex:
// the line breaks there instead of pretending a T-score.
QList<QPointF> paintLine(QPainter &p, const ChartGeometry &g, const Profile &profile, const QPen &pen) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QList<QPointF> vertices;
  QPolygonF run;
  auto flush = [&] {
    // A run of one point draws nothing, so a scale with no norm on either side shows no line
    // there, yet its vertex is still returned for the progress chart's markers.
    if (run.size() >= 2)
      p.drawPolyline(run);
    run.clear();
  };
  for (qsizetype i = 0; i < profile.scales.size() && i < g.vertexX.size(); ++i) {
    const ScaleLine &s = profile.scales[i];
    if (!s.hasNorm) {
      flush();
      continue;
    }
    // vertexY is used, not axisY, so vertices follow VertexTwipsPerT and T-scores under 50 sit on
    // the T 50 line.
    run << QPointF(g.vertexX[i], g.vertexY(s.t));
    // vertices only gets scales with a norm, so its indices do not match profile.scales once a
    // scale is skipped.
    vertices << run.last();
  }
  flush();
  p.restore();
  return vertices;
}

} // namespace

QList<int> ChartGeometry::columnEdges() const {
  // The edges run from the plot's left side, through every column line, to its right side; there
  // is one more edge than there are columns.
  QList<int> e{plot.left()};
  e << columnLines;
  e << plot.x() + plot.width();
  return e;
}

// A linear map from T 50 at yT50 to T 100 at yT100. For the syndrome chart, T 75 gives 7875 - 7020
// * 25 / 50 = 4365.
double ChartGeometry::axisY(double t) const { return yT50 - (yT50 - yT100) * (t - 50.0) / 50.0; }

// Scores under 50 are clamped to the baseline; scores above 100 are not clamped and can rise past
// the plot's top.
double ChartGeometry::vertexY(double t) const { return yT50 - VertexTwipsPerT * (std::max(t, 50.0) - 50.0); }

const ChartGeometry &chartGeometry(ProfileKind kind) {
  // Function-local statics, so each geometry is built once and the references returned stay valid.
  static const ChartGeometry syndrome = makeSyndrome();
  static const ChartGeometry dsm = makeDsm();
  return kind == ProfileKind::Syndrome ? syndrome : dsm;
}

QColor windowBackground() { return QColor(251, 247, 213); }

void paintProfile(QPainter &p, const Profile &profile, bool onWhite) {
  const ChartGeometry &g = chartGeometry(profile.kind);
  p.save();
  // The chart is laid out left to right whatever the window's direction (left stays left).
  p.setLayoutDirection(Qt::LeftToRight);
  // The whole window is filled first, so everything else draws over a plain ground.
  p.fillRect(QRect(QPoint(0, 0), g.window), onWhite ? QColor(Qt::white) : windowBackground());
  paintTitleAndPlot(p, profile.kind, profile.demonstrationNorms, onWhite);
  paintCaptions(p, g, profile);
  paintTable(p, g, profile);
  paintAnswerNotices(p, g, profile);
  // The thick round-capped line is painted last, so it lies over the grid, captions and table.
  paintLine(p, g, profile, QPen(Qt::black, 4 * Px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.restore();
}

void paintProfileInto(QPainter &p, const Profile &profile, const QRectF &target, bool onWhite) {
  const QSize win = chartGeometry(profile.kind).window;
  // One scale for both axes keeps the aspect ratio. A 1395 by 1944 target for the 13950 by 9720
  // syndrome window gives ratios 0.1 and 0.2, so s = 0.1 and the chart is centred vertically.
  const double s = std::min(target.width() / win.width(), target.height() / win.height());
  p.save();
  p.translate(target.center() - QPointF(win.width() * s / 2, win.height() * s / 2));
  p.scale(s, s);
  paintProfile(p, profile, onWhite);
  p.restore();
}

namespace {

// The four lines' looks: pattern, marker and colour together, so that no line is told from another
// by colour alone (a black-and-white print, a colour-blind reader).
enum class Marker { Circle, Square, Triangle, Diamond };
struct LineLook {
  Qt::PenStyle style;
  Marker marker;
  bool filled;
  QColor colour;
};
const LineLook &lookOf(int line) {
  // Line indexes outside the table are clamped to the nearest look, so a fifth line would look
  // like the fourth.
  static const LineLook looks[MaxProgressLines] = {
      {Qt::SolidLine, Marker::Circle, true, QColor(0, 0, 0)},
      {Qt::DashLine, Marker::Square, false, QColor(0, 70, 170)},
      {Qt::DotLine, Marker::Triangle, true, QColor(170, 0, 0)},
      {Qt::DashDotLine, Marker::Diamond, false, QColor(0, 110, 0)},
  };
  return looks[std::clamp(line, 0, MaxProgressLines - 1)];
}

constexpr double MarkerTwips = 75; // half the marker's width

void paintMarker(QPainter &p, const LineLook &look, QPointF at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(look.colour, 1.5 * Px));
  p.setBrush(look.filled ? QBrush(look.colour) : QBrush(Qt::white));
  // The markers are sized from this half-width; the triangle and diamond reach a little further so
  // they look about as large as the circle.
  const double r = MarkerTwips;
  switch (look.marker) {
  case Marker::Circle:
    p.drawEllipse(at, r, r);
    break;
  case Marker::Square:
    p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
    break;
  case Marker::Triangle:
    p.drawPolygon(
        QPolygonF{{at.x(), at.y() - r * 1.2}, {at.x() + r * 1.1, at.y() + r}, {at.x() - r * 1.1, at.y() + r}});
    break;
  case Marker::Diamond:
    p.drawPolygon(QPolygonF{{at.x(), at.y() - r * 1.3},
                            {at.x() + r * 1.3, at.y()},
                            {at.x(), at.y() + r * 1.3},
                            {at.x() - r * 1.3, at.y()}});
    break;
  }
  p.restore();
}

QPen linePenOf(const LineLook &look) {
  // Flat caps keep a dash pattern's gaps sharp; round joins smooth the corners at each vertex.
  QPen pen(look.colour, 2.5 * Px, look.style, Qt::FlatCap, Qt::RoundJoin);
  return pen;
}

// A short sample of the line's pattern with its marker in the middle, for the legend and the table.
void paintSample(QPainter &p, const LineLook &look, const QRectF &box) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(linePenOf(look));
  const double y = box.center().y();
  // The sample line runs the full width of the box, with the marker drawn over its centre.
  p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
  paintMarker(p, look, box.center());
  p.restore();
}

void paintProgressLine(QPainter &p, const ChartGeometry &g, const Profile &profile, const LineLook &look) {
  // The markers go on after the whole line, so they cover its joints.
  for (const QPointF &v : paintLine(p, g, profile, linePenOf(look)))
    paintMarker(p, look, v);
}

constexpr int LegendRowTwips = 300;

// Two lines to a legend row, rounding up: 3 lines need 2 rows, and anything above MaxProgressLines
// counts as MaxProgressLines.
int legendRows(int lines) { return (std::min(lines, MaxProgressLines) + 1) / 2; }

} // namespace

QRect progressTableBox(ProfileKind kind, int lines) {
  const ChartGeometry &g = chartGeometry(kind);
  const int left = g.columnEdges().first();
  // One table row per line, capped at MaxProgressLines, spanning from the first column edge to 60
  // twips inside the window.
  return QRect(left, g.tableTop, g.window.width() - 60 - left, std::min(lines, MaxProgressLines) * g.rowHeight);
}

QSize progressSize(ProfileKind kind, int lines) {
  const ChartGeometry &g = chartGeometry(kind);
  const QRect table = progressTableBox(kind, lines);
  // The height is the table's bottom, a 120-twip gap, the legend rows, and a 120-twip margin
  // below; the width is the profile window's.
  return {g.window.width(), table.bottom() + 120 + legendRows(lines) * LegendRowTwips + 120};
}

void paintProgress(QPainter &p, ProfileKind kind, const QList<ProgressLine> &linesIn, bool demonstration,
                   bool onWhite) {
  const ChartGeometry &g = chartGeometry(kind);
  // Lines past MaxProgressLines are dropped, so n agrees with the size progressSize computes from
  // the same count.
  const QList<ProgressLine> lines = linesIn.mid(0, MaxProgressLines);
  const int n = int(lines.size());
  p.save();
  p.setLayoutDirection(Qt::LeftToRight);
  p.fillRect(QRect(QPoint(0, 0), progressSize(kind, n)), onWhite ? QColor(Qt::white) : windowBackground());
  paintTitleAndPlot(p, kind, demonstration, onWhite);
  if (n > 0)
    paintCaptions(p, g, lines.first().profile);

  // The table: one row per line, its caption the line's sample and number, its cells the T-scores.
  QList<int> edges = g.columnEdges();
  edges.last() = g.tableRight;
  const double top = g.tableTop, h = g.rowHeight;
  const double right = edges.last(), captionRight = g.window.width() - 60;
  p.setPen(pen(1));
  // n + 1 horizontal rules bound n rows; with no lines only the top rule is drawn.
  for (int r = 0; r <= n; ++r)
    p.drawLine(QPointF(edges.first(), top + r * h), QPointF(captionRight, top + r * h));
  for (int e : edges)
    p.drawLine(QPointF(e, top), QPointF(e, top + n * h));
  p.drawLine(QPointF(captionRight, top), QPointF(captionRight, top + n * h));
  for (int r = 0; r < n; ++r) {
    const LineLook &look = lookOf(r);
    const double y = top + r * h;
    p.setPen(Qt::black);
    p.setFont(fontOf(135, true));
    // The caption column holds the line's number at its right end and its sample to the left of
    // it.
    p.drawText(QRectF(captionRight - 300, y, 260, h), Qt::AlignCenter, QString::number(r + 1));
    paintSample(p, look, QRectF(right + 90, y + 30, captionRight - right - 450, h - 60));
    p.setFont(fontOf(140));
    const Profile &profile = lines[r].profile;
    for (qsizetype i = 0; i < profile.scales.size() && i + 1 < edges.size(); ++i) {
      const ScaleLine &s = profile.scales[i];
      p.setPen(s.hasNorm ? QColor(Qt::black) : QColor(170, 0, 0));
      // A progress table shows only the marked T-score (row 1) of each scale, in dark red where
      // the scale has no norm.
      p.drawText(QRectF(edges[i], y, edges[i + 1] - edges[i], h), Qt::AlignCenter, tableCell(s, 1));
    }
  }

  // The legend under the table, two lines to a row, right to left as Persian reads.
  const double legendTop = top + n * h + 120;
  const double half = (captionRight - edges.first()) / 2;
  p.setFont(fontOf(140));
  for (int r = 0; r < n; ++r) {
    const double y = legendTop + (r / 2) * LegendRowTwips;
    const double boxRight = captionRight - (r % 2) * half;
    const QRectF sample(boxRight - 600, y + 40, 540, LegendRowTwips - 80);
    paintSample(p, lookOf(r), sample);
    p.setPen(Qt::black);
    p.setLayoutDirection(Qt::RightToLeft);
    p.drawText(QRectF(boxRight - half + 60, y, half - 720, LegendRowTwips),
               Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
               QStringLiteral("%1 - %2").arg(r + 1).arg(lines[r].label));
    p.setLayoutDirection(Qt::LeftToRight);
  }

  for (int r = n - 1; r >= 0; --r)
    paintProgressLine(p, g, lines[r].profile, lookOf(r));
  p.restore();
}

void paintProgressInto(QPainter &p, ProfileKind kind, const QList<ProgressLine> &lines, bool demonstration,
                       const QRectF &target, bool onWhite) {
  // The full list's count is passed, but progressSize caps it at MaxProgressLines, so the size
  // fits what paintProgress draws.
  const QSize size = progressSize(kind, int(lines.size()));
  const double s = std::min(target.width() / size.width(), target.height() / size.height());
  p.save();
  p.translate(target.center() - QPointF(size.width() * s / 2, size.height() * s / 2));
  p.scale(s, s);
  paintProgress(p, kind, lines, demonstration, onWhite);
  p.restore();
}

} // namespace vorp::profiles
