/*
 * Asks in a frameless window whether to leave, with an option to back up first. confirm and goBack
 * share m_done, so only the first of them, from a click or Escape, acts. A 500 ms timer swaps the
 * title between two captions and copies each one to the backup box. The box is disabled when the
 * access record refuses backups, and an unticked box ends the program directly.
 */
#include "maintenance/ui/ExitWindow.h"
#include "base/Hooks.h"
#include "base/Texts.h"
#include "base/Twips.h"
#include "base/ui/Skinning.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/BackupWindow.h"
#include "maintenance/ui/Look.h"
#include "maintenance/ui/PictureButton.h"
#include "maintenance/ui/ProgramEnd.h"
#include "store/Staff.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {

// A top-level window with no frame; it deletes itself when closed.
ExitWindow::ExitWindow(vorp::ui::AppContext ctx, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ctx(std::move(ctx)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("exitpro"));
  setWindowTitle(t(texts::ExitCaption));
  setFixedSize(twips::size(5400, 2700));
  move(twips::point(5000, 1500));
  // Tracking on the window and the question label delivers moves without a pressed button, so
  // passing over the background resets the buttons' pictures.
  setMouseTracking(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
  auto *question = new QLabel(t(texts::ExitQuestion), this);
  question->setObjectName(QStringLiteral("exitQuestion"));
  question->setAlignment(Qt::AlignCenter);
  question->setWordWrap(true);
  question->setFont(headingFont(question, 2));
  question->setMouseTracking(true);
  layout->addWidget(question);

  // The box starts with the window's caption as its text; the timer then switches it along with
  // the title.
  m_backup = new QCheckBox(t(texts::ExitCaption), this);
  m_backup->setObjectName(QStringLiteral("backupOnExit"));
  // A backup holds every child's record: the administrator's, as the server's grants have it.
  if (m_ctx.access && !store::mayDo(*m_ctx.access, store::Task::Backup)) {
    const QString why = store::refusedTaskText(*m_ctx.access, store::Task::Backup);
    m_backup->setEnabled(false);
    m_backup->setToolTip(why);
    m_backup->setAccessibleDescription(why);
  }
  layout->addWidget(m_backup, 0, Qt::AlignHCenter);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(40);
  m_leave = new PictureButton(PictureButton::Symbol::Leave, t(texts::BtnExit), this);
  m_leave->setObjectName(QStringLiteral("exitConfirm"));
  m_return = new PictureButton(PictureButton::Symbol::Return, t(texts::ExitReturn), this);
  m_return->setObjectName(QStringLiteral("exitReturn"));
  buttons->addStretch();
  buttons->addWidget(m_leave);
  buttons->addWidget(m_return);
  buttons->addStretch();
  layout->addLayout(buttons);

  connect(m_leave, &QAbstractButton::clicked, this, &ExitWindow::confirm);
  connect(m_return, &QAbstractButton::clicked, this, &ExitWindow::goBack);

  m_timer = new QTimer(this);
  m_timer->setInterval(500);
  connect(m_timer, &QTimer::timeout, this, &ExitWindow::switchCaption);
  m_timer->start();

  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

void ExitWindow::switchCaption() {
  // A title equal to caption A turns into B, and any other title, the opening caption included,
  // turns into A.
  const QString next = windowTitle() == t(texts::ExitCaptionA) ? t(texts::ExitCaptionB) : t(texts::ExitCaptionA);
  setWindowTitle(next);
  m_backup->setText(next);
}

void ExitWindow::confirm() {
  if (m_done)
    return;
  // Set first, so a second click or Escape after this does nothing.
  m_done = true;
  m_timer->stop();
  // A disabled box is never ticked, so leaving without the backup right ends the program here.
  if (!m_backup->isChecked()) {
    endProgram();
    close();
    return;
  }
  // The backup window first, so that the program never has no window.
  auto *backup = new BackupWindow(m_ctx.dir);
  backup->show();
  close();
}

void ExitWindow::goBack() {
  if (m_done)
    return;
  m_done = true;
  m_timer->stop();
  // Without a hook, returning only closes this window.
  if (const auto &open = hooks<Hooks>().openMainWindow)
    open(m_ctx);
  close();
}

void ExitWindow::keyPressEvent(QKeyEvent *e) {
  // Escape means leave, not return.
  if (e->key() == Qt::Key_Escape) {
    confirm();
    return;
  }
  QWidget::keyPressEvent(e);
}

void ExitWindow::mouseMoveEvent(QMouseEvent *e) {
  // Over the background: both buttons show their normal pictures.
  m_leave->showNormalPicture();
  m_return->showNormalPicture();
  QWidget::mouseMoveEvent(e);
}

void ExitWindow::paintEvent(QPaintEvent *e) {
  QWidget::paintEvent(e);
  // Without a title bar the window needs an edge of its own.
  QPainter p(this);
  p.setPen(QPen(palette().windowText().color(), 2));
  // Inset by 1 so that the 2 px pen is drawn wholly inside the window.
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace vorp::maintenance::ui
