#include "shell/ui/IdleLock.h"
#include "base/Texts.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "shell/Settings.h"
#include "shell/ui/Application.h"
#include "shell/ui/Texts.h"
#include "store/Staff.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace {

// What a covered window shows instead of a child's record.
QWidget *makeCover(QWidget *window) {
  auto *cover = new QLabel(t(texts::LockCover), window);
  cover->setObjectName(QStringLiteral("lockCover"));
  cover->setAlignment(Qt::AlignCenter);
  cover->setWordWrap(true);
  cover->setAutoFillBackground(true);
  cover->setGeometry(window->rect());
  cover->raise();
  cover->show();
  return cover;
}

bool passwordAsked(const vorp::ui::AppContext &ctx) { return ctx.access && ctx.access->staffLogins; }
} // namespace

IdleLock::IdleLock(vorp::ui::AppContext ctx, QObject *parent) : QObject(parent), m_ctx(std::move(ctx)) {
  m_timer.setSingleShot(true);
  setIdleTime(settings::idleLockMinutes(m_ctx.dir) * 60 * 1000);
  connect(&m_timer, &QTimer::timeout, this, &IdleLock::lock);
  qApp->installEventFilter(this);
}

IdleLock::~IdleLock() {
  qApp->removeEventFilter(this);
  delete m_dialog;
  // Never leave a window disabled behind a lock that is gone.
  uncover();
}

void IdleLock::setIdleTime(int ms) {
  m_timer.setInterval(ms);
  if (!isLocked())
    m_timer.start();
}

bool IdleLock::covers(QObject *window) const {
  for (const Covered &c : m_covered)
    if (c.window == window)
      return true;
  return false;
}

bool IdleLock::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::MouseButtonPress:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::TouchBegin:
    if (!isLocked())
      m_timer.start();
    break;
  case QEvent::Close:
    // A locked window keeps its unsaved work: nothing closes it until its person unlocks it (and
    // a program asked to quit meanwhile stays, since a window refused to close).
    if (covers(watched)) {
      event->ignore();
      return true;
    }
    break;
  case QEvent::Resize:
    for (const Covered &c : std::as_const(m_covered))
      if (c.window == watched && c.cover)
        c.cover->setGeometry(c.window->rect());
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}

void IdleLock::lock() {
  if (isLocked())
    return;
  m_timer.stop();
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<LockDialog *>(w) || w->windowType() == Qt::ToolTip ||
        w->windowType() == Qt::Popup)
      continue;
    Covered c{w, makeCover(w), w->focusWidget(), w->isEnabled()};
    // Disabled, the window takes no key and no click; what is typed in it stays as it is.
    if (c.disabledHere)
      w->setEnabled(false);
    m_covered << c;
  }
  m_dialog = new LockDialog(*this, m_ctx, m_timer.interval() / 60000);
  m_dialog->show();
  m_dialog->raise();
  m_dialog->activateWindow();
}

void IdleLock::uncover() {
  for (const Covered &c : std::as_const(m_covered)) {
    delete c.cover;
    if (c.window && c.disabledHere)
      c.window->setEnabled(true);
    if (c.focus)
      c.focus->setFocus(Qt::OtherFocusReason);
  }
  m_covered.clear();
}

bool IdleLock::tryUnlock(const QString &login, const QString &password) {
  if (!m_dialog)
    return false;
  auto checked = store::checkStaffPassword(m_ctx.dir, login, password);
  if (!checked) {
    m_dialog->say(t(texts::LockNotChecked).arg(vorp::ui::failureText(checked)));
    return false;
  }
  if (!*checked) {
    m_dialog->say(t(texts::LockWrongPassword));
    return false;
  }
  const QString own = m_ctx.access ? m_ctx.access->login : QString();
  if (login != own) {
    auto other = store::asStaffLogin(m_ctx.dir, login, password);
    if (!other) {
      m_dialog->say(t(texts::LockNotChecked).arg(vorp::ui::failureText(other)));
      return false;
    }
    vorp::ui::AppContext theirs = m_ctx;
    theirs.dir = *other;
    theirs.connections = nullptr;
    theirs.access = nullptr;
    // This person's windows stay locked for them; the lock window waits beside the other's work.
    // (A window's modality changes only while it is hidden.)
    m_dialog->hide();
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->show();
    m_dialog->loginBox()->setText(own);
    m_dialog->say(t(texts::LockKeptFor).arg(vorp::texts::ltr(own)));
    showMainWindow(theirs);
    return true;
  }
  m_dialog->deleteLater();
  m_dialog = nullptr;
  uncover();
  m_timer.start();
  return true;
}

void IdleLock::unlockWithoutPassword() {
  if (passwordAsked(m_ctx))
    return;
  if (m_dialog)
    m_dialog->deleteLater();
  m_dialog = nullptr;
  uncover();
  m_timer.start();
}

LockDialog::LockDialog(IdleLock &lock, const vorp::ui::AppContext &ctx, int minutes)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_lock(lock) {
  setObjectName(QStringLiteral("lockDialog"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(t(texts::LockTitle));
  setWindowModality(Qt::ApplicationModal);
  // Wide enough that the wrapped sentences are read whole in every skin.
  setMinimumWidth(440);
  auto *root = new QVBoxLayout(this);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("lockMessage"));
  m_message->setWordWrap(true);
  m_message->hide();
  if (!passwordAsked(ctx)) {
    // A register in a folder has no login of the program's: the computer's own account is its
    // boundary, and the program cannot check that account's password on every system. The cover
    // keeps a passer-by from reading a child's record; locking the computer is the system's job.
    auto *text = new QLabel(t(texts::LockFolderText).arg(minutes), this);
    text->setWordWrap(true);
    root->addWidget(text);
    m_unlock = new QPushButton(t(texts::LockContinue), this);
    m_unlock->setObjectName(QStringLiteral("lockContinue"));
    connect(m_unlock, &QPushButton::clicked, this, [this] { m_lock.unlockWithoutPassword(); });
    root->addWidget(m_unlock);
    m_unlock->setFocus();
    vorp::ui::applyCurrentSkin(this, ctx.dir);
    return;
  }
  const QString login = ctx.access->login;
  auto *text = new QLabel(t(texts::LockText).arg(minutes).arg(vorp::texts::ltr(login)), this);
  text->setWordWrap(true);
  root->addWidget(text);
  auto *form = new QFormLayout();
  m_login = new QLineEdit(login, this);
  m_login->setObjectName(QStringLiteral("lockLogin"));
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("lockPassword"));
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  for (QLineEdit *box : {m_login, m_password})
    box->setLayoutDirection(Qt::LeftToRight);
  m_login->setAccessibleName(t(texts::LockLoginLabel).chopped(1));
  m_password->setAccessibleName(t(texts::LockPasswordLabel).chopped(1));
  form->addRow(t(texts::LockLoginLabel), m_login);
  form->addRow(t(texts::LockPasswordLabel), m_password);
  root->addLayout(form);
  root->addWidget(m_message);
  m_unlock = new QPushButton(t(texts::LockUnlock), this);
  m_unlock->setObjectName(QStringLiteral("lockUnlock"));
  m_unlock->setDefault(true);
  connect(m_unlock, &QPushButton::clicked, this, [this] {
    const QString password = m_password->text();
    // The password leaves the box at once, whatever the server says.
    m_password->clear();
    m_lock.tryUnlock(m_login->text().trimmed(), password);
  });
  root->addWidget(m_unlock);
  vorp::ui::applyCurrentSkin(this, ctx.dir);
  m_password->setFocus();
}

void LockDialog::say(const QString &text) {
  m_message->setText(text);
  m_message->setAccessibleName(text);
  vorp::ui::markAlert(m_message);
  m_message->show();
  if (m_password)
    m_password->setFocus();
}

void LockDialog::closeEvent(QCloseEvent *e) {
  // The lock window goes only when its windows are unlocked.
  e->ignore();
}

} // namespace vorp::shell::ui
