#include "profiles/ui/ProfileWindow.h"
#include "base/Hooks.h"
#include "base/Twips.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "profiles/ProfileChart.h"
#include "profiles/ReportSource.h"
#include "profiles/SubjectProfiles.h"
#include "profiles/Texts.h"
#include "profiles/ui/ProfileAccessible.h"
#include "store/Audit.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/SharedConnections.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

namespace vorp::profiles::ui {
namespace {

ProfileWindow::Hooks &outputs() { return hooks<ProfileWindow::Hooks>(); }

void run(const ProfileWindow::OutputRunner &runner, QWidget *owner, const vorp::ui::AppContext &ctx,
         const ProfileOutput &out) {
  if (runner)
    runner(owner, ctx, out);
}

QString fromBox(const QString &boxText) {
  // The stored interpretation keeps the line breaks the reports and older records use.
  QString t = boxText;
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

QString toBox(const QString &stored) {
  QString t = stored;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// A window opened outside a run of the program (a test, a picture) is handed no shared connection:
// it keeps its own for its life.
vorp::ui::AppContext withConnections(const vorp::ui::AppContext &ctx) {
  vorp::ui::AppContext c = ctx;
  if (!c.connections)
    c.connections = std::make_shared<store::SharedConnections>(c.dir);
  return c;
}

QPushButton *command(QWidget *parent, const char *caption, const char *name) {
  auto *b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  b->setAccessibleName(b->text());
  b->setAutoDefault(false);
  return b;
}

} // namespace

ProfileWindow::ProfileWindow(const vorp::ui::AppContext &ctx, ProfileKind kind, const scoring::ScoringResult &subject,
                             NormTable norms, bool twelveOrOver, bool demonstrationNorms, QWidget *parent,
                             std::optional<Earlier> earlier)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_ctx(withConnections(ctx)), m_subject(subject), m_norms(std::move(norms)), m_twelveOrOver(twelveOrOver),
      m_demonstration(demonstrationNorms), m_earlier(std::move(earlier)) {
  m_profile.kind = kind;
  setObjectName(kind == ProfileKind::Syndrome ? QStringLiteral("syndromeProfile") : QStringLiteral("dsmProfile"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(m_earlier ? QString::fromUtf8(texts::EarlierProfileTitle).arg(profileTitle(kind), m_earlier->label)
                           : profileTitle(kind));
  const ChartGeometry &g = chartGeometry(kind);
  setFixedSize(twips::size(g.window.width(), g.window.height()));
  move(twips::point(300, 60));
  buildCommands();
  buildAccessible();
  buildPanel();
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &QWidget::close);
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
  refresh();
}

ProfileWindow::~ProfileWindow() { endBusy(); }

void ProfileWindow::endBusy() {
  if (m_busy)
    QApplication::restoreOverrideCursor();
  m_busy = false;
}

const char *ProfileWindow::interpretationField() const {
  return m_profile.kind == ProfileKind::Syndrome ? store::schema::field::SyndromeInterpretation
                                                 : store::schema::field::DsmInterpretation;
}

void ProfileWindow::buildCommands() {
  const ChartGeometry &g = chartGeometry(m_profile.kind);
  QList<QPushButton *> row; // left to right
  if (m_profile.kind == ProfileKind::Syndrome) {
    m_dataReportPrint = command(this, texts::BtnPrint, "dataReportPrintButton");
    row << m_dataReportPrint;
  }
  m_exit = command(this, texts::BtnExit, "exitButton");
  m_designerPrint = command(this, texts::BtnPrint, "designerPrintButton");
  m_viewInterpretation = command(this, texts::BtnViewInterpretation, "viewInterpretationButton");
  m_wordExport = command(this, texts::BtnWordExport, "wordExportButton");
  row << m_exit << m_designerPrint << m_viewInterpretation << m_wordExport;
  const int width = 1650, gap = 150;
  const int total = static_cast<int>(row.size()) * width + static_cast<int>(row.size() - 1) * gap;
  int x = (g.window.width() - total) / 2;
  for (QPushButton *b : row) {
    b->setGeometry(twips::rect(x, g.commandsTop, width, g.commandsHeight));
    x += width + gap;
  }
  // Both print commands read "پرینت"; a screen reader and a tooltip say which report each prints.
  if (m_dataReportPrint) {
    m_dataReportPrint->setAccessibleName(QString::fromUtf8(texts::PrintDataReportName));
    m_dataReportPrint->setToolTip(QString::fromUtf8(texts::PrintDataReportName));
  }
  m_designerPrint->setAccessibleName(QString::fromUtf8(texts::PrintTemplateReportName));
  m_designerPrint->setToolTip(QString::fromUtf8(texts::PrintTemplateReportName));
  if (m_dataReportPrint) {
    connect(m_dataReportPrint, &QPushButton::clicked, this, [this] { startOutput(Output::DataReport); });
  }
  connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
  connect(m_designerPrint, &QPushButton::clicked, this, [this] { startOutput(Output::TemplateReport); });
  connect(m_viewInterpretation, &QPushButton::clicked, this, &ProfileWindow::showPanel);
  connect(m_wordExport, &QPushButton::clicked, this, [this] { startOutput(Output::Word); });
}

void ProfileWindow::buildAccessible() {
  installProfileAccessibility();
  const ChartGeometry &g = chartGeometry(m_profile.kind);
  const int left = g.columnEdges().first();
  m_table = new ProfileTable(this);
  m_table->setAccessibleName(QString::fromUtf8(texts::TableName));
  m_table->setGeometry(twips::rect(left, g.tableTop, g.window.width() - 60 - left, TableRows * g.rowHeight));
  m_notice = new ProfileNotice(this);
  m_notice->setAccessibleName(QString::fromUtf8(texts::DemoNormsBanner));
  const QRect notice = demonstrationNoticeBox(m_profile.kind).toRect();
  m_notice->setGeometry(twips::rect(notice.left(), notice.top(), notice.width(), notice.height()));
  m_notice->hide();
}

void ProfileWindow::buildPanel() {
  m_panel = new QFrame(this);
  m_panel->setObjectName(QStringLiteral("interpretationPanel"));
  m_panel->setFrameShape(QFrame::StyledPanel);
  m_panel->setAutoFillBackground(true);
  if (m_profile.kind == ProfileKind::Syndrome)
    m_panel->setGeometry(twips::rect(2295, 900, 9150, 6900));
  else
    m_panel->setGeometry(twips::rect(1170, 990, 9150, 6900));
  auto *layout = new QVBoxLayout(m_panel);
  m_box = new QPlainTextEdit(m_panel);
  m_box->setObjectName(QStringLiteral("interpretationBox"));
  m_box->setAccessibleName(QString::fromUtf8(texts::BtnViewInterpretation));
  m_box->setLayoutDirection(Qt::RightToLeft);
  QTextOption rtl = m_box->document()->defaultTextOption();
  rtl.setTextDirection(Qt::RightToLeft);
  rtl.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  m_box->document()->setDefaultTextOption(rtl);
  m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(m_box);
  auto *buttons = new QHBoxLayout;
  auto *fresh = command(m_panel, texts::BtnNewInterpretation, "newInterpretationButton");
  auto *saved = command(m_panel, texts::BtnSavedInterpretation, "savedInterpretationButton");
  auto *save = command(m_panel, texts::BtnSaveInterpretation, "saveInterpretationButton");
  auto *close = command(m_panel, texts::BtnClose, "closeInterpretationButton");
  for (QPushButton *b : {fresh, saved, save, close})
    buttons->addWidget(b);
  if (m_earlier) {
    // The child's rows hold the latest administration's interpretation: an earlier one's is shown
    // as it was kept and is not saved from here.
    save->setEnabled(false);
    save->setToolTip(QString::fromUtf8(texts::EarlierReadOnly));
    save->setAccessibleDescription(save->toolTip());
  }
  layout->addLayout(buttons);
  connect(fresh, &QPushButton::clicked, this, &ProfileWindow::newInterpretation);
  connect(saved, &QPushButton::clicked, this, &ProfileWindow::savedInterpretation);
  connect(save, &QPushButton::clicked, this, &ProfileWindow::saveInterpretation);
  connect(close, &QPushButton::clicked, m_panel, &QWidget::hide);
  m_panel->hide();
}

void ProfileWindow::showPanel() {
  m_panel->show();
  m_panel->raise();
  m_box->setFocus();
}

void ProfileWindow::refresh() {
  if (m_earlier)
    m_stored = m_earlier->interpretation;
  // The stored interpretation may have changed in another window since the last activation. Read
  // on the program's open connection: a return to the window is no new login to a server.
  const Result<std::optional<store::Row>> row =
      m_earlier ? Result<std::optional<store::Row>>(std::nullopt)
                : m_ctx.connections->run(store::schema::file::Subjects, [&](store::Connection &c) {
                    return store::firstByCode(c, store::schema::table::Subject, m_subject.code);
                  });
  if (row && row->has_value()) {
    m_stored = (*row)->value(QLatin1String(interpretationField()));
  } else if (!row && !m_readErrorShown) {
    // Said once: a message here takes the activation away and would come back at every return.
    m_readErrorShown = true;
    const QString err = row.error();
    QTimer::singleShot(0, this, [this, err] {
      vorp::ui::error(this, QString::fromUtf8(texts::ErrorTitle), QString::fromUtf8(texts::ErrSubjectRead).arg(err));
    });
  }
  m_profile = buildProfile(m_profile.kind, m_subject.scores, m_norms, m_twelveOrOver);
  m_profile.demonstrationNorms = m_demonstration;
  m_profile.answerNotices = scoring::answerNotices(m_subject);
  m_table->setProfile(m_profile);
  m_notice->setVisible(m_demonstration);
  m_subjectLine = profiles::subjectLine(m_subject);
  update();
}

bool ProfileWindow::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate && !m_outputPending)
    refresh();
  return QWidget::event(e);
}

void ProfileWindow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintProfileInto(p, m_profile, QRectF(rect()), m_onWhite);
}

void ProfileWindow::newInterpretation() { m_box->setPlainText(toBox(interpretationText(m_profile))); }

void ProfileWindow::savedInterpretation() { m_box->setPlainText(toBox(m_stored)); }

void ProfileWindow::saveInterpretation() {
  if (m_earlier)
    return;
  const QString title = QString::fromUtf8(texts::ErrorTitle);
  auto fail = [&](const Status &why) {
    vorp::ui::error(this, title, QString::fromUtf8(texts::ErrSaveInterpretation).arg(vorp::ui::failureText(why)));
  };
  const QString field = QLatin1String(interpretationField());
  QString text = fromBox(m_box->toPlainText());
  // An interpretation another workstation saved since this window read it is not overwritten
  // unasked; the text in the box stays whatever happens, so nothing typed is lost.
  const auto saved = vorp::ui::saveUnlessChangedElsewhere(
      this, {{field, m_stored}}, {{field, text}},
      [&](const store::Row &asRead, const store::Row &values) {
        return m_ctx.connections->run(store::schema::file::Subjects, [&](store::Connection &c) {
          return store::updateFirstByCodeIfUnchanged(c, store::schema::table::Subject, m_subject.code, asRead, values);
        });
      },
      [&](const store::Row &theirs) { return QStringList{theirs.value(field)}; },
      [&](const store::Row &theirs) { m_box->setPlainText(toBox(theirs.value(field))); },
      QString::fromUtf8(texts::ErrSubjectGone).arg(vorp::texts::ltr(m_subject.code)));
  if (!saved)
    return fail(saved.status());
  if (saved->has_value())
    m_stored = (*saved)->value(field);
}

void ProfileWindow::startOutput(Output output) {
  if (m_outputPending)
    return;
  m_outputPending = true;
  prepareForPicture();
  QTimer::singleShot(OutputDelayMs, this, [this, output] { finishOutput(output); });
}

void ProfileWindow::prepareForPicture() {
  for (QPushButton *b : {m_dataReportPrint, m_exit, m_designerPrint, m_viewInterpretation, m_wordExport})
    if (b)
      b->hide();
  m_panel->hide();
  m_onWhite = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_busy = true;
  update();
}

void ProfileWindow::restoreAfterPicture() {
  for (QPushButton *b : {m_exit, m_designerPrint, m_viewInterpretation, m_wordExport})
    b->show();
  // The printed profile is offered once per opening of the window.
  if (m_dataReportPrint)
    m_dataReportPrint->hide();
  m_onWhite = false;
  endBusy();
  m_outputPending = false;
  update();
}

void ProfileWindow::finishOutput(Output output) {
  // The picture is the window content at its on-screen pixel size, rendered off-screen so that
  // nothing covering the window can get into it.
  QImage picture(size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  render(&picture);
  m_lastPicture = picture;
  m_lastOutput = makeOutput(picture);
  const profiles::ProfileOutput out = m_lastOutput;
  switch (output) {
  case Output::Word:
    // The window is back before the document is made; the closing message waits over it.
    restoreAfterPicture();
    run(outputs().word, this, m_ctx, out);
    break;
  case Output::DataReport: {
    // The printed profile is previewed over the prepared window, which comes back once the preview
    // is closed; the preview waits for the user, so the busy pointer ends first.
    endBusy();
    const QPointer<ProfileWindow> self(this);
    run(outputs().dataReport, this, m_ctx, out);
    if (self)
      restoreAfterPicture();
    break;
  }
  case Output::TemplateReport:
    // The window comes back, hands over and closes: the template report takes over.
    restoreAfterPicture();
    run(outputs().templateReport, this, m_ctx, out);
    close();
    break;
  }
}

profiles::ProfileOutput ProfileWindow::makeOutput(const QImage &picture) {
  profiles::ProfileOutput o = profiles::profileOutput(m_profile, m_subject, m_stored);
  o.picture = picture;
  if (m_earlier) {
    o.competence = m_earlier->competence;
    return o;
  }
  // The reports carry the competence answers too; one that cannot be read is said, not left out quietly.
  auto parts = m_ctx.connections->run(store::schema::file::Subjects,
                                      [&](store::Connection &c) { return competenceParts(c, m_subject.code); });
  if (parts)
    o.competence = *parts;
  else
    vorp::ui::error(this, QString::fromUtf8(texts::ErrorTitle),
                    QString::fromUtf8(texts::ErrCompetenceRead).arg(parts.error()));
  return o;
}

ProfileWindow *openProfile(ProfileKind kind, const vorp::ui::AppContext &ctx, const scoring::ScoringResult &subject,
                           QWidget *parent, std::optional<ProfileWindow::Earlier> earlier) {
  const QString title = QString::fromUtf8(texts::ErrorTitle);
  switch (problemOf(subject)) {
  case ProfileProblem::Sex:
    vorp::ui::error(parent, title, QString::fromUtf8(texts::ErrSex).arg(subject.gender));
    return nullptr;
  case ProfileProblem::Age:
    vorp::ui::error(parent, title, QString::fromUtf8(texts::ErrAge).arg(subject.age));
    return nullptr;
  case ProfileProblem::None:
    break;
  }
  const vorp::ui::AppContext shared = withConnections(ctx);
  // Nobody sees a child's profile without its entry in the audit trail.
  if (auto s = shared.connections->run(
          store::schema::file::Subjects,
          [&](store::Connection &c) { return recordViewNow(c, store::AuditedAction::ViewProfile, subject.code); });
      !s) {
    vorp::ui::error(parent, title, vorp::ui::failureText(s));
    return nullptr;
  }
  auto norms = shared.connections->run(store::schema::file::Norms,
                                       [&](store::Connection &c) { return loadNormsFor(c, subject); });
  if (!norms) {
    vorp::ui::error(parent, title, QString::fromUtf8(texts::ErrNorms).arg(norms.error()));
    return nullptr;
  }
  // When the file cannot say what it holds, the warning stays: better a needless warning than
  // demonstration norms taken for clinical ones.
  const bool demonstration =
      shared.connections
          ->run(store::schema::file::Norms, [](store::Connection &c) { return store::normsAreDemonstration(c); })
          .valueOr(true);
  auto *w = new ProfileWindow(shared, kind, subject, std::move(norms.value().table), norms->twelveOrOver, demonstration,
                              parent, std::move(earlier));
  w->show();
  return w;
}

} // namespace vorp::profiles::ui
