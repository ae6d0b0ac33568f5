/*
 * Builds the progress report in two forms from one ProgressReport: a Word document made of docx
 * paragraphs and pictures, and a two-page A4 PDF painted in twips. Both forms share the chart
 * pictures from chartPicture, the notices from noticesOf and the "heading: cell" row text from
 * rowText, so they carry the same content. The PDF's first page holds the title, subject line,
 * notices and both charts, and its second holds the change grid, its explanation and the
 * interpretation. Each write function builds the bytes in full before handing them to
 * page::writeFile, and a build failure is reported with the file path, just as a write failure is.
 */
#include "reports/ProgressReport.h"
#include "base/Texts.h"
#include "profiles/Texts.h"
#include "reports/Page.h"
#include "reports/Texts.h"

#include <QPainter>
#include <QRegularExpression>

namespace vorp::reports {
namespace {

namespace p = texts::progress;
using profiles::ProfileKind;

// Pictures in the document are drawn at twice the window's size on a 96 dpi screen, so that they
// stay sharp when printed.
constexpr double PictureScale = 2.0;

QImage chartPicture(ProfileKind kind, const QList<profiles::ProgressLine> &lines, bool demonstration) {
  const QSize twips = profiles::progressSize(kind, int(lines.size()));
  // Dividing twips by 15 gives pixels on a 96 dpi screen (1440 / 96), which are then doubled: a
  // chart 9000 twips wide becomes 600 pixels, then 1200.
  const QSize size(int(twips.width() / 15.0 * PictureScale), int(twips.height() / 15.0 * PictureScale));
  QImage image(size, QImage::Format_RGB32);
  // A new RGB32 image has undefined pixels, so it is filled to give the chart a white ground.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // The painter is destroyed when the function returns, which ends painting before the image is
  // handed back.
  profiles::paintProgressInto(painter, kind, lines, demonstration, QRectF(QPointF(0, 0), QSizeF(size)), true);
  return image;
}

// Splits on all three line-break conventions and keeps empty parts, so blank lines of the
// interpretation stay as empty paragraphs.
QStringList paragraphsOf(const QString &text) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return text.split(breaks);
}

// What the reader must know first: the demonstration norms and reliabilities, when in use.
QStringList noticesOf(const ProgressReport &r) {
  QStringList notices;
  // The demonstration-norms notice, when present, must stay first: paintChangePage drops exactly
  // one leading entry on that condition.
  if (r.demonstrationNorms)
    notices << t(texts::DemoNormsNotice);
  if (r.change.demonstrationReliabilities)
    notices << t(profiles::texts::change::DemonstrationNotice);
  return notices;
}

// The change table's rows as the document and the page give them: "heading: cell" pairs.
QString rowText(const QStringList &headings, const QStringList &row) {
  QStringList cells;
  // Pairs stop at the shorter of headings and row, and empty cells are skipped, so a row with only
  // empty cells gives an empty string.
  for (int i = 0; i < headings.size() && i < row.size(); ++i)
    if (!row[i].isEmpty())
      cells << t(p::Cell).arg(headings[i], row[i]);
  return cells.join(t(p::CellJoin));
}

// Reuses the Word page margin in twips, so the PDF and the Word document both keep 2 cm margins.
constexpr double Margin = docx::PageMargin;

page::TextStyle styleOf(double points, double minPoints, bool bold, bool wrap = false) {
  page::TextStyle style;
  style.points = points;
  style.minPoints = minPoints;
  style.bold = bold;
  style.wrap = wrap;
  return style;
}

// The notices in bold red, one under the other from `y`; gives the height below them.
double paintNotices(QPainter &painter, const QStringList &notices, double y, double width, page::TextStyle style) {
  // The style is taken by value, so making it bold and red leaves the caller's style unchanged.
  // Each notice gets a 420-twip box with a 440-twip step, and drawText shrinks a long notice to
  // the style's minPoints.
  style.bold = true;
  style.color = QColor(0xb0, 0x00, 0x20);
  for (const QString &n : notices) {
    page::drawText(painter, QRectF(Margin, y, width, 420), n, style);
    y += 440;
  }
  return y;
}

// Page 1: title, subject, notices and the two charts.
void paintChartsPage(QPainter &painter, const QSizeF &sheet, const ProgressReport &r) {
  const double width = sheet.width() - 2 * Margin;
  double y = Margin;
  page::TextStyle title = styleOf(16, 12, true);
  title.align = Qt::AlignCenter;
  page::drawText(painter, QRectF(Margin, y, width, 500), t(p::Title), title);
  y += 550;
  const page::TextStyle body = styleOf(10, 8, false, true);
  page::drawText(painter, QRectF(Margin, y, width, 320), r.subjectLine, body);
  y = paintNotices(painter, noticesOf(r), y + 360, width, body);
  // This is the room left below the notices, less the bottom margin and a 200-twip gap, halved:
  // with y at 2400, (16838 - 1134 - 2400 - 200) / 2 = 6552.
  const double chartHeight = (sheet.height() - Margin - y - 200) / 2;
  page::drawImage(painter, QRectF(Margin, y, width, chartHeight),
                  chartPicture(ProfileKind::Syndrome, r.syndrome, r.demonstrationNorms));
  page::drawImage(painter, QRectF(Margin, y + chartHeight + 200, width, chartHeight),
                  chartPicture(ProfileKind::Dsm, r.dsm, r.demonstrationNorms));
}

// Page 2: the change table as a grid (first column at the right, as Persian reads), its
// explanation, then the clinician's interpretation.
void paintChangePage(QPainter &painter, const QSizeF &sheet, const ProgressReport &r) {
  const double width = sheet.width() - 2 * Margin;
  double y = Margin;
  const page::TextStyle heading = styleOf(13, 11, true);
  page::drawText(painter, QRectF(Margin, y, width, 400), t(p::ChangeHeading), heading);
  y += 420;
  const page::TextStyle body = styleOf(9.5, 7, false, true);
  page::drawText(painter, QRectF(Margin, y, width, 320), r.between, body);
  y += 360;

  const QStringList &headings = r.change.headings;
  // These are relative column widths, and any column past the eighth gets 1.0.
  const QList<double> share{1.6, 1.0, 1.0, 0.9, 1.3, 1.3, 1.2, 1.0};
  double total = 0;
  for (int i = 0; i < headings.size(); ++i)
    total += share.value(i, 1.0);
  QList<double> right{Margin + width};
  // Right edges run leftward from the right margin, so column 0 sits rightmost and column i spans
  // right[i+1] to right[i]. With eight headings the total is 9.3, so the first column is 9638 ×
  // 1.6 / 9.3 ≈ 1658 twips.
  for (int i = 0; i < headings.size(); ++i)
    right << right.last() - width * share.value(i, 1.0) / total;
  page::TextStyle cell = styleOf(8, 6, false, true);
  cell.align = Qt::AlignCenter;
  page::TextStyle head = cell;
  head.bold = true;
  const double headHeight = 520, rowHeight = 330;
  // A pen 10 twips wide draws half-point lines.
  painter.setPen(QPen(Qt::black, 10));
  const auto rowAt = [&](double top, double h, const QStringList &texts, const page::TextStyle &style) {
    for (int i = 0; i < headings.size(); ++i) {
      const QRectF box(right[i + 1], top, right[i] - right[i + 1], h);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box);
      // texts.value(i) gives an empty string for a short row, and drawText returns at once on
      // empty text, so the box is left blank.
      page::drawText(painter, box.adjusted(30, 10, -30, -10), texts.value(i), style);
    }
  };
  rowAt(y, headHeight, headings, head);
  y += headHeight;
  for (const QStringList &row : r.change.rows) {
    rowAt(y, rowHeight, row, cell);
    y += rowHeight;
  }
  // Page 1 already shows the demonstration-norms notice, so only the reliabilities notice is
  // repeated here.
  y = paintNotices(painter, noticesOf(r).mid(r.demonstrationNorms ? 1 : 0), y + 150, width, body);
  page::drawText(painter, QRectF(Margin, y, width, 520), t(profiles::texts::change::Explanation), body);
  y += 620;
  page::drawText(painter, QRectF(Margin, y, width, 400), t(p::InterpretationHeading), heading);
  y += 440;
  page::TextStyle text = body;
  text.points = 10;
  text.align = Qt::AlignRight | Qt::AlignTop;
  // The interpretation box reaches down to the bottom margin, and its text starts at the top.
  page::drawText(painter, QRectF(Margin, y, width, sheet.height() - Margin - y), r.interpretation, text);
}

} // namespace

docx::Document progressDocument(const ProgressReport &r, const QDateTime &created) {
  docx::Document doc;
  doc.title = t(p::Title);
  doc.creator = QStringLiteral("VORP");
  doc.created = created;
  doc.fontFamily = page::fontFamily();
  // The defaults are 22 half points (11 pt) and an invalid colour, which the docx writer treats as
  // automatic.
  const auto add = [&](const QString &text, bool bold = false, int halfPoints = 22, QColor colour = QColor()) {
    docx::Paragraph para;
    para.text = text;
    para.bold = bold;
    para.halfPoints = halfPoints;
    para.color = colour;
    doc.paragraphs.append(para);
  };
  add(t(p::Title), true, 32);
  add(r.subjectLine);
  for (const QString &n : noticesOf(r))
    add(n, true, 22, QColor(0xb0, 0x00, 0x20));
  add(QString());
  add(t(p::ProfileHeading), true, 26);
  for (ProfileKind kind : {ProfileKind::Syndrome, ProfileKind::Dsm}) {
    // The picture is appended before its paragraph, so size() - 1 is that picture's index.
    doc.pictures.append(chartPicture(kind, kind == ProfileKind::Syndrome ? r.syndrome : r.dsm, r.demonstrationNorms));
    docx::Paragraph picture;
    picture.pictureIndex = int(doc.pictures.size()) - 1;
    doc.paragraphs.append(picture);
  }
  // The charts' values in words as well: a reader who cannot see the picture reads them here.
  for (ProfileKind kind : {ProfileKind::Syndrome, ProfileKind::Dsm}) {
    const QList<profiles::ProgressLine> &lines = kind == ProfileKind::Syndrome ? r.syndrome : r.dsm;
    for (const profiles::ProgressLine &line : lines) {
      QStringList headings, cells;
      for (int i = 0; i < line.profile.scales.size(); ++i) {
        headings << profiles::tableColumnHeading(line.profile, i);
        cells << profiles::tableCell(line.profile.scales[i], 1);
      }
      add(line.label + QStringLiteral(" - ") + rowText(headings, cells));
    }
  }
  add(QString());
  add(t(p::ChangeHeading), true, 26);
  add(r.between);
  for (const QStringList &row : r.change.rows)
    add(rowText(r.change.headings, row));
  add(t(profiles::texts::change::Explanation));
  add(QString());
  add(t(p::InterpretationHeading), true, 26);
  for (const QString &line : paragraphsOf(r.interpretation))
    add(line);
  return doc;
}

Result<QByteArray> progressPdf(const ProgressReport &r) {
  // The layout is A4 portrait, taken from the docx page constants. Index 0 paints the charts page
  // and index 1 the change page.
  return page::renderPdfPages(page::layoutOf(docx::PageWidth, docx::PageHeight), t(p::Title), 2,
                              [&](QPainter &painter, const QSizeF &size, int index) {
                                if (index == 0)
                                  paintChartsPage(painter, size, r);
                                else
                                  paintChangePage(painter, size, r);
                              });
}

Status writeProgressWord(const ProgressReport &r, const QString &path, const QDateTime &created) {
  // An empty Result means the package could not be built, and its error becomes the reason after
  // the path.
  auto bytes = docx::build(progressDocument(r, created));
  if (!bytes)
    return page::fileFailure(path, bytes.error());
  return page::writeFile(path, *bytes);
}

Status writeProgressPdf(const ProgressReport &r, const QString &path) {
  auto bytes = progressPdf(r);
  if (!bytes)
    return page::fileFailure(path, bytes.error());
  return page::writeFile(path, *bytes);
}

} // namespace vorp::reports
