/*
 * Sets a window's style sheet from a skin loaded by number from the program directory;
 * applyCurrentSkin uses the stored current number and returns it.
 */
#include "shell/ui/Skinning.h"
#include "shell/Skins.h"

#include <QWidget>

namespace vorp::ui {

void applySkin(QWidget *window, const ProgramDir &dir, int n) { window->setStyleSheet(skins::load(dir, n)); }

int applyCurrentSkin(QWidget *window, const ProgramDir &dir) {
  const int n = skins::current(dir);
  applySkin(window, dir, n);
  return n;
}

} // namespace vorp::ui
