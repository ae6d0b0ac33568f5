#pragma once
// What a subsystem's window may ask of the main window that opened it, without knowing the main
// window: the run's context, the parent for its windows, the panel reset, and the panels and the
// button that the registration panel works with. The main window is the one implementation.

#include "base/ui/AppContext.h"

class QPushButton;
class QWidget;

namespace vorp::ui {

class Host {
public:
  virtual ~Host() = default;
  // The main window as a widget: the parent of the windows and panels opened from its menu.
  virtual QWidget *widget() = 0;
  virtual const AppContext &context() const = 0;
  const ProgramDir &dir() const { return context().dir; }
  // Hides every panel and the submenu, enables "مشخصات آزمودنی", and lets panels drop unsaved input.
  virtual void panelReset() = 0;
  // The panels that live inside the main window, made on first use (a start paints the window
  // without building what it does not show yet).
  virtual QWidget *registrationPanel() = 0;
  virtual QWidget *settingsPanel() = 0;
  virtual QPushButton *subjectDetailsButton() const = 0;
};

} // namespace vorp::ui
