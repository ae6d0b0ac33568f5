#include "scoring/ui/Shots.h"
#include "base/ui/Host.h"
#include "scoring/ui/ScoringWindow.h"

namespace vorp::scoring::ui {

void addShots(QList<vorp::ui::Shot> &shots) {
  // The main window stays as it is, so that the pictures after this one still find it shown.
  shots.append({QStringLiteral("scoring"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new ScoringWindow(main.context());
                  w->show();
                  w->selectSubject(); // the picture tool answers the code prompt with "1"
                  return w;
                }});
}
} // namespace vorp::scoring::ui
