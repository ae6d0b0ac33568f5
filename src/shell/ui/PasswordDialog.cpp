/*
 * Asks for a server user's password in a modal dialog and turns the answer into a GivenPassword.
 * From top to bottom the dialog holds an optional note that the last password was refused, the
 * prompt naming the user and server, a masked entry, a keep-password box ticked by default, and Ok
 * and Cancel. askServerPassword runs the dialog and reads both inputs only after Ok.
 */
#include "shell/ui/PasswordDialog.h"
#include "shell/ui/SettingsTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorp::shell::ui {
namespace txt = texts::settings;

PasswordDialog::PasswordDialog(const store::ServerAddress &address, bool refused, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("serverPasswordDialog"));
  setWindowTitle(t(txt::PasswordTitle));
  setLayoutDirection(Qt::RightToLeft);
  auto *root = new QVBoxLayout(this);
  // The caller decides with `refused` whether the refused-password note is shown above the prompt.
  if (refused) {
    auto *again = new QLabel(t(txt::PasswordRefused), this);
    again->setObjectName(QStringLiteral("passwordRefused"));
    root->addWidget(again);
  }
  auto *label = new QLabel(t(txt::PasswordAsk).arg(address.user, address.display()), this);
  label->setWordWrap(true);
  root->addWidget(label);
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("serverPassword"));
  m_password->setEchoMode(QLineEdit::Password);
  // These hints keep input methods from predicting or showing the typed text. The box runs left to
  // right whatever the dialog's direction.
  m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
  m_password->setLayoutDirection(Qt::LeftToRight);
  m_password->setAccessibleName(t(txt::PasswordTitle));
  // The label's mnemonic moves focus into the password box.
  label->setBuddy(m_password);
  root->addWidget(m_password);
  m_keep = new QCheckBox(t(txt::KeepPassword), this);
  m_keep->setObjectName(QStringLiteral("keepPassword"));
  m_keep->setChecked(true);
  root->addWidget(m_keep);
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(t(txt::PasswordOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(t(txt::PasswordCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(buttons);
  // Typing can begin at once, with no click into the box.
  m_password->setFocus();
}

std::optional<store::GivenPassword> askServerPassword(const store::ServerAddress &address, bool refused) {
  PasswordDialog dialog(address, refused);
  // Cancel, Esc or the close box give nullopt. This lets the caller tell "no answer" apart from an
  // empty password.
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  store::GivenPassword given{dialog.passwordBox()->text(), dialog.keepBox()->isChecked()};
  // The entry is emptied once its text has been copied into the result, before the dialog goes
  // away.
  dialog.passwordBox()->clear();
  return given;
}

} // namespace vorp::shell::ui
