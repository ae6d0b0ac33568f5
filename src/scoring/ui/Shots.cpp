#include "scoring/ui/ScoringWindow.h"
#include "shell/ui/Shots.h"

namespace vorp::scoring::ui {
// This subsystem's windows for vorp-shots.
void addShots(QList<vorp::ui::Shot> &shots) {
  // The main window stays as it is, so that the pictures after this one still find it shown.
  shots.append({QStringLiteral("scoring"), [](vorp::ui::MainWindow &main) -> QWidget * {
                  auto *w = new ScoringWindow(main.context());
                  w->show();
                  w->selectSubject(); // the picture tool answers the code prompt with "1"
                  return w;
                }});
}
} // namespace vorp::scoring::ui
