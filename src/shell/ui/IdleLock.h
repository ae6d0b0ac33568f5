#pragma once
// Locked when left: after the workstation stood idle for its set time, every window of the program
// is covered and disabled, with everything typed in it kept underneath, and a lock window asks the
// person's password. The right password (checked by a fresh login to the register's server) takes
// the covers away and gives each window back its keyboard focus. Another person of the staff may
// log in instead: the first person's windows stay open, covered and locked, for them to unlock
// later, and cannot be closed meanwhile (so quitting the program waits for them), and the other
// person gets a main window of their own.

#include "base/ui/AppContext.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorp::shell::ui {

class LockDialog;

class IdleLock : public QObject {
  Q_OBJECT
public:
  IdleLock(vorp::ui::AppContext ctx, QObject *parent);
  ~IdleLock() override;

  // How long without a key or a mouse before the lock; the workstation's setting at start.
  void setIdleTime(int ms);
  int idleTime() const { return m_timer.interval(); }
  bool isLocked() const { return !m_covered.isEmpty(); }
  LockDialog *dialog() const { return m_dialog; }

  // Covers every window now and shows the lock window.
  void lock();
  // Checks `password` for `login`: the session's own login unlocks; another login of the staff
  // opens a main window of its own and leaves these windows locked. False, saying why in the lock
  // window, when the password was refused or could not be checked.
  bool tryUnlock(const QString &login, const QString &password);
  // On a register in a folder there is no password to ask: the person confirms they are back.
  void unlockWithoutPassword();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Covered {
    QPointer<QWidget> window;
    QPointer<QWidget> cover;
    QPointer<QWidget> focus;
    bool disabledHere = false;
  };
  void uncover();
  bool covers(QObject *window) const;

  vorp::ui::AppContext m_ctx;
  QTimer m_timer;
  QList<Covered> m_covered;
  QPointer<LockDialog> m_dialog;
};

// The lock window: the person's login (another's may be typed), the password, and what went wrong.
class LockDialog : public QDialog {
  Q_OBJECT
public:
  LockDialog(IdleLock &lock, const vorp::ui::AppContext &ctx, int minutes);
  QLineEdit *loginBox() const { return m_login; }
  QLineEdit *passwordBox() const { return m_password; }
  QPushButton *unlockButton() const { return m_unlock; }
  QLabel *messageLabel() const { return m_message; }
  void say(const QString &text);

protected:
  void reject() override {} // Esc does not unlock
  void closeEvent(QCloseEvent *e) override;

private:
  IdleLock &m_lock;
  QLineEdit *m_login = nullptr;
  QLineEdit *m_password = nullptr;
  QPushButton *m_unlock = nullptr;
  QLabel *m_message = nullptr;
};

} // namespace vorp::shell::ui
