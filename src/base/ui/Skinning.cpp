/*
 * Puts a numbered skin's style sheet on a window, and marks labels as warnings with a dynamic
 * property, bold text and a red palette colour.
 */
#include "base/ui/Skinning.h"
#include "base/Skins.h"

#include <QPalette>
#include <QWidget>

namespace vorp::ui {

void applySkin(QWidget *window, const ProgramDir &dir, int n) { window->setStyleSheet(skins::load(dir, n)); }

void markAlert(QWidget *label) {
  // A property that a skin's style sheet can match to colour the label.
  label->setProperty("alert", true);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  // Without a skin the default palette still shows red.
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
  label->setPalette(pal);
}

int applyCurrentSkin(QWidget *window, const ProgramDir &dir) {
  const int n = skins::current(dir);
  applySkin(window, dir, n);
  return n;
}

} // namespace vorp::ui
