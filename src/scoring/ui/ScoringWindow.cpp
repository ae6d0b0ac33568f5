#include "scoring/ui/ScoringWindow.h"
#include "base/Digits.h"
#include "base/Hooks.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Host.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "base/ui/Skinning.h"
#include "scoring/Texts.h"
#include "scoring/ui/Texts.h"
#include "subjects/Texts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace vorp::scoring::ui {
namespace {

// The captions were written for left-to-right labels: " :نام" puts the colon on the value's side
// only when the label lays its text out left to right.
QLabel *caption(const char *text, QWidget *box, QWidget *parent) {
  auto *l = new QLabel(t(text), parent);
  l->setLayoutDirection(Qt::LeftToRight);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setBuddy(box);
  return l;
}

QLineEdit *valueBox(const QString &name, QWidget *parent) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  // Read-only, but reached by Tab: a keyboard and screen-reader user reads the scores there.
  e->setFocusPolicy(Qt::StrongFocus);
  return e;
}

QPushButton *button(const char *text, const char *name, QWidget *parent) {
  auto *b = new QPushButton(t(text), parent);
  b->setObjectName(QLatin1String(name));
  b->setMinimumHeight(twips::toPx(480));
  return b;
}
} // namespace

ScoringWindow::ScoringWindow(vorp::ui::AppContext ctx, QWidget *returnTo)
    : QWidget(nullptr), m_ctx(std::move(ctx)), m_returnTo(returnTo), m_openSyndrome(hooks<Hooks>().openSyndrome),
      m_openDsm(hooks<Hooks>().openDsm) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FrmkLID"));
  setWindowTitle(t(texts::WindowTitle));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(twips::size(10515, 6150));
  move(twips::point(2340, 765));
  buildUi();
  clearSubject();
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

ScoringWindow::~ScoringWindow() = default;

void ScoringWindow::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(10);

  // Header: code, first name, surname, sex and age, read from right to left.
  m_header = new QFrame(this);
  m_header->setObjectName(QStringLiteral("headerPanel"));
  m_header->setFrameShape(QFrame::StyledPanel);
  auto *header = new QHBoxLayout(m_header);
  header->setSpacing(6);
  struct Field {
    const char *caption;
    const char *name;
    QLineEdit **box;
    int widthTwips;
  };
  const Field fields[] = {{texts::HeaderCode, "headerCode", &m_code, 800},
                          {texts::HeaderFirstName, "headerFirstName", &m_firstName, 1300},
                          {texts::HeaderLastName, "headerLastName", &m_lastName, 1600},
                          {texts::HeaderSex, "headerSex", &m_sex, 600},
                          {texts::HeaderAge, "headerAge", &m_age, 450}};
  for (const Field &f : fields) {
    *f.box = valueBox(QLatin1String(f.name), m_header);
    (*f.box)->setFixedWidth(twips::toPx(f.widthTwips));
    header->addWidget(caption(f.caption, *f.box, m_header));
    header->addWidget(*f.box);
    header->addSpacing(6);
  }
  header->addStretch(1);
  root->addWidget(m_header);

  // Scores: syndrome scales in the right-hand column, DSM-oriented scales and the two composites in
  // the left-hand one (column 0 of a right-to-left grid is the right-hand one).
  m_scores = new QFrame(this);
  m_scores->setObjectName(QStringLiteral("scoresPanel"));
  m_scores->setFrameShape(QFrame::StyledPanel);
  auto *grid = new QGridLayout(m_scores);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  // Boxes are made in the order of their places, so that the tab order reads the columns top down.
  std::array<const Scale *, ScaleCount> bySlot{};
  for (const Scale &s : Scales)
    bySlot[s.windowSlot] = &s;
  constexpr int Rows = ScaleCount / 2;
  for (const Scale *s : bySlot) {
    const QString code = QLatin1String(s->code);
    QLineEdit *box = valueBox(QStringLiteral("score_") + code, m_scores);
    box->setFixedWidth(twips::toPx(750));
    box->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(t(s->texts.boxCaption), m_scores);
    label->setBuddy(box);
    const int column = s->windowSlot < Rows ? 0 : 3;
    grid->addWidget(label, s->windowSlot % Rows, column);
    grid->addWidget(box, s->windowSlot % Rows, column + 1);
    m_scoreBoxes.insert(code, box);
  }
  // The two groups keep to their captions' width; the room left over goes between them.
  grid->setColumnMinimumWidth(2, twips::toPx(600));
  grid->setColumnStretch(2, 1);
  root->addWidget(m_scores);

  // What the answers call for saying beside the scores; shown only when it applies.
  auto notice = [this](const char *name) {
    auto *l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    return l;
  };
  m_tooManyUnanswered = notice("tooManyUnansweredLine");
  m_tooManyUnanswered->setText(t(texts::TooManyUnanswered));
  m_invalidItems = notice("invalidItemsLine");
  root->addWidget(m_tooManyUnanswered);
  root->addWidget(m_invalidItems);
  root->addStretch(1);

  auto *buttons = new QHBoxLayout;
  m_select = button(texts::BtnSelect, "selectButton", this);
  m_chart1 = button(texts::BtnChart1, "chart1Button", this);
  m_chart2 = button(texts::BtnChart2, "chart2Button", this);
  m_exit = button(texts::BtnExit, "exitButton", this);
  buttons->addWidget(m_select);
  buttons->addWidget(m_chart1);
  buttons->addWidget(m_chart2);
  buttons->addStretch(1);
  buttons->addWidget(m_exit);
  root->addLayout(buttons);

  connect(m_select, &QPushButton::clicked, this, &ScoringWindow::selectSubject);
  connect(m_chart1, &QPushButton::clicked, this, [this] { openChart(m_openSyndrome); });
  connect(m_chart2, &QPushButton::clicked, this, [this] { openChart(m_openDsm); });
  connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

void ScoringWindow::setChartOpeners(ChartOpener syndrome, ChartOpener dsm) {
  m_openSyndrome = std::move(syndrome);
  m_openDsm = std::move(dsm);
}

void ScoringWindow::selectSubject() {
  // Codes are stored in ASCII digits; a Persian keyboard types its own.
  const QString code =
      digits::toLatin(vorp::ui::promptText(this, t(texts::CodePromptTitle), t(texts::CodePromptLabel)));
  // Scoring stores the scores: a register held elsewhere or a lost connection may be waited out
  // and the whole run made again, reading the answers afresh.
  ScoringRun run;
  vorp::ui::retryWhileUnavailable(this, [&] {
    run = scoreSubject(m_ctx.dir, code);
    return run.status;
  });
  switch (run.outcome) {
  case RunOutcome::EmptyCode:
    // Nothing was asked for: the subject on show (if any) stays, with its own header.
    vorp::ui::timedNotice(this, t(subjects::texts::MustEnterCode));
    return;
  case RunOutcome::NotFound:
    // Whatever was on show belonged to another subject: none of it may stay or be passed on.
    clearSubject();
    vorp::ui::timedNotice(this, t(subjects::texts::NoSuchSubject));
    return;
  case RunOutcome::Failed:
    clearSubject();
    vorp::ui::error(this, t(texts::ErrorTitle), vorp::ui::failureText(run.status));
    return;
  case RunOutcome::Scored:
  case RunOutcome::NotStored:
    break;
  }
  if (!run.unansweredItems.isEmpty())
    vorp::ui::warning(this, t(texts::MessageTitle),
                      t(texts::UnansweredHeading) + QStringLiteral("\r\n\r\n") + unansweredList(run.unansweredItems));
  display(run);
  if (run.outcome == RunOutcome::NotStored)
    vorp::ui::error(this, t(texts::ErrorTitle),
                    t(texts::ScoresNotStored) + QStringLiteral("\r\n\r\n") + vorp::ui::failureText(run.status));
}

void ScoringWindow::display(const ScoringRun &run) {
  m_result = run.result;
  const ScoringResult &r = *m_result;
  m_code->setText(r.code);
  m_firstName->setText(r.firstName);
  m_lastName->setText(r.surname);
  m_sex->setText(r.gender);
  m_age->setText(r.age);
  for (auto it = m_scoreBoxes.cbegin(); it != m_scoreBoxes.cend(); ++it)
    it.value()->setText(QString::number(r.scores.byCode(it.key())));
  m_tooManyUnanswered->setVisible(r.tooManyUnanswered());
  m_invalidItems->setText(invalidItemsLine(r.invalidItems));
  m_invalidItems->setVisible(!r.invalidItems.isEmpty());
  m_header->setVisible(true);
  m_scores->setVisible(true);
  m_chart1->setEnabled(true);
  m_chart2->setEnabled(true);
}

void ScoringWindow::clearSubject() {
  m_result.reset();
  for (QLineEdit *e : {m_code, m_firstName, m_lastName, m_sex, m_age})
    e->clear();
  for (QLineEdit *e : std::as_const(m_scoreBoxes))
    e->clear();
  m_invalidItems->clear();
  m_tooManyUnanswered->setVisible(false);
  m_invalidItems->setVisible(false);
  m_header->setVisible(false);
  m_scores->setVisible(false);
  m_chart1->setEnabled(false);
  m_chart2->setEnabled(false);
}

void ScoringWindow::openChart(const ChartOpener &open) {
  // The profile keeps its own copy: a later selection here never changes a profile already open.
  if (m_result && open) {
    const ScoringResult subject = *m_result;
    open(m_ctx, subject, this);
  }
}

void ScoringWindow::closeEvent(QCloseEvent *e) {
  m_result.reset();
  if (m_returnTo)
    m_returnTo->show();
  QWidget::closeEvent(e);
}

void ScoringWindow::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

ScoringWindow *openScoringWindow(vorp::ui::Host &main) {
  auto *w = new ScoringWindow(main.context(), main.widget());
  w->show();
  main.widget()->hide();
  return w;
}

} // namespace vorp::scoring::ui
