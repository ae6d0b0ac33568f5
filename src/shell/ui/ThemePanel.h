#pragma once
// The theme sub-panel: the skin number with next and previous. Every change is applied to the main
// window at once and stored as the current skin.

#include <QFrame>

class QLineEdit;
class QPushButton;

namespace vorp::shell::ui {

class MainWindow;

class ThemePanel : public QFrame {
  Q_OBJECT
public:
  explicit ThemePanel(MainWindow &main);
  // Shows the sub-panel with the current skin number.
  void open();
  QLineEdit *numberBox() const { return m_box; }
  int appliedNumber() const { return m_applied; }

private:
  void onNumberChanged();
  void step(int delta);

  MainWindow &m_main;
  QLineEdit *m_box = nullptr;
  int m_applied = 0;
  bool m_adjusting = false;
};

} // namespace vorp::shell::ui
