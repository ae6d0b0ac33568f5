/*
 * Shows the frameless about dialog: four credit labels scrolling up, two of them cycling colours,
 * a sentence building up in a read-only box, the data-folder line, exit and licences buttons, and
 * a painted background. Three timers drive the animation. Each step advances m_scroll, m_colours
 * or m_sentence and copies their state into the widgets, and the timers run only while the dialog
 * is shown. Positions are given in twips and turned into pixels through twips::rect and
 * twips::size.
 */
#include "maintenance/ui/AboutWindow.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/DataFolderLine.h"
#include "base/ui/Skinning.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/LicencesWindow.h"
#include "maintenance/ui/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace vorp::maintenance::ui {
namespace {

// The labels start evenly spaced between the top edge of the scroll rule and the place a recycled
// label is put, so that they stay evenly spaced as they go round.
constexpr int Spacing =
    (AboutWindow::HeightTwips - CreditScroll::BottomGap - CreditScroll::TopEdge) / CreditScroll::Labels;
// Four tops are written out, so this list must change whenever Labels does.
constexpr std::array<int, CreditScroll::Labels> FirstTops = {
    CreditScroll::TopEdge + Spacing, CreditScroll::TopEdge + 2 * Spacing, CreditScroll::TopEdge + 3 * Spacing,
    CreditScroll::TopEdge + 4 * Spacing};
// Each label starts a whole number of Steps from the next, which the assert's message ties to
// keeping the labels evenly spaced.
static_assert(Spacing % CreditScroll::Step == 0, "labels must stay evenly spaced");
constexpr int LabelHeight = 600;
} // namespace

AboutWindow::AboutWindow(ProgramDir dir, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_scroll(creditEntries(), HeightTwips, FirstTops),
      m_sentence(spreadSentence(creditSentence())) {
  // The dialog deletes itself when closed, so callers must not keep its pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("About"));
  setWindowTitle(t(texts::CreditTitle));
  setFixedSize(twips::size(WidthTwips, HeightTwips));

  const QFont big = headingFont(this, 5);
  for (int i = 0; i < CreditScroll::Labels; ++i) {
    // Label texts and tops come from m_scroll, which the timer steps advance; the labels only
    // mirror it.
    auto *l = new QLabel(m_scroll.text(i), this);
    l->setObjectName(QStringLiteral("credit%1").arg(i + 1));
    l->setFont(big);
    l->setLayoutDirection(Qt::RightToLeft);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #14285a; background: transparent;"));
    m_labels[i] = l;
  }
  placeLabels();

  m_sentenceBox = new QLineEdit(m_sentence.text(), this);
  m_sentenceBox->setObjectName(QStringLiteral("creditSentence"));
  m_sentenceBox->setReadOnly(true);
  m_sentenceBox->setAlignment(Qt::AlignCenter);
  m_sentenceBox->setFocusPolicy(Qt::NoFocus);
  // Screen readers get the plain sentence, while the box shows the spread form built in the
  // initializer.
  m_sentenceBox->setAccessibleName(creditSentence());
  m_sentenceBox->setGeometry(twips::rect(600, HeightTwips - 720, WidthTwips - 1200, 480));

  auto *folder = new vorp::ui::DataFolderLine(dir, this);
  // Above the scrolling credits, beside the exit button.
  folder->setGeometry(twips::rect(300, 200, WidthTwips - 1900, 420));

  auto *leave = new QPushButton(t(texts::BtnExit), this);
  leave->setObjectName(QStringLiteral("exitButton"));
  // The button is not auto-default, so Enter in the dialog does not close it.
  leave->setAutoDefault(false);
  leave->setGeometry(twips::rect(WidthTwips - 1400, 180, 1200, 450));
  connect(leave, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

  // The licences of the parts others made, below the exit button.
  auto *licences = new QPushButton(t(texts::BtnLicences), this);
  licences->setObjectName(QStringLiteral("licencesButton"));
  licences->setAutoDefault(false);
  licences->setGeometry(twips::rect(WidthTwips - 1400, 700, 1200, 450));
  connect(licences, &QPushButton::clicked, this, [this] {
    // The licences window is a child of this dialog and is deleted when it closes; open() makes it
    // modal to the about window.
    auto *w = new LicencesWindow(this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->open();
  });

  m_scrollTimer = new QTimer(this);
  m_scrollTimer->setInterval(55);
  connect(m_scrollTimer, &QTimer::timeout, this, &AboutWindow::stepScroll);
  m_colourTimer = new QTimer(this);
  m_colourTimer->setInterval(700);
  connect(m_colourTimer, &QTimer::timeout, this, &AboutWindow::stepColours);
  m_sentenceTimer = new QTimer(this);
  // A 1 ms interval makes the sentence step about as often as the event loop allows, until the
  // timer stops itself.
  m_sentenceTimer->setInterval(1);
  connect(m_sentenceTimer, &QTimer::timeout, this, &AboutWindow::stepSentence);

  // The skin is applied last, after every child widget exists, so it reaches them all.
  vorp::ui::applyCurrentSkin(this, dir);
}

void AboutWindow::placeLabels() {
  for (int i = 0; i < CreditScroll::Labels; ++i)
    m_labels[i]->setGeometry(twips::rect(300, m_scroll.top(i), WidthTwips - 600, LabelHeight));
}

void AboutWindow::stepScroll() {
  m_scroll.tick();
  // Text is set only when it has changed, sparing needless updates on each 55 ms tick; the
  // geometry is reset on every tick because the tops move.
  for (int i = 0; i < CreditScroll::Labels; ++i)
    if (m_labels[i]->text() != m_scroll.text(i))
      m_labels[i]->setText(m_scroll.text(i));
  placeLabels();
}

void AboutWindow::stepColours() {
  m_colours.tick();
  // Only the first and third labels cycle colours; the second and fourth keep the colour set in
  // the constructor.
  m_labels[0]->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(m_colours.first().name()));
  m_labels[2]->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(m_colours.third().name()));
}

void AboutWindow::stepSentence() {
  // When tick() reports no change and finished() holds, the timer stops, and showEvent will not
  // restart it.
  if (m_sentence.tick())
    m_sentenceBox->setText(m_sentence.text());
  else if (m_sentence.finished())
    m_sentenceTimer->stop(); // nothing will change any more
}

// The sentence timer is left out because it stops on its own once the sentence is complete.
bool AboutWindow::animating() const { return m_scrollTimer->isActive() && m_colourTimer->isActive(); }

void AboutWindow::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  m_scrollTimer->start();
  m_colourTimer->start();
  if (!m_sentence.finished())
    m_sentenceTimer->start();
}

// The timers stop while the dialog is hidden so no step runs for an invisible window; showEvent
// starts them again.
void AboutWindow::hideEvent(QHideEvent *e) {
  m_scrollTimer->stop();
  m_colourTimer->stop();
  m_sentenceTimer->stop();
  QDialog::hideEvent(e);
}

void AboutWindow::paintEvent(QPaintEvent *) {
  // The background picture: a pale sky, soft discs and the program's name as a watermark.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, QColor(222, 236, 247));
  sky.setColorAt(0.6, QColor(190, 214, 234));
  sky.setColorAt(1, QColor(160, 194, 220));
  p.fillRect(r, sky);
  const struct {
    qreal x, y, radius;
    QColor colour;
  } discs[] = {{0.15, 0.25, 0.22, QColor(255, 255, 255, 120)},
               {0.85, 0.65, 0.30, QColor(255, 214, 120, 70)},
               {0.55, 0.10, 0.12, QColor(120, 180, 230, 60)},
               {0.30, 0.85, 0.18, QColor(255, 255, 255, 90)}};
  p.setPen(Qt::NoPen);
  for (const auto &d : discs) {
    // Centres are fractions of the window's width and height, and radii are fractions of its
    // width: at 600 px wide, the first disc has a radius of 132 px.
    const qreal rad = d.radius * r.width();
    QRadialGradient g(QPointF(d.x * r.width(), d.y * r.height()), rad);
    g.setColorAt(0, d.colour);
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.drawEllipse(QPointF(d.x * r.width(), d.y * r.height()), rad, rad);
  }
  QFont mark = font();
  mark.setBold(true);
  // The watermark text is a quarter of the window's height and drawn almost transparent.
  mark.setPixelSize(int(r.height() / 4));
  p.setFont(mark);
  p.setPen(QColor(30, 60, 110, 22));
  p.drawText(r, Qt::AlignCenter, QStringLiteral("VORP"));
  p.setPen(QPen(QColor(30, 60, 110), 2));
  p.setBrush(Qt::NoBrush);
  // The frame is inset by one pixel so the 2 px border falls inside the frameless window.
  p.drawRect(r.adjusted(1, 1, -1, -1));
}

} // namespace vorp::maintenance::ui
