#pragma once
#include "store/Database.h"

#include <optional>
// The clinic-details sub-panel: the clinic's name, address and six contact lines. The heading of
// the main window follows the name while it is typed; "بستن" and the panel reset drop what was not
// saved, and the heading goes back to the saved name.

#include <QFrame>
#include <QHash>

class QLineEdit;

namespace vorp::shell::ui {

class MainWindow;

class ClinicDetailsPanel : public QFrame {
  Q_OBJECT
public:
  explicit ClinicDetailsPanel(MainWindow &main);
  // Re-reads the clinic row into the inputs and shows the sub-panel.
  void open();
  // The input of a Theme field (Name, Adress, T1..T6).
  QLineEdit *input(const QString &field) const { return m_inputs.value(field); }

protected:
  void hideEvent(QHideEvent *e) override;

private:
  void save();

  MainWindow &m_main;
  QHash<QString, QLineEdit *> m_inputs;
  // The clinic row as read when the panel opened, to tell what another workstation changed since;
  // unset when it could not be read.
  std::optional<store::Row> m_read;
  QString m_savedName;
  QString m_savedAddress;
  bool m_open = false;
};

} // namespace vorp::shell::ui
