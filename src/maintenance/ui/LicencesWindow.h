#pragma once
// The parts of the program others made and the licence of each, opened from the about screen, with
// where the full texts are.

#include <QDialog>

class QTableWidget;

namespace vorp::maintenance::ui {

class LicencesWindow : public QDialog {
  Q_OBJECT
public:
  explicit LicencesWindow(QWidget *parent = nullptr);
  QTableWidget *table() const { return m_table; }

private:
  QTableWidget *m_table = nullptr;
};

} // namespace vorp::maintenance::ui
