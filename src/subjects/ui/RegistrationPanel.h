#pragma once
// The registration panel inside the main window: one new, unsaved subject at a time, a proposed
// code, today's Persian date and the time; "ذخیره" checks and writes, "بستن" drops what was typed.

#include <QWidget>

class QPushButton;

namespace vorp::ui {
class Host;
}

namespace vorp::subjects::ui {

class SubjectForm;

class RegistrationPanel : public QWidget {
  Q_OBJECT
public:
  explicit RegistrationPanel(vorp::ui::Host &main);

  // Opens the panel for a new subject (the main window's submenu command).
  void start();
  // Forgets the unsaved new subject (every panel reset does this).
  void dropUnsaved();
  // Writes the new subject; true when it was saved.
  bool save();

  SubjectForm *form() const { return m_form; }
  QPushButton *saveButton() const { return m_save; }
  QPushButton *closeButton() const { return m_close; }

  // The panel of a main window, when it has one.
  static RegistrationPanel *of(vorp::ui::Host &main);

private:
  void proposeCode();
  void placeOverStage();

  vorp::ui::Host &m_main;
  SubjectForm *m_form = nullptr;
  QPushButton *m_save = nullptr;
  QPushButton *m_close = nullptr;
};

} // namespace vorp::subjects::ui
