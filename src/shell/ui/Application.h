#pragma once
#include "base/ui/AppContext.h"

class QApplication;

namespace vorp::shell::ui {
// Right-to-left layout, the bundled Persian font as the default font, names for settings.
void setupApplication(QApplication &app);
// Qt's own words (the buttons of its dialogs, the file dialog, the context menus) in Persian, as
// the rest of the program: its translation from the translations folder beside the program on
// Windows, from Qt's on Linux. Only the program's windows take it: vorp-cli keeps Qt's English
// (its messages and the system's error texts are English).
void installQtTranslation(QApplication &app);
// The whole desktop program on one program directory: single copy, then startProgram and the event loop.
int runProgram(QApplication &app, const vorp::ui::AppContext &ctx);
// What the program says, in its own language, of a register in `dir` this account may not write;
// empty when it may.
QString registerNotWritableText(const ProgramDir &dir);
class MainWindow;
// Everything before the event loop: earlier files, data files, skins, the main window and the
// first-start notice. Returns the main window, or nullptr when the program cannot go on.
MainWindow *startProgram(const vorp::ui::AppContext &ctx);
// Finds the earlier installation's Jet files in the program directory and, on the user's yes,
// converts them (never into a register on a server: nothing is asked there). False when the
// program cannot go on (declined, or the conversion failed).
bool convertLegacyFiles(const vorp::ui::AppContext &ctx);
// Shows a new main window (start-up, and the return from the exit window).
MainWindow *showMainWindow(const vorp::ui::AppContext &ctx);
} // namespace vorp::shell::ui
