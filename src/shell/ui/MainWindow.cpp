/*
 * The program's main window: a fixed-size window with a column of menu buttons and a stage holding
 * the clinic heading, version, links, banner and a hint line. Each menu command first checks the
 * session's access through refuse, usually hides every open panel through panelReset, then calls
 * the matching hook from Features; buttons for refused tasks are disabled beforehand by guard. The
 * context m_ctx (register folder, shared connections, access) is filled in the constructor before
 * the menu is built and is handed to the idle lock. Closing by any route goes through
 * exitSequence, and a single-shot timer runs a silent update check.
 */
#include "shell/ui/MainWindow.h"
#include "base/Addresses.h"
#include "base/Skins.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/Version.h"
#include "base/ui/Desktop.h"
#include "base/ui/Features.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "maintenance/UpdateCheck.h"
#include "shell/ui/IdleLock.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/Texts.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "store/SharedConnections.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace {

// Keeps the scheme and host of the site's home address and replaces only its path, so the software
// list and the help page follow whatever home address is set.
QUrl makerUrl(const char *path) {
  QUrl u(QString::fromLatin1(addresses::SiteHome));
  u.setPath(QString::fromLatin1(path));
  return u;
}

// The banner at the bottom: drawn by us, a link to the maker's sites.
class Banner : public QPushButton {
public:
  // The address is also the accessible name, so a screen reader reads it even though paintEvent
  // draws the face itself.
  explicit Banner(QWidget *parent) : QPushButton(parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("www.vorp-soft.ir"));
    setAccessibleName(QStringLiteral("www.vorp-soft.ir"));
  }

protected:
  // The base class never paints, so none of the skin's button look shows here: a rounded gradient
  // inset by one pixel, then the button's text in bold white after a fixed prefix.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().topRight());
    g.setColorAt(0, QColor(24, 78, 119));
    g.setColorAt(1, QColor(52, 160, 164));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 6, 6);
    p.setPen(Qt::white);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("VORP  ·  ") + text());
  }
};
} // namespace

// The order of the steps matters: readAccess needs the connections made just below, the idle lock
// copies m_ctx and so must come after the access is read, and buildUi needs both the clinic row
// and the access for its heading and its guards.
MainWindow::MainWindow(vorp::ui::AppContext ctx, QWidget *parent) : QWidget(parent), m_ctx(std::move(ctx)) {
  // The windows of the run share the register's connection, opened when first used; a main window
  // shown again on return from the exit window is handed the run's own.
  if (!m_ctx.connections)
    m_ctx.connections = std::make_shared<store::SharedConnections>(m_ctx.dir);
  // Once exitSequence lets the close through, the window deletes itself; nothing else should hold
  // it past that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Frm1"));
  setWindowTitle(t(texts::MainCaption));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(twips::size(10515, 8580));
  move(twips::point(2340, 765));
  // Read before buildUi, since the heading starts from this row's name.
  m_clinic = store::clinic::load(m_ctx.dir);
  if (!m_ctx.access)
    readAccess();
  // IdleLock keeps its own copy of the context: whether its lock window asks a password depends on
  // the access known at this moment.
  m_idleLock = new IdleLock(m_ctx, this);
  buildUi();
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);

  // A single shot: the check runs once, after the delay from the context, and only when an update
  // server was given.
  m_updateTimer = new QTimer(this);
  m_updateTimer->setSingleShot(true);
  m_updateTimer->setInterval(m_ctx.updateDelayMs);
  connect(m_updateTimer, &QTimer::timeout, this, &MainWindow::runSilentUpdateCheck);
  if (m_ctx.updateServer.isValid())
    m_updateTimer->start();
}

MainWindow::~MainWindow() = default;

// Asks the server, over the Subjects file's connection, what this session may do. The warning has
// no parent because the window is not shown yet.
void MainWindow::readAccess() {
  auto access = m_ctx.connections->run(QLatin1String(store::schema::file::Subjects),
                                       [](store::Connection &c) { return store::sessionAccess(c); });
  if (!access) {
    // The server's grants still hold; the menu just cannot tell beforehand what they refuse.
    vorp::ui::warning(nullptr, t(vorp::texts::WarningTitle),
                      t(texts::AccessUnknown).arg(vorp::ui::failureText(access)));
    // With access left unset, allowed answers true for every task, so every button stays enabled
    // and the server alone refuses.
    return;
  }
  m_ctx.access = std::make_shared<const store::SessionAccess>(*access);
}

// No known access means no refusal here; otherwise the store decides for the task.
bool MainWindow::allowed(store::Task task) const { return !m_ctx.access || store::mayDo(*m_ctx.access, task); }

// True after telling the user why the task is refused; access is set whenever allowed returns
// false, so the dereference below is only reached with an access to read.
bool MainWindow::refuse(store::Task task) {
  if (allowed(task))
    return false;
  vorp::ui::information(this, t(vorp::texts::NoticeTitle), store::refusedTaskText(*m_ctx.access, task));
  return true;
}

// A refused button is disabled and carries the reason as tooltip, accessible description and hint;
// the hint replaces any hint addMenuButton gave it, and the filter shows it on the hint line.
void MainWindow::guard(QPushButton *b, store::Task task) {
  if (allowed(task))
    return;
  const QString why = store::refusedTaskText(*m_ctx.access, task);
  b->setEnabled(false);
  b->setToolTip(why);
  b->setAccessibleDescription(why);
  b->setProperty("hint", why);
  b->installEventFilter(this);
}

void MainWindow::buildUi() {
  auto *root = new QHBoxLayout(this);
  root->setContentsMargins(8, 8, 8, 8);
  root->setSpacing(8);

  // Right-to-left: the first item of the row sits at the right edge.
  m_menu = new QFrame(this);
  m_menu->setObjectName(QStringLiteral("menuColumn"));
  m_menu->setFixedWidth(twips::toPx(2700));
  m_menu->setMouseTracking(true);
  m_menu->installEventFilter(this);
  auto *menuLayout = new QVBoxLayout(m_menu);
  menuLayout->setContentsMargins(0, 0, 0, 0);
  menuLayout->setSpacing(6);
  root->addWidget(m_menu);

  m_stage = new QWidget(this);
  m_stage->setObjectName(QStringLiteral("stage"));
  m_stage->setMouseTracking(true);
  m_stage->installEventFilter(this);
  root->addWidget(m_stage, 1);
  setMouseTracking(true);
  installEventFilter(this);

  QFont bold = font();
  bold.setBold(true);

  using store::Task;
  // The order of these calls is the order of the column from the top and gives the default names:
  // the first button is menu_1, because it already counts among m_menu's children when named, so
  // Settings is menu_7.
  m_subjectDetails = addMenuButton(texts::BtnSubjectDetails, texts::HintSubjectDetails, &MainWindow::onSubjectDetails);
  guard(m_subjectDetails, Task::Particulars);
  guard(addMenuButton(texts::BtnRunTest, texts::HintRunTest, &MainWindow::onRunTest), Task::Answers);
  guard(addMenuButton(texts::BtnScoring, texts::HintScoring, &MainWindow::onScoring), Task::Scores);
  guard(addMenuButton(texts::BtnShowCode, texts::HintShowCode, &MainWindow::onShowCode), Task::Particulars);
  guard(addMenuButton(texts::BtnAnswerSheet, nullptr, &MainWindow::onAnswerSheet), Task::Answers);
  guard(addMenuButton(texts::BtnSubjectFile, nullptr, &MainWindow::onSubjectFile), Task::Reports);
  addMenuButton(texts::BtnSettings, texts::HintSettings, &MainWindow::onSettings);
  // The administrator's and the researcher's commands, named so that they keep their names
  // whatever is added above them.
  const std::pair<QPushButton *, Task> added[] = {
      {addMenuButton(texts::BtnStaff, nullptr, &MainWindow::onStaff), Task::Staff},
      {addMenuButton(texts::BtnAuditTrail, nullptr, &MainWindow::onAuditTrail), Task::AuditTrail},
      {addMenuButton(texts::BtnDeidentifiedExport, nullptr, &MainWindow::onDeidentifiedExport),
       Task::DeidentifiedExport}};
  // Same order as added; both arrays have three entries, which the loop bound assumes.
  const char *names[] = {"menuStaff", "menuAuditTrail", "menuDeidentifiedExport"};
  for (int i = 0; i < 3; ++i) {
    added[i].first->setObjectName(QLatin1String(names[i]));
    guard(added[i].first, added[i].second);
  }
  addMenuButton(texts::BtnAbout, nullptr, &MainWindow::onAbout);
  addMenuButton(texts::BtnUpdate, nullptr, &MainWindow::onUpdate);
  addMenuButton(texts::BtnExit, nullptr, &MainWindow::onExit);
  menuLayout->addStretch(1);

  // Stage: heading, version, panels, links.
  auto *stageLayout = new QVBoxLayout(m_stage);
  stageLayout->setContentsMargins(0, 0, 0, 0);
  m_heading = new QLabel(m_clinic.name, m_stage);
  m_heading->setObjectName(QStringLiteral("clinicHeading"));
  m_heading->setAlignment(Qt::AlignCenter);
  QFont headingFont = bold;
  // 1.6 times the window's point size, e.g. 9 pt becomes 14.4 pt.
  headingFont.setPointSizeF(font().pointSizeF() * 1.6);
  m_heading->setFont(headingFont);
  m_heading->setMinimumHeight(twips::toPx(600));
  m_heading->setWordWrap(true);
  stageLayout->addWidget(m_heading);

  // Left-to-right inside the right-to-left window, so the version's digits and dots read in their
  // own order.
  m_version = new QLabel(version::caption(), m_stage);
  m_version->setObjectName(QStringLiteral("versionLabel"));
  m_version->setLayoutDirection(Qt::LeftToRight);
  m_version->setAlignment(Qt::AlignCenter);
  stageLayout->addWidget(m_version);

  m_demoNorms = new QLabel(t(texts::DemoNormsBanner), m_stage);
  m_demoNorms->setObjectName(QStringLiteral("demoNormsNotice"));
  m_demoNorms->setAlignment(Qt::AlignCenter);
  vorp::ui::markAlert(m_demoNorms);
  // A mark that cannot be read counts as demonstration, as in the profile windows: the warning
  // may show once too often, never once too few.
  m_demoNorms->setVisible(store::normsAreDemonstration(m_ctx.dir).valueOr(true));
  stageLayout->addWidget(m_demoNorms);
  stageLayout->addStretch(1);

  // Links to the maker.
  auto *invite = new QLabel(t(texts::JoinChannelInvite), m_stage);
  invite->setAlignment(Qt::AlignCenter);
  invite->setWordWrap(true);
  stageLayout->addWidget(invite);
  auto *links = new QHBoxLayout();
  auto *channel = new QPushButton(t(texts::BtnJoinChannel), m_stage);
  channel->setObjectName(QStringLiteral("joinChannel"));
  connect(channel, &QPushButton::clicked, this,
          [] { vorp::ui::openUrl(QUrl(QString::fromLatin1(addresses::NewsChannel))); });
  auto *list = new QPushButton(t(texts::BtnSoftwareList), m_stage);
  list->setObjectName(QStringLiteral("softwareList"));
  connect(list, &QPushButton::clicked, this, [] { vorp::ui::openUrl(makerUrl(addresses::SoftwareListPath)); });
  auto *help = new QPushButton(t(texts::BtnHelp), m_stage);
  help->setObjectName(QStringLiteral("helpLink"));
  help->setToolTip(t(texts::HelpTooltip));
  connect(help, &QPushButton::clicked, this, [] { vorp::ui::openUrl(makerUrl(addresses::HelpPagePath)); });
  links->addWidget(channel);
  links->addWidget(list);
  links->addWidget(help);
  stageLayout->addLayout(links);

  auto *banner = new Banner(m_stage);
  banner->setObjectName(QStringLiteral("banner"));
  banner->setToolTip(t(texts::BannerTooltip));
  banner->setMinimumHeight(twips::toPx(600));
  // One click opens both addresses, one after the other.
  connect(banner, &QPushButton::clicked, this, [] {
    vorp::ui::openUrl(QUrl(QString::fromLatin1(addresses::SiteHome)));
    vorp::ui::openUrl(QUrl(QString::fromLatin1(addresses::ShopHome)));
  });
  stageLayout->addWidget(banner);

  // Hidden until eventFilter finds a hint on the widget under the mouse.
  m_hint = new QLabel(m_stage);
  m_hint->setObjectName(QStringLiteral("hintLine"));
  m_hint->setWordWrap(true);
  m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_hint->setMinimumHeight(twips::toPx(500));
  m_hint->hide();
  stageLayout->addWidget(m_hint);

  // Submenu of "مشخصات آزمودنی": floats beside the menu column.
  m_submenu = new QFrame(this);
  m_submenu->setObjectName(QStringLiteral("subjectSubmenu"));
  m_submenu->setFrameShape(QFrame::StyledPanel);
  m_submenu->setAutoFillBackground(true);
  auto *sub = new QVBoxLayout(m_submenu);
  auto *reg = new QPushButton(t(texts::BtnRegisterNew), m_submenu);
  reg->setObjectName(QStringLiteral("registerNew"));
  auto *edit = new QPushButton(t(texts::BtnEditSubjects), m_submenu);
  edit->setObjectName(QStringLiteral("editSubjects"));
  // The competence record belongs with the child's particulars, where a clinician looks for them.
  auto *competence = new QPushButton(t(texts::BtnCompetence), m_submenu);
  competence->setObjectName(QStringLiteral("competence"));
  // A child's administrations over time, also with the child's particulars.
  auto *history = new QPushButton(t(texts::BtnHistory), m_submenu);
  history->setObjectName(QStringLiteral("history"));
  sub->addWidget(reg);
  sub->addWidget(edit);
  sub->addWidget(competence);
  sub->addWidget(history);
  connect(reg, &QPushButton::clicked, this, [this] {
    if (hooks<vorp::ui::Features>().startRegistration)
      hooks<vorp::ui::Features>().startRegistration(*this);
  });
  connect(edit, &QPushButton::clicked, this, [this] {
    m_submenu->hide();
    if (hooks<vorp::ui::Features>().editSubjects)
      hooks<vorp::ui::Features>().editSubjects(*this);
  });
  connect(competence, &QPushButton::clicked, this, [this] {
    m_submenu->hide();
    if (hooks<vorp::ui::Features>().competence)
      hooks<vorp::ui::Features>().competence(*this);
  });
  connect(history, &QPushButton::clicked, this, [this] {
    m_submenu->hide();
    if (hooks<vorp::ui::Features>().history)
      hooks<vorp::ui::Features>().history(*this);
  });
  m_submenu->hide();

  // The update notice.
  m_updateNotice = new QFrame(this);
  m_updateNotice->setObjectName(QStringLiteral("updateNotice"));
  m_updateNotice->setFrameShape(QFrame::Box);
  m_updateNotice->setAutoFillBackground(true);
  m_updateNotice->setGeometry(twips::rect(1200, 2400, 5600, 2800));
  auto *un = new QVBoxLayout(m_updateNotice);
  auto *uh = new QLabel(t(texts::UpdateHeading), m_updateNotice);
  uh->setFont(bold);
  uh->setAlignment(Qt::AlignCenter);
  auto *ut = new QLabel(t(texts::UpdateText), m_updateNotice);
  ut->setWordWrap(true);
  auto *uw = new QLabel(t(texts::UpdateWarning), m_updateNotice);
  uw->setWordWrap(true);
  vorp::ui::markAlert(uw);
  auto *uc = new QPushButton(t(texts::UpdateClose), m_updateNotice);
  uc->setObjectName(QStringLiteral("updateNoticeClose"));
  connect(uc, &QPushButton::clicked, m_updateNotice, &QWidget::hide);
  un->addWidget(uh);
  un->addWidget(ut);
  un->addWidget(uw);
  un->addWidget(uc, 0, Qt::AlignCenter);
  m_updateNotice->hide();
}

// Made on first use from the hook and kept; while no hook is set, every call returns null.
QWidget *MainWindow::registrationPanel() {
  if (!m_registrationPanel && hooks<vorp::ui::Features>().registrationPanel) {
    m_registrationPanel = hooks<vorp::ui::Features>().registrationPanel(*this);
    addPanel(m_registrationPanel);
  }
  return m_registrationPanel;
}

// Made on first use and kept, like the registration panel.
QWidget *MainWindow::settingsPanel() {
  // The settings live in the shell beside this window: no hook is needed to reach them.
  if (!m_settingsPanel) {
    m_settingsPanel = new SettingsPanel(*this);
    addPanel(m_settingsPanel);
  }
  return m_settingsPanel;
}

// A hint is kept as a property and read back by eventFilter, so a button without one never changes
// the hint line.
QPushButton *MainWindow::addMenuButton(const char *caption, const char *hint, void (MainWindow::*slot)()) {
  auto *b = new QPushButton(t(caption), m_menu);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  b->setMinimumHeight(twips::toPx(480));
  b->setObjectName(QStringLiteral("menu_") + QString::number(m_menu->findChildren<QPushButton *>().size()));
  if (hint) {
    b->setProperty("hint", t(hint));
    b->installEventFilter(this);
  }
  connect(b, &QPushButton::clicked, this, slot);
  m_menu->layout()->addWidget(b);
  return b;
}

// Entering or moving over a widget with a hint shows that hint; the bare window, menu column or
// stage clears it, and any other widget leaves the current line as it is. The event always goes
// on.
bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    const QVariant hint = watched->property("hint");
    if (hint.isValid()) {
      m_hint->setText(hint.toString());
      m_hint->show();
    } else if (watched == this || watched == m_menu || watched == m_stage) {
      m_hint->clear();
      m_hint->hide();
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A null panel is ignored; every other panel becomes a hidden child of the window and is listed
// for panelReset.
void MainWindow::addPanel(QWidget *panel) {
  if (!panel)
    return;
  if (panel->parentWidget() != this)
    panel->setParent(this);
  panel->setAutoFillBackground(true);
  panel->hide();
  m_panels.append(panel);
}

// Hides every listed panel that still exists and the submenu, enables the subject-details button,
// then lets the hook clear whatever else its subsystem shows.
void MainWindow::panelReset() {
  for (const auto &p : std::as_const(m_panels))
    if (p)
      p->hide();
  m_submenu->hide();
  m_subjectDetails->setEnabled(true);
  if (hooks<vorp::ui::Features>().onPanelReset)
    hooks<vorp::ui::Features>().onPanelReset(*this);
}

// The name is also the heading's text; address and logo are only stored for those who read them
// later.
void MainWindow::setClinicName(const QString &name) {
  m_clinic.name = name;
  m_heading->setText(name);
}
void MainWindow::setClinicAddress(const QString &address) { m_clinic.address = address; }
void MainWindow::setClinicLogo(const QImage &logo) { m_clinic.logo = logo; }
QString MainWindow::heading() const { return m_heading->text(); }

// clamp keeps the number within the known skins before applying it.
void MainWindow::applySkinNumber(int n) { vorp::ui::applySkin(this, m_ctx.dir, skins::clamp(n)); }

// Opens a fresh connection to the file holding this table; a failure to open or to read counts as
// no rows, so the command calling it simply does nothing.
bool MainWindow::tableHasRows(const char *table) const {
  auto conn = store::Connection::open(m_ctx.dir, store::schema::fileOf(QLatin1String(table)));
  if (!conn)
    return false;
  return store::hasRows(*conn.value(), table).valueOr(false);
}

// The submenu goes to the left of the button, top edges level: a button at x 600 with a submenu
// 200 wide puts it at x 396.
void MainWindow::onSubjectDetails() {
  if (refuse(store::Task::Particulars))
    return;
  panelReset();
  const QPoint at = m_subjectDetails->mapTo(this, QPoint(0, 0));
  m_submenu->adjustSize();
  m_submenu->move(at.x() - m_submenu->width() - 4, at.y());
  m_submenu->show();
  m_submenu->raise();
  // A keyboard user lands in the submenu: its commands come after the whole menu in the tab order.
  if (auto *first = m_submenu->findChild<QPushButton *>(QStringLiteral("registerNew")))
    first->setFocus(Qt::OtherFocusReason);
}

// No panelReset here, unlike the scoring command: panels stay as they are when the test starts.
void MainWindow::onRunTest() {
  if (refuse(store::Task::Answers))
    return;
  if (!tableHasRows(store::schema::table::Subject))
    return;
  if (hooks<vorp::ui::Features>().runTest)
    hooks<vorp::ui::Features>().runTest(*this);
}

void MainWindow::onScoring() {
  if (refuse(store::Task::Scores))
    return;
  if (!tableHasRows(store::schema::table::Subject))
    return;
  panelReset();
  if (hooks<vorp::ui::Features>().scoring)
    hooks<vorp::ui::Features>().scoring(*this);
}

void MainWindow::onShowCode() {
  if (refuse(store::Task::Particulars))
    return;
  if (!tableHasRows(store::schema::table::Answer))
    return;
  panelReset();
  if (hooks<vorp::ui::Features>().showCode)
    hooks<vorp::ui::Features>().showCode(*this);
}

void MainWindow::onAnswerSheet() {
  if (refuse(store::Task::Answers))
    return;
  if (hooks<vorp::ui::Features>().answerSheet)
    hooks<vorp::ui::Features>().answerSheet(*this);
}

void MainWindow::onSubjectFile() {
  if (refuse(store::Task::Reports))
    return;
  panelReset();
  if (hooks<vorp::ui::Features>().subjectFile)
    hooks<vorp::ui::Features>().subjectFile(*this);
}

void MainWindow::onSettings() {
  panelReset();
  if (auto *panel = qobject_cast<SettingsPanel *>(settingsPanel()))
    panel->open();
}

void MainWindow::onAbout() {
  panelReset();
  if (hooks<vorp::ui::Features>().about)
    hooks<vorp::ui::Features>().about(*this);
}

void MainWindow::onUpdate() {
  if (hooks<vorp::ui::Features>().update)
    hooks<vorp::ui::Features>().update(*this);
}

void MainWindow::onExit() { exitSequence(); }

// False when refused (the user was already told) or when no hook is set; the panels are reset even
// in the second case.
bool MainWindow::openFor(store::Task task, const std::function<void(vorp::ui::Host &)> &hook) {
  if (refuse(task))
    return false;
  panelReset();
  if (!hook)
    return false;
  hook(*this);
  return true;
}

void MainWindow::onStaff() { openFor(store::Task::Staff, hooks<vorp::ui::Features>().staff); }

void MainWindow::onAuditTrail() { openFor(store::Task::AuditTrail, hooks<vorp::ui::Features>().auditTrail); }

// allowed tells the two false cases apart: only a permitted task without a hook gets the
// missing-feature notice, so a refusal is never reported twice.
void MainWindow::onDeidentifiedExport() {
  if (!openFor(store::Task::DeidentifiedExport, hooks<vorp::ui::Features>().deidentifiedExport) &&
      allowed(store::Task::DeidentifiedExport))
    vorp::ui::information(this, t(vorp::texts::NoticeTitle), t(texts::DeidentifiedExportMissing));
}

// m_exiting stops a second entry (Esc, the exit button and the close box all come here) and lets
// closeEvent accept the final close. The window hides first, then hands over to the exit window or
// quits when none is set.
void MainWindow::exitSequence() {
  if (m_exiting)
    return;
  m_exiting = true;
  panelReset();
  hide();
  if (hooks<vorp::ui::Features>().exitWindow) {
    hooks<vorp::ui::Features>().exitWindow(*this);
  } else {
    QApplication::quit();
  }
  close();
}

// The close is refused and exitSequence runs from the event loop once this event has returned, and
// its own close is then accepted.
void MainWindow::closeEvent(QCloseEvent *e) {
  if (!m_exiting) {
    // The close box takes the same way out as the exit button; the exit sequence closes us.
    e->ignore();
    QTimer::singleShot(0, this, &MainWindow::exitSequence);
    return;
  }
  e->accept();
}

void MainWindow::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    exitSequence();
    return;
  }
  QWidget::keyPressEvent(e);
}

// The check object and its connection are made once and reused; each timeout only starts it again.
void MainWindow::runSilentUpdateCheck() {
  if (!m_updateCheck) {
    m_updateCheck = new maintenance::UpdateCheck(m_ctx.updateServer, this);
    connect(m_updateCheck, &maintenance::UpdateCheck::finished, this,
            [this](bool fetched, bool newer, const QString &) {
              // Silent by design: nothing is ever reported, only a newer version is announced.
              if (fetched && newer) {
                m_updateNotice->show();
                m_updateNotice->raise();
              }
            });
  }
  m_updateCheck->start();
}

} // namespace vorp::shell::ui
