/*
 * Lays out the settings panel and the shared helpers its sub-panels use: placePanel converts a
 * twips rectangle to pixels and pushes it clear of the menu column and clinic heading, and LogoBox
 * paints the logo kept in the main window's clinic header. SettingsPanel builds the button column,
 * the logo side with the print flag and idle-lock minutes, and the four sub-panels, which it hands
 * to the main window. Every sub-panel command first runs reopen, so the main window's panel reset
 * happens before the settings panel and then the sub-panel are shown on top. Each setting is
 * written to storage before the main window is told; when a write fails, the widget is put back to
 * the stored value.
 */
#include "shell/ui/SettingsPanel.h"
#include "base/Twips.h"
#include "base/ui/DataFolderLine.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "shell/Logo.h"
#include "shell/Settings.h"
#include "shell/ui/ClinicDetailsPanel.h"
#include "shell/ui/IdleLock.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QuestionEditorPanel.h"
#include "shell/ui/ServerPanel.h"
#include "shell/ui/SettingsTexts.h"
#include "shell/ui/Texts.h"
#include "shell/ui/ThemePanel.h"
#include "store/Clinic.h"
#include "store/ClinicDetails.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace txt = texts::settings;
namespace {
constexpr int Gap = 6;
} // namespace

void placePanel(MainWindow &main, QWidget *panel, const QRect &twipsRect) {
  // Activating the layout first makes the menu column's and heading's geometries current before
  // they are read below.
  if (main.layout())
    main.layout()->activate();
  QRect r = twips::rect(twipsRect.left(), twipsRect.top(), twipsRect.width(), twipsRect.height());
  if (const auto *menu = main.findChild<QWidget *>(QStringLiteral("menuColumn"))) {
    // Only the right edge is pulled in, by moving the whole rectangle; its width is kept.
    if (r.right() > menu->geometry().left() - Gap)
      r.moveRight(menu->geometry().left() - Gap);
  }
  if (const auto *heading = main.findChild<QWidget *>(QStringLiteral("clinicHeading"))) {
    // The heading's bottom edge, in main-window coordinates, plus the gap.
    const int below = heading->mapTo(&main, QPoint(0, heading->height())).y() + Gap;
    // The std::min keeps the panel's bottom inside the window, so on a short window the panel may
    // still overlap the heading rather than fall off the bottom.
    if (r.top() < below)
      r.moveTop(std::min(below, main.height() - r.height() - Gap));
  }
  // setLeft keeps the right edge, so a panel whose left is 2 px loses 4 px of width instead of
  // moving.
  r.setLeft(std::max(r.left(), Gap));
  panel->setGeometry(r);
}

void markAsPanel(QFrame *panel) {
  panel->setProperty("panel", true);
  panel->setFrameShape(QFrame::StyledPanel);
}

LogoBox::LogoBox(const MainWindow &main, QWidget *parent) : QWidget(parent), m_main(main) {
  setObjectName(QStringLiteral("logoBox"));
  setAccessibleName(t(txt::LogoBoxName));
  // 1500 × 1200 twips, converted to pixels by twips::size.
  setMinimumSize(twips::size(1500, 1200));
}

void LogoBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QImage &logo = m_main.clinicHeader().logo;
  // Inset by one pixel so the one-pixel dotted frame is drawn wholly inside the widget.
  const QRect box = rect().adjusted(1, 1, -1, -1);
  if (!logo.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // drawImage into the box rectangle stretches the logo to fill it; the aspect ratio is not
    // kept.
    p.drawImage(box, logo);
  }
  // The dotted frame is drawn even when there is no logo, so an empty box is still visible.
  p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  p.drawRect(box);
}

SettingsPanel::SettingsPanel(MainWindow &main) : QFrame(&main), m_main(main) {
  setObjectName(QStringLiteral("settingsPanel"));
  markAsPanel(this);

  auto *root = new QHBoxLayout(this);
  // Right-to-left: the buttons stand at the right, the logo with its flag at the left.
  auto *buttons = new QVBoxLayout();
  // The lambda returns the button so main.guard can take it directly.
  auto addButton = [&](const char *caption, const char *name, void (SettingsPanel::*slot)()) {
    auto *b = new QPushButton(t(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  addButton(txt::BtnChangeTheme, "changeTheme", &SettingsPanel::openTheme);
  // The clinic's details and question texts are the administrator's; the theme, the logo on this
  // computer and the connection are the workstation's.
  main.guard(addButton(txt::BtnClinicDetails, "clinicDetails", &SettingsPanel::openClinicDetails),
             store::Task::ClinicSettings);
  // The two guarded commands also call refuse when clicked, so permission is checked again at the
  // moment of use.
  main.guard(addButton(txt::BtnEditQuestions, "editQuestions", &SettingsPanel::openQuestionEditor),
             store::Task::ClinicSettings);
  addButton(txt::BtnChooseLogo, "chooseLogo", &SettingsPanel::chooseLogo);
  addButton(txt::BtnServer, "serverConnection", &SettingsPanel::openServer);
  // How long this workstation may stand idle before its windows lock.
  auto *idleLabel = new QLabel(QString::fromUtf8(texts::IdleLockLabel), this);
  idleLabel->setWordWrap(true);
  auto *idle = new QSpinBox(this);
  idle->setObjectName(QStringLiteral("idleLockMinutes"));
  idle->setRange(settings::MinIdleLockMinutes, settings::MaxIdleLockMinutes);
  idle->setValue(settings::idleLockMinutes(main.dir()));
  // The label's text without its last character becomes the spin box's accessible name.
  idle->setAccessibleName(idleLabel->text().chopped(1));
  idleLabel->setBuddy(idle);
  connect(idle, &QSpinBox::editingFinished, this, [this, idle] {
    const int minutes = idle->value();
    // An unchanged value is not written again.
    if (minutes == settings::idleLockMinutes(m_main.dir()))
      return;
    if (auto s = settings::setIdleLockMinutes(m_main.dir(), minutes); !s) {
      // The signal blocker keeps the revert to the stored value from emitting signals while the
      // spin box is reset.
      const QSignalBlocker block(idle);
      idle->setValue(settings::idleLockMinutes(m_main.dir()));
      vorp::ui::error(&m_main, t(txt::ErrorTitle), QString::fromUtf8(texts::IdleLockNotSaved).arg(s.error()));
      return;
    }
    // Minutes are converted to milliseconds, for example 5 minutes becomes 300000. The idle lock
    // changes only after the value is stored.
    m_main.idleLock()->setIdleTime(minutes * 60 * 1000);
  });
  auto *exit = new QPushButton(t(txt::BtnExit), this);
  exit->setObjectName(QStringLiteral("settingsExit"));
  connect(exit, &QPushButton::clicked, this, [this] { m_main.panelReset(); });
  buttons->addWidget(exit);
  root->addLayout(buttons);

  auto *logoSide = new QVBoxLayout();
  m_logo = new LogoBox(main, this);
  logoSide->addWidget(m_logo, 1);
  auto *flagLabel = new QLabel(t(txt::LogoFlagLabel), this);
  flagLabel->setWordWrap(true);
  flagLabel->setAlignment(Qt::AlignCenter);
  logoSide->addWidget(flagLabel);
  m_flag = new QCheckBox(this);
  m_flag->setObjectName(QStringLiteral("logoFlag"));
  // The stored flag, without writing it back; the caption says what the box does until it changes.
  m_flag->setChecked(main.clinicHeader().printLogo);
  m_flag->setText(t(m_flag->isChecked() ? txt::LogoShown : txt::LogoInitial));
  connect(m_flag, &QCheckBox::toggled, this, &SettingsPanel::onFlagToggled);
  logoSide->addWidget(m_flag, 0, Qt::AlignCenter);
  auto *idleRow = new QHBoxLayout();
  idleRow->addWidget(idleLabel, 1);
  idleRow->addWidget(idle);
  logoSide->addLayout(idleRow);
  // Under the logo, which gives up the room it needs under every skin.
  logoSide->addWidget(new vorp::ui::DataFolderLine(main.dir(), this, true));
  root->addLayout(logoSide, 1);

  m_theme = new ThemePanel(main);
  m_clinic = new ClinicDetailsPanel(main);
  m_questions = new QuestionEditorPanel(main);
  m_server = new ServerPanel(main);
  // Each sub-panel is built with the main window as its parent and registered with it, rather than
  // placed inside this panel.
  for (QWidget *sub : {static_cast<QWidget *>(m_theme), static_cast<QWidget *>(m_clinic),
                       static_cast<QWidget *>(m_questions), static_cast<QWidget *>(m_server)})
    main.addPanel(sub);
}

void SettingsPanel::open() {
  // The rectangle is in twips; placePanel converts it and moves it clear of the menu and heading.
  placePanel(m_main, this, QRect(2880, 3510, 5250, 3750));
  show();
  raise();
  // The logo is repainted so the box shows the header's current logo, which may have changed while
  // the panel was hidden.
  m_logo->update();
}

void SettingsPanel::reopen() {
  // The panel reset hides whatever was open; open then shows this panel again, so the sub-panel
  // opened next lies over it.
  m_main.panelReset();
  open();
}

void SettingsPanel::openTheme() {
  reopen();
  m_theme->open();
}

void SettingsPanel::openClinicDetails() {
  // The permission check comes before reopen, so a refused command leaves the panels as they were.
  if (m_main.refuse(store::Task::ClinicSettings))
    return;
  reopen();
  m_clinic->open();
}

void SettingsPanel::openQuestionEditor() {
  if (m_main.refuse(store::Task::ClinicSettings))
    return;
  reopen();
  m_questions->open();
}

void SettingsPanel::openServer() {
  reopen();
  m_server->open();
}

void SettingsPanel::chooseLogo() {
  reopen();
  const QString path = vorp::ui::prompts().openFile(&m_main, t(txt::BtnChooseLogo), QString(), QString());
  // An empty path means the file dialog was cancelled; nothing has been changed.
  if (path.isEmpty())
    return;
  auto picture = logo::readPicture(path);
  if (!picture) {
    vorp::ui::information(&m_main, t(txt::AttentionTitle),
                          t(txt::LogoBadFormat) + QStringLiteral("\n\n") + t(txt::LogoBadFormatTail));
    return;
  }
  // If saving fails, the header is not touched, so the previous logo stays both on screen and on
  // disk.
  if (auto saved = logo::save(m_main.dir(), *picture); !saved) {
    vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::LogoNotSaved).arg(saved.error()));
    return;
  }
  // The header holds what the next start will read: the stored file.
  const QImage stored = store::clinic::loadLogo(m_main.dir());
  // The file just stored is reread; only if that read gives no image is the picture in memory used
  // instead.
  m_main.setClinicLogo(stored.isNull() ? *picture : stored);
  m_logo->update();
  vorp::ui::information(&m_main, t(txt::AttentionTitle), t(txt::LogoSaved));
}

void SettingsPanel::onFlagToggled(bool on) {
  // The save goes through retryWhileUnavailable, which wraps the write in that helper's retry
  // handling.
  if (auto s = vorp::ui::retryWhileUnavailable(this, [&] { return store::clinic::savePrintLogo(m_main.dir(), on); });
      !s) {
    // The box goes back to what is stored, so it never claims a setting that is not kept.
    const QSignalBlocker block(m_flag);
    // With signals blocked, this setChecked does not re-enter onFlagToggled; !on is the state the
    // box had before the click.
    m_flag->setChecked(!on);
    vorp::ui::error(&m_main, t(txt::ErrorTitle), t(txt::LogoFlagNotSaved).arg(vorp::ui::failureText(s)));
    return;
  }
  // The caption and the main window's print flag change only after the value is stored.
  m_flag->setText(t(on ? txt::LogoShown : txt::LogoHidden));
  m_main.setPrintLogo(on);
}

} // namespace vorp::shell::ui
