/*
 * Draws the paper answer form and records, for each page, where its reading parts lie. paintPage()
 * is the one drawing routine. Canvas records each marker, QR code, answer box and write-in frame
 * into the PageLayout, and paints it only when given a painter, so one pass serves printing,
 * rendering and pure layout. Column stacks item rows down one half of a page, and paintItems()
 * feeds it items, with item 56's stem and sub-items and the write-in frames as special rows.
 * writePdf() and renderPage() scale points to the device and call paintPage() for every page or
 * for one page.
 */
#include "paperform/FormDrawing.h"

#include "base/SafeFile.h"
#include "paperform/FormId.h"
#include "paperform/QrCode.h"
#include "paperform/Texts.h"
#include "store/Schema.h"
#include "workbook/Texts.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <cmath>

// Resources of a static library must be registered by name, outside any namespace.
static void initFormResources() { Q_INIT_RESOURCE(vorp); }

namespace vorp::paperform {

namespace {

// The drawing's fixed geometry, in points. Nothing here depends on a text's length, so every form
// of a version has the same layout.
constexpr double MarkerSize = 20.0;
// Each corner and edge marker sits this far in from the paper's edges; together with the page's
// half lines the markers form a three by three grid.
constexpr double MarkerInset = 36.0; // marker centres from the paper's edges
constexpr QRectF CodeRect(66.0, 54.0, 80.0, 80.0);
// Boxes are 5 mm square and sit 10 mm apart from one left edge to the next.
constexpr double BoxSize = 5.0 * PointsPerMm;
constexpr double BoxPitch = 10.0 * PointsPerMm;
constexpr double RowHeight = 23.0;
constexpr double HeadHeight = 13.0;
constexpr int RowsPerBlock = 10;
constexpr double GridTop = 152.0;
constexpr double ColumnGap = 16.0;
constexpr double SideMargin = 52.0;
constexpr double NumberWidth = 26.0;
constexpr double FrameGap = 3.0;
constexpr double Frame56dHeight = 40.0;
constexpr double Frame113Height = 70.0;
constexpr double TextSize = 7.5;
constexpr double MinTextSize = 5.5;

// The first item of each column: three pages, two columns each, the right-hand one first.
constexpr int ColumnStarts[] = {1, 21, 41, 57, 81, 98};
// Six starts, so pageCount() gives 6 / 2 = 3.
constexpr int Columns = int(sizeof(ColumnStarts) / sizeof(ColumnStarts[0]));
constexpr int ColumnsPerPage = 2;

QString fontFamily() {
  // Built once: the bundled regular and bold fonts are registered on first use and the regular
  // one's family name is taken; if that cannot be read, the name is used as written.
  static const QString family = [] {
    initFormResources();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Vazirmatn-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Vazirmatn-Bold.ttf"));
    const QString f = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    return f.isEmpty() ? QStringLiteral("Vazirmatn") : f;
  }();
  return family;
}

// Writes n in the Persian locale's digits, for the numbers printed on the form.
QString persianNumber(int n) { return QLocale(QLocale::Persian, QLocale::Iran).toString(n); }

// Paints on a page in points and records where the parts the reader needs went. Text is drawn
// ten times finer than a point, since fonts take whole pixel sizes.
class Canvas {
public:
  Canvas(QPainter *painter, PageLayout &layout) : m_p(painter), m_layout(layout) {}

  void marker(QPointF centre) {
    const QRectF r(centre.x() - MarkerSize / 2, centre.y() - MarkerSize / 2, MarkerSize, MarkerSize);
    // Recorded before the painter check, so a layout pass without a painter still gets every
    // marker.
    m_layout.markers.append(r);
    if (!m_p)
      return;
    // Three nested squares: a 20 pt black one, white from 4 pt in, and black again from 7 pt in,
    // which leaves a 6 pt square at the centre.
    m_p->fillRect(r, Qt::black);
    m_p->fillRect(r.adjusted(4, 4, -4, -4), Qt::white);
    m_p->fillRect(r.adjusted(7, 7, -7, -7), Qt::black);
  }

  void code(const QString &payload) {
    // The code's place is recorded even when nothing is painted or the payload cannot be encoded.
    m_layout.code = CodeRect;
    if (!m_p)
      return;
    const auto symbol = qr::encode(payload);
    if (!symbol)
      return;
    // Each module takes an equal share of the 80 pt square; a symbol 25 modules wide gives 3.2 pt
    // per module.
    const double module = CodeRect.width() / symbol->size;
    for (int y = 0; y < symbol->size; ++y)
      for (int x = 0; x < symbol->size; ++x)
        if (symbol->at(x, y))
          // A hair wider than a module, so that neighbouring modules print without seams.
          m_p->fillRect(QRectF(CodeRect.x() + x * module, CodeRect.y() + y * module, module + 0.05, module + 0.05),
                        Qt::black);
  }

  void box(const QString &item, int value, const QRectF &r) {
    m_layout.boxes.append({item, value, r});
    if (!m_p)
      return;
    m_p->setPen(QPen(Qt::black, 0.7));
    m_p->setBrush(Qt::NoBrush);
    m_p->drawRect(r);
  }

  void writeIn(const QString &item, const QRectF &r) {
    m_layout.writeIns.append({item, r});
    if (!m_p)
      return;
    m_p->setPen(QPen(Qt::black, 0.7));
    m_p->setBrush(Qt::NoBrush);
    m_p->drawRect(r);
  }

  // Right to left text in `r`, shrunk until it fits (and cut off beyond the smallest size).
  void text(const QRectF &r, const QString &s, double size, bool bold = false,
            Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter, bool wrap = true) {
    if (!m_p || s.isEmpty())
      return;
    QTextOption option(align | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // Fitting and drawing happen in a box ten times the target in each direction, later scaled by
    // 0.1, so half-point steps become whole pixel sizes.
    const QRectF fine(0, 0, r.width() * 10, r.height() * 10);
    QFont f(fontFamily());
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Shrinks by half a point each round. From 7.5 it tries 7.5, 7, 6.5, 6 and 5.5, then stops
    // because 5 would be below MinTextSize, whether or not the text fits. The clip then cuts off
    // whatever overflows.
    for (double pt = size;; pt -= 0.5) {
      f.setPixelSize(int(std::lround(pt * 10)));
      const QRectF need = QFontMetricsF(f).boundingRect(fine, int(align) | (wrap ? Qt::TextWordWrap : 0), s);
      if ((need.height() <= fine.height() && need.width() <= fine.width()) || pt - 0.5 < MinTextSize)
        break;
    }
    // save() and restore() keep the translation, scale, font and clip from leaking into later
    // drawing.
    m_p->save();
    m_p->translate(r.topLeft());
    m_p->scale(0.1, 0.1);
    m_p->setFont(f);
    m_p->setPen(Qt::black);
    m_p->setClipRect(fine);
    m_p->drawText(fine, s, option);
    m_p->restore();
  }

private:
  QPainter *m_p;
  PageLayout &m_layout;
};

// One column of item rows, flowing down from the grid's top: a head row ۰ ۱ ۲ at the top and
// after every ten rows of boxes.
class Column {
public:
  Column(Canvas &canvas, double left, double right) : m_c(canvas), m_left(left), m_right(right), m_y(GridTop) {}

  void itemRow(const QString &item, const QString &number, const QString &text) {
    // A head row comes first and again before rows 11, 21 and so on; only item rows count, so stem
    // rows and frames do not move the heads.
    if (m_rows % RowsPerBlock == 0)
      head();
    ++m_rows;
    // Box values 0, 1 and 2 stand right to left, each centred vertically in the 23 pt row.
    for (int value = 0; value < 3; ++value)
      m_c.box(item, value, QRectF(boxLeft(value), m_y + (RowHeight - BoxSize) / 2, BoxSize, BoxSize));
    const double numberRight = boxLeft(2) - 4;
    m_c.text(QRectF(numberRight - NumberWidth, m_y, NumberWidth, RowHeight), number, 8.5, true,
             Qt::AlignRight | Qt::AlignVCenter, false);
    textRow(text, numberRight - NumberWidth - 3);
  }

  // A row of text only (item 56's stem), beside the numbers.
  void stemRow(const QString &number, const QString &text) {
    const double numberRight = boxLeft(2) - 4;
    m_c.text(QRectF(numberRight - NumberWidth, m_y, NumberWidth, RowHeight), number, 8.5, true,
             Qt::AlignRight | Qt::AlignVCenter, false);
    textRow(text, numberRight - NumberWidth - 3);
  }

  // A framed area to write in, under the text, with its caption beside it where the boxes stand.
  void frame(const QString &item, const QString &caption, double height) {
    // The frame runs from the column's left edge to just left of the boxes, and its caption goes
    // in the box area to its right.
    const double frameRight = boxLeft(2) - 4;
    const QRectF r(m_left, m_y + FrameGap, frameRight - m_left, height);
    m_c.writeIn(item, r);
    m_c.text(QRectF(frameRight + 3, r.top(), m_right - frameRight - 3, 24), caption, 6.5, false,
             Qt::AlignRight | Qt::AlignTop, true);
    // The frame's height and a gap above and below it are added to the running y.
    m_y += height + 2 * FrameGap;
  }

private:
  void head() {
    for (int value = 0; value < 3; ++value)
      m_c.text(QRectF(boxLeft(value) - 4, m_y, BoxSize + 8, HeadHeight), persianNumber(value), 9, true,
               Qt::AlignHCenter | Qt::AlignBottom, false);
    m_y += HeadHeight;
  }
  void textRow(const QString &text, double right) {
    m_c.text(QRectF(m_left, m_y, right - m_left, RowHeight), text, TextSize);
    m_y += RowHeight;
  }
  // Box 0 at the right, as the column heads read right to left.
  double boxLeft(int value) const { return m_right - BoxSize - value * BoxPitch; }

  Canvas &m_c;
  double m_left;
  double m_right;
  double m_y;
  int m_rows = 0;
};

// Items count from 1 but the list from 0; a missing question gives an empty string, which text()
// leaves undrawn.
QString question(const FormContent &content, int item) { return content.questions.value(item - 1).trimmed(); }

void paintItems(Column &column, const FormContent &content, int first, int last) {
  for (int item = first; item <= last; ++item) {
    // Item 56 is drawn as a stem without boxes, then as one row per letter: the first letter
    // answers into item 56's own field, and each later one into Item56SubFields at one index less.
    if (item == 56) {
      column.stemRow(persianNumber(56), QString::fromUtf8(workbook::texts::Item56Stem));
      for (size_t part = 0; part < workbook::texts::Item56Letters.size(); ++part) {
        const QString field =
            part == 0 ? store::schema::answerField(56) : QString::fromLatin1(store::schema::Item56SubFields[part - 1]);
        column.itemRow(field, QString::fromUtf8(workbook::texts::Item56Letters[part]),
                       QString::fromUtf8(workbook::texts::Item56Texts[part]).trimmed());
        // Sub-item d asks for a description of the eye problems.
        if (part == 3)
          column.frame(QString::fromLatin1(WriteIn56d), QString::fromUtf8(texts::Describe56d), Frame56dHeight);
      }
      continue;
    }
    column.itemRow(store::schema::answerField(item), persianNumber(item), question(content, item));
    // The last item is followed by its write-in frame.
    if (item == store::schema::ItemCount)
      column.frame(QString::fromLatin1(WriteIn113), QString::fromUtf8(texts::Write113), Frame113Height);
  }
}

QString groupedId(const QString &id) {
  QString out;
  for (int i = 0; i < id.size(); ++i) {
    // Puts a space before every fourth character: a ten-character id becomes groups of 4, 4 and 2.
    if (i > 0 && i % 4 == 0)
      out += QLatin1Char(' ');
    out += id.at(i);
  }
  return out;
}

} // namespace

int pageCount() { return Columns / ColumnsPerPage; }

PageLayout paintPage(QPainter *painter, const FormContent &content, int page) {
  PageLayout layout;
  layout.page = page;
  Canvas c(painter, layout);
  if (painter)
    painter->fillRect(QRectF(0, 0, PageWidthPt, PageHeightPt), Qt::white);

  // All nine points but the page centre, so every page has eight markers.
  for (double y : {MarkerInset, PageHeightPt / 2, PageHeightPt - MarkerInset})
    for (double x : {MarkerInset, PageWidthPt / 2, PageWidthPt - MarkerInset})
      if (x != PageWidthPt / 2 || y != PageHeightPt / 2)
        c.marker(QPointF(x, y));

  // The code carries the form id, the page number and the layout version, so a scanned page can be
  // matched to its form and page.
  c.code(codePayload(content.formId, page, content.layoutVersion));
  c.text(QRectF(CodeRect.left() - 10, CodeRect.bottom() + 4, CodeRect.width() + 20, 12), groupedId(content.formId), 8,
         false, Qt::AlignHCenter | Qt::AlignVCenter, false);

  // The heading, on the right as Persian reads.
  const double headLeft = CodeRect.right() + 24;
  const double headRight = PageWidthPt - SideMargin;
  c.text(QRectF(headLeft, 54, headRight - headLeft, 20), QString::fromUtf8(texts::Title), 14, true);
  c.text(QRectF(headLeft, 76, (headRight - headLeft) * 0.65, 16),
         QString::fromUtf8(texts::ChildName).arg(content.childName), 10, false, Qt::AlignRight | Qt::AlignVCenter,
         false);
  c.text(QRectF(headLeft, 76, (headRight - headLeft) * 0.3, 16), QString::fromUtf8(texts::ChildCode).arg(content.code),
         10, false, Qt::AlignLeft | Qt::AlignVCenter, false);
  c.text(QRectF(headLeft, 96, headRight - headLeft, 48), QString::fromUtf8(texts::Instruction), 8, false,
         Qt::AlignRight | Qt::AlignTop);

  const double mid = PageWidthPt / 2;
  // Side 0 is the right half, so a page's earlier items stand on the right, where the form starts
  // reading. Page 2, for instance, takes columns 2 and 3: items 41 to 56 on the right and 57 to 80
  // on the left.
  for (int side = 0; side < ColumnsPerPage; ++side) {
    const int index = (page - 1) * ColumnsPerPage + side;
    if (index >= Columns)
      break;
    const double left = side == 0 ? mid + ColumnGap / 2 : SideMargin;
    const double right = side == 0 ? PageWidthPt - SideMargin : mid - ColumnGap / 2;
    Column column(c, left, right);
    // Each column ends just before the next column's start, and the last one ends at ItemCount.
    const int last = index + 1 < Columns ? ColumnStarts[index + 1] - 1 : store::schema::ItemCount;
    paintItems(column, content, ColumnStarts[index], last);
  }

  c.text(QRectF(mid + MarkerSize, PageHeightPt - MarkerInset - 8, 120, 16),
         QString::fromUtf8(texts::PageOf).arg(persianNumber(page), persianNumber(pageCount())), 8.5, false,
         Qt::AlignLeft | Qt::AlignVCenter, false);
  return layout;
}

FormLayout formLayout(const FormContent &content) {
  FormLayout layout;
  layout.formId = content.formId;
  // Painting with no painter only records the layout, so computing a form's layout draws nothing.
  for (int page = 1; page <= pageCount(); ++page)
    layout.pages.append(paintPage(nullptr, content, page));
  return layout;
}

const FormLayout &readingLayout() {
  // Built once from empty content, which is enough because nothing in the geometry depends on
  // text.
  static const FormLayout layout = formLayout(FormContent());
  return layout;
}

Status writePdf(const FormContent &content, const QString &path) {
  QByteArray bytes;
  {
    // The block ends the painter and the writer before the bytes are used, so the PDF in memory is
    // complete when it is written out.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(1200);
    // Zero margins make the page's points coincide with the paper's.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    pdf.setTitle(QString::fromUtf8(texts::Title));
    pdf.setCreator(QStringLiteral("VORP"));
    QPainter painter;
    if (!painter.begin(&pdf))
      return Status::failure(path + QStringLiteral("\nthe PDF could not be started"));
    for (int page = 1; page <= pageCount(); ++page) {
      if (page > 1 && !pdf.newPage())
        return Status::failure(path + QStringLiteral("\npage %1 of the PDF could not be started").arg(page));
      painter.save();
      // Scaling by 1200 / 72 turns the page's points into device units, so paintPage() keeps
      // drawing in points.
      painter.scale(pdf.resolution() / 72.0, pdf.resolution() / 72.0);
      paintPage(&painter, content, page);
      painter.restore();
    }
    if (!painter.end())
      return Status::failure(path + QStringLiteral("\nthe PDF could not be finished"));
  }
  // The file is written only once the whole PDF has been built, so a failure before this leaves
  // the path untouched.
  return writeWholeFile(path, bytes);
}

QImage renderPage(const FormContent &content, int page, double dpi) {
  const double scale = dpi / 72.0;
  // At 144 dpi the scale is 2, so each point becomes two pixels.
  QImage image(int(std::lround(PageWidthPt * scale)), int(std::lround(PageHeightPt * scale)), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paintPage(&painter, content, page);
  }
  // The painter in the block above has finished by now, so the image is complete when it is
  // converted.
  return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace vorp::paperform
