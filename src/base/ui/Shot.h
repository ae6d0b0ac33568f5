#pragma once
// A picture of one window for the contact sheet and for looking at a window without clicking
// through the menu. Each subsystem lists its windows in <folder>/ui/Shots.cpp; only the vorp-shots
// program builds them.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace vorp::ui {

class Host;

struct Shot {
  QString name; // file name without extension, e.g. "subjects-registration"
  // Builds and shows the window in the state to picture (the main window is open and populated
  // with the demonstration subjects 1, 2 and 3). Returns the widget to grab; the tool closes and
  // deletes it afterwards unless it is the main window.
  std::function<QWidget *(Host &main)> make;
};

} // namespace vorp::ui
