#pragma once
// The administrator's staff window: who may log in to the register and with which roles. It lists
// the staff, adds a person (login, roles, a first password typed twice, never shown), changes a
// person's roles and disables a login. The server does the work and says no to whoever may not.
// A register in a folder has no staff: the window says so and offers nothing.

#include "base/ui/AppContext.h"
#include "store/Staff.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vorp::maintenance::ui {

class StaffWindow : public QDialog {
  Q_OBJECT
public:
  explicit StaffWindow(vorp::ui::AppContext ctx, QWidget *parent = nullptr);

  QTableWidget *table() const { return m_table; }
  QLineEdit *loginBox() const { return m_login; }
  QLineEdit *passwordBox() const { return m_password; }
  QLineEdit *repeatBox() const { return m_repeat; }
  // The role boxes in the order of store::StaffRole: clinician, front desk, researcher, administrator.
  QCheckBox *roleBox(int i) const { return m_roles.value(i); }
  QPushButton *addButton() const { return m_add; }
  QPushButton *rolesButton() const { return m_setRoles; }
  QPushButton *disableButton() const { return m_disable; }
  QLabel *noteLabel() const { return m_note; }

  // Reads the staff list again; false when it could not be read (said in a message). The opener
  // calls it once the window is on screen, so that a failure is said over it.
  bool reload();
  void showStaff(const QList<store::StaffMember> &staff);
  void addPerson();
  void changeRoles();
  void disablePerson();

private:
  store::StaffRoles checkedRoles() const;
  // The person the list is on; empty, said, when it is on nobody.
  QString selectedLogin();
  void showSelected();
  // Runs a staff change on the register, retrying while it is unavailable; says a failure, naming
  // what was tried, and reloads the list after a success.
  bool change(const QString &what, const std::function<Status(store::Connection &)> &step);

  vorp::ui::AppContext m_ctx;
  QList<store::StaffMember> m_staff;
  QLabel *m_note = nullptr;
  QTableWidget *m_table = nullptr;
  QLineEdit *m_login = nullptr;
  QLineEdit *m_password = nullptr;
  QLineEdit *m_repeat = nullptr;
  QList<QCheckBox *> m_roles;
  QPushButton *m_add = nullptr;
  QPushButton *m_setRoles = nullptr;
  QPushButton *m_disable = nullptr;
};

} // namespace vorp::maintenance::ui
