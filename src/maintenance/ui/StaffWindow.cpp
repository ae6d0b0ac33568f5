/*
 * Builds and runs the administrator's staff window. When the context reports no staff logins, the
 * constructor stops after a note and a close button, leaving the table, form boxes and action
 * buttons null; otherwise it lays out a staff list, a form and three action buttons. Selecting a
 * row copies that person into the form. Each button checks the form and then hands one store call
 * to change(), which runs it on the Subjects connection with retries, reports a failure and, on
 * success, reloads the list. Row i of the table mirrors m_staff[i], and that is how a selection
 * finds its person.
 */
#include "maintenance/ui/StaffWindow.h"
#include "base/Texts.h"
#include "base/ui/Messages.h"
#include "base/ui/Skinning.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/Look.h"
#include "maintenance/ui/Session.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorp::maintenance::ui {
namespace {
// Role box i stands for RoleOrder[i]: the constructor builds the boxes in this order, and
// checkedRoles() and showSelected() index it by the same i, so the three must change together.
constexpr store::StaffRole RoleOrder[] = {store::StaffRole::Clinician, store::StaffRole::FrontDesk,
                                          store::StaffRole::Researcher, store::StaffRole::Administrator};
} // namespace

StaffWindow::StaffWindow(vorp::ui::AppContext ctx, QWidget *parent) : QDialog(parent), m_ctx(std::move(ctx)) {
  // beginAdministratorWindow() also completes the context, so m_ctx has connections, and an access
  // when the register answers, before hasStaffLogins() is asked below.
  auto *root =
      beginAdministratorWindow(*this, m_ctx, QStringLiteral("staffWindow"), t(texts::StaffCaption), QSize(720, 560));
  m_note = new QLabel(t(hasStaffLogins(m_ctx) ? texts::StaffNote : texts::StaffFolder), this);
  m_note->setObjectName(QStringLiteral("staffNote"));
  m_note->setWordWrap(true);
  root->addWidget(m_note);

  // Made before the branch because both layouts end with it.
  auto *close = new QPushButton(t(vorp::texts::BtnClose), this);
  close->setObjectName(QStringLiteral("staffClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  if (!hasStaffLogins(m_ctx)) {
    // Keeps the width and cuts the height to 200, as the folder layout holds only the note and the
    // button.
    resize(width(), 200);
    root->addStretch(1);
    root->addWidget(close, 0, Qt::AlignLeft);
    vorp::ui::applyCurrentSkin(this, m_ctx.dir);
    return;
  }

  auto *listLabel = new QLabel(t(texts::StaffListName), this);
  root->addWidget(listLabel);
  m_table = new QTableWidget(0, 3, this);
  m_table->setObjectName(QStringLiteral("staffList"));
  m_table->setAccessibleName(t(texts::StaffListName));
  m_table->setHorizontalHeaderLabels(
      {t(texts::StaffColumnLogin), t(texts::StaffColumnRoles), t(texts::StaffColumnMayLogIn)});
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->verticalHeader()->hide();
  // Tab leaves the list instead of walking its cells.
  m_table->setTabKeyNavigation(false);
  listLabel->setBuddy(m_table);
  connect(m_table, &QTableWidget::itemSelectionChanged, this, &StaffWindow::showSelected);
  root->addWidget(m_table, 1);

  auto *form = new QFormLayout();
  m_login = new QLineEdit(this);
  m_login->setObjectName(QStringLiteral("staffLogin"));
  // Kept left to right whatever the window's own direction, as are the password boxes below.
  m_login->setLayoutDirection(Qt::LeftToRight);
  form->addRow(t(texts::StaffLoginLabel), m_login);
  auto *roles = new QHBoxLayout();
  for (store::StaffRole role : RoleOrder) {
    // The caption is the role's words with an empty separator, and the object name takes the
    // role's text form, so each box can be found by its role.
    auto *box = new QCheckBox(store::staffRolesWords(role, QString()), this);
    box->setObjectName(QStringLiteral("staffRole_") + store::staffRolesText(role));
    roles->addWidget(box);
    m_roles << box;
  }
  roles->addStretch(1);
  auto *rolesLabel = new QLabel(t(texts::StaffRolesLabel), this);
  form->addRow(rolesLabel, roles);
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("staffPassword"));
  m_repeat = new QLineEdit(this);
  m_repeat->setObjectName(QStringLiteral("staffPasswordRepeat"));
  for (QLineEdit *box : {m_password, m_repeat}) {
    box->setEchoMode(QLineEdit::Password);
    box->setLayoutDirection(Qt::LeftToRight);
  }
  form->addRow(t(texts::StaffPasswordLabel), m_password);
  // The accessible names set below are the form labels with their last character dropped by
  // chopped(1).
  form->addRow(t(texts::StaffRepeatLabel), m_repeat);
  // Every box is read by its caption.
  for (QLineEdit *box : {m_login, m_password, m_repeat})
    if (auto *label = qobject_cast<QLabel *>(form->labelForField(box)))
      box->setAccessibleName(label->text().chopped(1));
  root->addLayout(form);

  auto *buttons = new QHBoxLayout();
  m_add = new QPushButton(t(texts::StaffAdd), this);
  m_add->setObjectName(QStringLiteral("staffAdd"));
  m_setRoles = new QPushButton(t(texts::StaffSetRoles), this);
  m_setRoles->setObjectName(QStringLiteral("staffSetRoles"));
  m_disable = new QPushButton(t(texts::StaffDisable), this);
  m_disable->setObjectName(QStringLiteral("staffDisable"));
  connect(m_add, &QPushButton::clicked, this, &StaffWindow::addPerson);
  connect(m_setRoles, &QPushButton::clicked, this, &StaffWindow::changeRoles);
  connect(m_disable, &QPushButton::clicked, this, &StaffWindow::disablePerson);
  buttons->addWidget(m_add);
  buttons->addWidget(m_setRoles);
  buttons->addWidget(m_disable);
  buttons->addStretch(1);
  buttons->addWidget(close);
  root->addLayout(buttons);
  vorp::ui::applyCurrentSkin(this, m_ctx.dir);
}

bool StaffWindow::reload() {
  if (!m_table)
    return false;
  // Reads through the shared connection to the Subjects file; the result carries either the list
  // or a failure that failureText() puts in words.
  auto staff = m_ctx.connections->run(QLatin1String(store::schema::file::Subjects),
                                      [](store::Connection &c) { return store::listStaff(c); });
  if (!staff) {
    vorp::ui::error(this, t(vorp::texts::ErrorTitle), t(texts::StaffNotRead).arg(vorp::ui::failureText(staff)));
    return false;
  }
  showStaff(*staff);
  return true;
}

void StaffWindow::showStaff(const QList<store::StaffMember> &staff) {
  // The list is kept so that a table row can be mapped back to its person; the table is emptied
  // and refilled in the same order.
  m_staff = staff;
  m_table->setRowCount(0);
  for (const store::StaffMember &m : std::as_const(m_staff)) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *login = new QTableWidgetItem(m.login);
    login->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setItem(row, 0, login);
    // A person with several roles shows them joined with the separator given here.
    m_table->setItem(row, 1, new QTableWidgetItem(store::staffRolesWords(m.roles, QStringLiteral("، "))));
    m_table->setItem(row, 2, new QTableWidgetItem(t(m.mayLogIn ? texts::StaffMayLogIn : texts::StaffMayNotLogIn)));
  }
  m_table->resizeColumnsToContents();
  // Set again after resizing to contents, so the last column still takes the spare width.
  m_table->horizontalHeader()->setStretchLastSection(true);
}

store::StaffRoles StaffWindow::checkedRoles() const {
  store::StaffRoles roles;
  // In the folder layout m_roles is empty and the result holds no roles.
  for (int i = 0; i < m_roles.size(); ++i)
    if (m_roles[i]->isChecked())
      roles |= RoleOrder[i];
  return roles;
}

QString StaffWindow::selectedLogin() {
  // The row the keyboard is on, as the boxes below show it.
  const int row = m_table->currentRow();
  // Also catches a current row that lies past the kept list.
  if (row < 0 || row >= m_staff.size()) {
    vorp::ui::warning(this, t(vorp::texts::WarningTitle), t(texts::StaffNoneSelected));
    return QString();
  }
  return m_staff[row].login;
}

void StaffWindow::showSelected() {
  const int row = m_table->currentRow();
  // Quietly ignores a selection that lands on no person, for instance while showStaff() empties
  // the table.
  if (row < 0 || row >= m_staff.size())
    return;
  m_login->setText(m_staff[row].login);
  for (int i = 0; i < m_roles.size(); ++i)
    m_roles[i]->setChecked(m_staff[row].roles.testFlag(RoleOrder[i]));
}

bool StaffWindow::change(const QString &what, const std::function<Status(store::Connection &)> &step) {
  // The step runs synchronously inside this call, so callers' lambdas that capture their locals by
  // reference stay valid.
  const Status s = vorp::ui::retryWhileUnavailable(
      this, [&] { return m_ctx.connections->run(QLatin1String(store::schema::file::Subjects), step); });
  if (!s) {
    // `what` arrives with one placeholder left open for the failure text.
    vorp::ui::error(this, t(vorp::texts::ErrorTitle), what.arg(vorp::ui::failureText(s)));
    return false;
  }
  // A failed reload is reported by reload() itself and does not turn the change into a failure.
  reload();
  return true;
}

void StaffWindow::addPerson() {
  const QString login = m_login->text().trimmed();
  const char *problem = nullptr;
  // The checks run in this order and only the first problem is said: a bad login, then no role,
  // then an empty password, then a repeat that differs.
  if (!store::validLogin(login))
    problem = texts::StaffBadLogin;
  else if (!checkedRoles())
    problem = texts::StaffNoRole;
  else if (m_password->text().isEmpty())
    problem = texts::StaffNoPassword;
  else if (m_password->text() != m_repeat->text())
    problem = texts::StaffPasswordsDiffer;
  if (problem) {
    vorp::ui::warning(this, t(vorp::texts::WarningTitle), t(problem));
    return;
  }
  // The password stays in the boxes until change() succeeds, so a failed attempt leaves them
  // filled for another try.
  const QString password = m_password->text();
  const store::StaffRoles roles = checkedRoles();
  const QString who = vorp::texts::ltr(login);
  // arg(who, "%1") fills the message's two lowest placeholders with the login and a fresh %1,
  // leaving that %1 for change() to fill with the failure.
  if (!change(t(texts::StaffNotAdded).arg(who, QStringLiteral("%1")),
              [&](store::Connection &c) { return store::addStaff(c, login, password, roles); }))
    return;
  // The password leaves the window as soon as the server has it.
  m_password->clear();
  m_repeat->clear();
  vorp::ui::information(this, t(vorp::texts::SuccessTitle), t(texts::StaffAdded).arg(who));
}

void StaffWindow::changeRoles() {
  const QString login = selectedLogin();
  if (login.isEmpty())
    return;
  const store::StaffRoles roles = checkedRoles();
  // A person must keep at least one role; an empty choice is refused before it reaches the
  // register.
  if (!roles) {
    vorp::ui::warning(this, t(vorp::texts::WarningTitle), t(texts::StaffNoRole));
    return;
  }
  const QString who = vorp::texts::ltr(login);
  if (change(t(texts::StaffRolesNotSet).arg(who, QStringLiteral("%1")),
             [&](store::Connection &c) { return store::setStaffRoles(c, login, roles); }))
    vorp::ui::information(this, t(vorp::texts::SuccessTitle), t(texts::StaffRolesSet).arg(who));
}

void StaffWindow::disablePerson() {
  const QString login = selectedLogin();
  if (login.isEmpty())
    return;
  const QString who = vorp::texts::ltr(login);
  // Nothing is changed unless the administrator answers yes.
  if (!vorp::ui::askYesNo(this, t(texts::StaffCaption), t(texts::StaffConfirmDisable).arg(who)))
    return;
  if (change(t(texts::StaffNotDisabled).arg(who, QStringLiteral("%1")),
             [&](store::Connection &c) { return store::disableStaff(c, login); }))
    vorp::ui::information(this, t(vorp::texts::SuccessTitle), t(texts::StaffDisabled).arg(who));
}

} // namespace vorp::maintenance::ui
