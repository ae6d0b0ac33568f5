#pragma once
// The hub: clinic heading, version label, the ten-button menu with its hover hints, the panels
// that open inside it, the links, the silent update check and the way out through the exit window.

#include "base/ui/AppContext.h"
#include "base/ui/Host.h"
#include "store/Clinic.h"
#include "store/Staff.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
#include <QFrame>
class QTimer;

namespace vorp::maintenance {
class UpdateCheck;
}

namespace vorp::shell::ui {

class IdleLock;

class MainWindow : public QWidget, public vorp::ui::Host {
  Q_OBJECT
public:
  explicit MainWindow(vorp::ui::AppContext ctx, QWidget *parent = nullptr);
  ~MainWindow() override;

  QWidget *widget() override { return this; }
  const vorp::ui::AppContext &context() const override { return m_ctx; }
  const ProgramDir &dir() const { return m_ctx.dir; }

  // Hides every panel and the submenu, enables "مشخصات آزمودنی", and lets panels drop unsaved input.
  void panelReset() override;
  // Adds a panel that lives inside the window (hidden until shown; hidden again by the panel reset).
  void addPanel(QWidget *panel);
  QWidget *registrationPanel() override;
  QWidget *settingsPanel() override;

  // The clinic header the reports read. Name and address follow the clinic-details inputs.
  const store::clinic::Header &clinicHeader() const { return m_clinic; }
  void setClinicName(const QString &name);
  void setClinicAddress(const QString &address);
  // Saved contact lines reach the header at once, not only at the next start.
  void setContactBlock(const QString &block) { m_clinic.contactBlock = block; }
  void setClinicLogo(const QImage &logo);
  void setPrintLogo(bool on) { m_clinic.printLogo = on; }
  QString heading() const;

  QPushButton *subjectDetailsButton() const override { return m_subjectDetails; }
  QWidget *updateNotice() const { return m_updateNotice; }
  QLabel *hintLabel() const { return m_hint; }
  QLabel *versionLabel() const { return m_version; }

  // Applies skin n at once (the theme panel uses it).
  void applySkinNumber(int n);
  // Starts the exit sequence (the "خروج" button, Esc and the close box).
  void exitSequence();
  // The silent check's result arrived (exposed for tests).
  maintenance::UpdateCheck *updateCheck() const { return m_updateCheck; }
  // Whether this session's roles allow `task`; when they do not, says why (a message naming the
  // login, its roles and who may) and gives false. Everything is allowed while the roles are unknown.
  bool allowed(store::Task task) const;
  bool refuse(store::Task task);
  // Disables `b` when the roles do not allow `task`, saying why in its tooltip, its accessible
  // description and the hint line.
  void guard(QPushButton *b, store::Task task);
  // The lock that covers the windows after the workstation stood idle.
  IdleLock *idleLock() const { return m_idleLock; }

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildUi();
  QPushButton *addMenuButton(const char *caption, const char *hint, void (MainWindow::*slot)());
  void onSubjectDetails();
  void onRunTest();
  void onScoring();
  void onShowCode();
  void onAnswerSheet();
  void onSubjectFile();
  void onSettings();
  void onAbout();
  void onUpdate();
  void onExit();
  void onStaff();
  void onAuditTrail();
  void onDeidentifiedExport();
  // Opens a command's window through its hook when the roles allow the task (said otherwise);
  // false when they do not, or no window is there to open.
  bool openFor(store::Task task, const std::function<void(vorp::ui::Host &)> &hook);
  // Reads the session's roles into the context, once per run.
  void readAccess();
  void runSilentUpdateCheck();
  bool tableHasRows(const char *table) const;

  vorp::ui::AppContext m_ctx;
  store::clinic::Header m_clinic;
  QLabel *m_heading = nullptr;
  QLabel *m_version = nullptr;
  QLabel *m_hint = nullptr;
  QLabel *m_demoNorms = nullptr;
  QFrame *m_menu = nullptr;
  QWidget *m_stage = nullptr;
  QFrame *m_submenu = nullptr;
  QFrame *m_updateNotice = nullptr;
  QPushButton *m_subjectDetails = nullptr;
  QWidget *m_registrationPanel = nullptr;
  QWidget *m_settingsPanel = nullptr;
  QList<QPointer<QWidget>> m_panels;
  QTimer *m_updateTimer = nullptr;
  maintenance::UpdateCheck *m_updateCheck = nullptr;
  IdleLock *m_idleLock = nullptr;
  bool m_exiting = false;
};

} // namespace vorp::shell::ui
