#pragma once
// The question for the password of the server's user, when neither libpq's own sources
// (PGPASSWORD, .pgpass) nor the system's credential store give one the server takes. What is typed
// is never shown, and kept in memory only (or in the credential store, when the user asks).

#include "store/ServerLogin.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace vorp::shell::ui {

class PasswordDialog : public QDialog {
  Q_OBJECT
public:
  PasswordDialog(const store::ServerAddress &address, bool refused, QWidget *parent = nullptr);
  QLineEdit *passwordBox() const { return m_password; }
  QCheckBox *keepBox() const { return m_keep; }

private:
  QLineEdit *m_password = nullptr;
  QCheckBox *m_keep = nullptr;
};

// Shows the dialog and waits; what the program registers as the store's password prompt.
std::optional<store::GivenPassword> askServerPassword(const store::ServerAddress &address, bool refused);

} // namespace vorp::shell::ui
