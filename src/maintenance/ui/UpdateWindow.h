#pragma once
// The update window (FrmUpdate): checks the maker's version file on request and, when a newer
// version exists, hands over to the download window. An unreachable server is said, never fatal.

#include "base/ui/AppContext.h"
#include "maintenance/UpdateCheck.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace vorp::maintenance::ui {

class UpdateWindow : public QDialog {
  Q_OBJECT
public:
  explicit UpdateWindow(vorp::ui::AppContext ctx, QWidget *parent = nullptr);
  ~UpdateWindow() override;

  QLabel *versionLabel() const { return m_version; }
  QPushButton *checkButton() const { return m_check; }
  bool checking() const { return m_checking; }
  // Whether the machine is online, asked before each check: the system's answer unless a test
  // replaces it (base/Hooks.h); an empty one lets every check go ahead.
  struct Hooks {
    std::function<bool()> machineOnline = &UpdateCheck::machineOnline;
  };

  void check();

signals:
  // The download window was opened for a newer version (this window closes).
  void downloadOpened(QWidget *downloadWindow);

private:
  void done(bool fetched, bool newer);

  vorp::ui::AppContext m_ctx;
  QLabel *m_version = nullptr;
  QPushButton *m_check = nullptr;
  UpdateCheck *m_updateCheck = nullptr;
  bool m_checking = false;
};

} // namespace vorp::maintenance::ui
