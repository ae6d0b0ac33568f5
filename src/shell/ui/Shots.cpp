#include "shell/ui/Shots.h"

namespace vorp::shell::ui {
void addShots(QList<vorp::ui::Shot> &shots) {
  shots.append({QStringLiteral("shell-main"), [](vorp::ui::MainWindow &main) -> QWidget * { return &main; }});
}
} // namespace vorp::shell::ui
