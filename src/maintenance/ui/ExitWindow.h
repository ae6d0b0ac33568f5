#pragma once
// The way out of the program (exitpro): asks for confirmation and offers a backup first. Confirm
// ends the program or, with the box ticked, opens the backup window; return loads a fresh main
// window.

#include "base/ui/AppContext.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QTimer;

namespace vorp::maintenance::ui {

class PictureButton;

class ExitWindow : public QWidget {
  Q_OBJECT
public:
  explicit ExitWindow(vorp::ui::AppContext ctx, QWidget *parent = nullptr);

  QCheckBox *backupBox() const { return m_backup; }
  PictureButton *leaveButton() const { return m_leave; }
  PictureButton *returnButton() const { return m_return; }
  QTimer *captionTimer() const { return m_timer; }

  // One step of the caption animation (the 500 ms timer calls it).
  void switchCaption();
  void confirm();
  void goBack();

  // How "return" brings a fresh main window back. The main window sits above this layer, so the
  // program hands its opener in once at start as this window's hook (base/Hooks.h); without one,
  // return only closes this window.
  struct Hooks {
    std::function<void(const vorp::ui::AppContext &)> openMainWindow;
  };

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  vorp::ui::AppContext m_ctx;
  QCheckBox *m_backup = nullptr;
  PictureButton *m_leave = nullptr;
  PictureButton *m_return = nullptr;
  QTimer *m_timer = nullptr;
  bool m_done = false;
};

} // namespace vorp::maintenance::ui
