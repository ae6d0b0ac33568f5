#pragma once
// Pictures of every window for the contact sheet and for looking at a window without clicking
// through the menu: each subsystem adds its windows in <folder>/ui/Shots.cpp; vorp-shots renders them.

#include "shell/ui/MainWindow.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace vorp::ui {

struct Shot {
  QString name; // file name without extension, e.g. "subjects-registration"
  // Builds and shows the window in the state to picture (the main window is open and populated
  // with the demonstration subjects 1, 2 and 3). Returns the widget to grab; the tool closes and
  // deletes it afterwards unless it is the main window.
  std::function<QWidget *(MainWindow &main)> make;
};

QList<Shot> allShots();

} // namespace vorp::ui
