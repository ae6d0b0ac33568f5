#pragma once
// Small pieces the start screen, the administration window and the answer sheet build alike.

#include "base/Texts.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace vorp::administration::ui {

// A working window of the program: fixed size and place (in twips), its caption, deleted on close.
void setUpWindow(QWidget *w, const char *objectName, const char *caption, int widthTwips, int heightTwips);

// A command button showing its caption, found by tests under `objectName`.
QPushButton *commandButton(const char *caption, const char *objectName, QWidget *parent);

// The row of "ذخیره" (save) and "خروج" (exit, which closes the window) at the foot of `root`.
// Returns the save button.
QPushButton *addSaveAndExit(QBoxLayout *root, QWidget *window);

} // namespace vorp::administration::ui
