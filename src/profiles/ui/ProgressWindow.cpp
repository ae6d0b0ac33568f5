/*
 * Builds the progress window, which has one tab page per profile kind. Each page holds a
 * ProgressChart that keeps only the last MaxProgressLines lines, paints them through
 * paintProgressInto, and exposes their T-scores to screen readers in a ProfileTable. The chart
 * takes a fixed size from the drawing's twips. On each resize it lays the table over the drawing's
 * table box at the scale the painting uses. picture paints the same drawing onto a white image for
 * reports. ProgressWindow owns the tabs, a selectable subject line and an Exit button; the button
 * and Escape both close and delete the window.
 */
#include "profiles/ui/ProgressWindow.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Skinning.h"
#include "profiles/Texts.h"
#include "profiles/ui/ComparisonWindows.h"
#include "profiles/ui/ProfileAccessible.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vorp::profiles::ui {
namespace {

// The last four: the progress profile shows where the child has come to.
QList<ProgressLine> lastFour(QList<ProgressLine> lines) {
  if (lines.size() > MaxProgressLines)
    lines = lines.mid(lines.size() - MaxProgressLines);
  return lines;
}

} // namespace

ProgressChart::ProgressChart(ProfileKind kind, QList<ProgressLine> lines, bool demonstration, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_lines(lastFour(std::move(lines))), m_demonstration(demonstration) {
  // ProgressWindow::chart finds a chart by this object name, so the two names here and there must
  // stay the same.
  setObjectName(kind == ProfileKind::Syndrome ? QStringLiteral("syndromeProgress") : QStringLiteral("dsmProgress"));
  // The size comes from the number of lines kept after the cut, because the drawing's size depends
  // on that count.
  const QSize size = progressSize(kind, int(m_lines.size()));
  setFixedSize(twips::size(size.width(), size.height()));
  setAccessibleName(profileTitle(kind));
  installProfileAccessibility();
  m_table = new ProfileTable(this);
  m_table->setAccessibleName(t(texts::ProgressTableName));
  TableTexts table;
  // Column headings come from the first line only. With no lines, the table gets neither columns
  // nor rows.
  if (!m_lines.isEmpty())
    for (int column = 0; column < m_lines.first().profile.scales.size(); ++column)
      table.columns << tableColumnHeading(m_lines.first().profile, column);
  for (const ProgressLine &line : std::as_const(m_lines)) {
    table.rows << line.label;
    QStringList cells;
    for (const ScaleLine &scale : line.profile.scales)
      cells << tableCell(scale, 1);
    table.cells << cells;
  }
  m_table->setTexts(std::move(table));
}

void ProgressChart::resizeEvent(QResizeEvent *) {
  // The table box in the drawing's twips, scaled as the drawing is.
  const QSize drawing = progressSize(m_kind, int(m_lines.size()));
  const QRect box = progressTableBox(m_kind, int(m_lines.size()));
  // The smaller ratio keeps the drawing's proportions. For a 6000x4000-twip drawing in a 600x500
  // widget, s = min(0.1, 0.125) = 0.1, so a 1000-twip table box becomes 100 pixels wide.
  const double s = std::min(double(width()) / drawing.width(), double(height()) / drawing.height());
  m_table->setGeometry(QRectF(box.left() * s, box.top() * s, box.width() * s, box.height() * s).toRect());
}

void ProgressChart::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintProgressInto(p, m_kind, m_lines, m_demonstration, QRectF(rect()), false);
}

QImage ProgressChart::picture(const QSize &size) const {
  // RGB32 has no alpha, so the white fill gives the report image an opaque background.
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  paintProgressInto(p, m_kind, m_lines, m_demonstration, QRectF(QPointF(0, 0), QSizeF(size)), true);
  return image;
}

ProgressWindow::ProgressWindow(const vorp::ui::AppContext &ctx, const QString &subjectLine,
                               QList<ProgressLine> syndrome, QList<ProgressLine> dsm, bool demonstration,
                               QWidget *parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("progressWindow"));
  // Because the window is deleted on close, Exit and Escape free the window together with its
  // charts.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(t(texts::ProgressTitle));
  auto *layout = new QVBoxLayout(this);
  auto *line = new QLabel(subjectLine, this);
  line->setObjectName(QStringLiteral("subjectLine"));
  // Selectable text and strong focus let a keyboard or screen-reader user reach and copy the
  // subject line.
  line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  line->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(line);
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("progressPages"));
  // The lists are moved into their charts, and each chart cuts its own list to the newest lines.
  m_pages->addTab(new ProgressChart(ProfileKind::Syndrome, std::move(syndrome), demonstration, m_pages),
                  t(texts::ProgressSyndromePage));
  m_pages->addTab(new ProgressChart(ProfileKind::Dsm, std::move(dsm), demonstration, m_pages),
                  t(texts::ProgressDsmPage));
  layout->addWidget(m_pages, 1);
  QPushButton *exit = commandButton(this, t(texts::BtnExit), "exitButton");
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(exit);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &QWidget::close);
  vorp::ui::applyCurrentSkin(this, ctx.dir);
  // Focus starts on the pages rather than on the subject line, even though the line comes first in
  // the layout and also takes strong focus.
  m_pages->setFocus();
}

// Looks the chart up by the object name its constructor set. The result is nullptr when no child
// has that name.
ProgressChart *ProgressWindow::chart(ProfileKind kind) const {
  return findChild<ProgressChart *>(kind == ProfileKind::Syndrome ? QStringLiteral("syndromeProgress")
                                                                  : QStringLiteral("dsmProgress"));
}

} // namespace vorp::profiles::ui
