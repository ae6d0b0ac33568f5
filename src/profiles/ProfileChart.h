#pragma once
// The one painter of each profile: chart, table and captions in twips of the profile window, so the
// same code draws the window, its picture, the print preview and the PDF at their own resolution.

#include "profiles/Profile.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>

class QPainter;

namespace vorp::profiles {

// How far a profile vertex rises per T-score point, in twips: a little less than the axis's own
// step (7020 twips for 50 points), as the profiles have always been drawn, so that pictures and
// printed profiles of the same subject stay the same.
inline constexpr double VertexTwipsPerT = 139.9;

// The fixed geometry of a profile window's drawing, in twips.
struct ChartGeometry {
  QSize window;            // the window's client area
  QRect plot;              // the plot rectangle
  QList<int> columnLines;  // dotted column boundaries inside the plot
  QList<int> vertexX;      // profile vertex of each scale (the scale table's chart x)
  int yT50 = 0, yT100 = 0; // the T axis
  int codesAboveY = -1;    // scale codes above the plot (syndrome only)
  int captionsBelowY = 0;  // scale codes or captions below the plot
  int captionsBelowHeight = 0;
  int tableTop = 0; // the three-row table
  int tableRight = 0;
  int rowHeight = 0;
  int noticeTop = 0; // the line under the table that says what the answers call for
  int noticeHeight = 0;
  int commandsTop = 0; // the row of window commands under that line
  int commandsHeight = 0;
  QColor plotFill;
  bool axisLetterT = false; // "T" above the right axis
  // Column boundaries left to right (the plot edges and the dotted lines).
  QList<int> columnEdges() const;
  // Height of the axis at T (axis labels, ticks and reference lines).
  double axisY(double t) const;
  // Height of a profile vertex: T below 50 sits on the 50 line, above 100 leaves the plot.
  double vertexY(double t) const;
};

const ChartGeometry &chartGeometry(ProfileKind kind);

// The window's background colour on screen.
QColor windowBackground();

// Paints the profile in the window's twips coordinates (the painter's transform maps twips to the
// device). `onWhite` paints the background and the plot white, as the window picture shows them.
void paintProfile(QPainter &p, const Profile &profile, bool onWhite);

// The texts of the three-row table under the chart, as painted: the row captions (raw score, T-score,
// percentile), the heading of each scale's column (its code, or the DSM scale's caption) and the
// cells. A screen reader is given the same texts.
inline constexpr int TableRows = 3;
// Where the demonstration-norms warning stands under the title, in twips.
QRectF demonstrationNoticeBox(ProfileKind kind);
QString tableRowCaption(int row);
QString tableColumnHeading(const Profile &profile, int column);
QString tableCell(const ScaleLine &scale, int row);

// Paints the whole window content into `target` through one transform, keeping its proportions.
void paintProfileInto(QPainter &p, const Profile &profile, const QRectF &target, bool onWhite);

// The progress profile: up to four administrations of one child on one chart of either kind. Each
// line has its own pen pattern and marker (and colour), so that they are told apart in print and
// without colour; under the chart a table gives each line's T-scores, its row caption drawing the
// line's pattern and marker, and a legend names each line.
inline constexpr int MaxProgressLines = 4;
struct ProgressLine {
  QString label; // the administration as the legend names it (number, date, informant)
  Profile profile;
};
// The whole drawing in twips for `lines` lines.
QSize progressSize(ProfileKind kind, int lines);
// The progress drawing in its twips (see paintProfile); lines past the fourth are not drawn.
void paintProgress(QPainter &p, ProfileKind kind, const QList<ProgressLine> &lines, bool demonstration, bool onWhite);
void paintProgressInto(QPainter &p, ProfileKind kind, const QList<ProgressLine> &lines, bool demonstration,
                       const QRectF &target, bool onWhite);
// Where the table under the progress chart stands, in twips, for a screen reader's table laid over it.
QRect progressTableBox(ProfileKind kind, int lines);

} // namespace vorp::profiles
