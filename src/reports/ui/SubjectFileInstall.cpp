#include "shell/ui/Features.h"
#include "shell/ui/Shots.h"

namespace vorp::reports::ui {
void installSubjectFile(vorp::ui::Features &) {}
void addSubjectFileShots(QList<vorp::ui::Shot> &) {}
} // namespace vorp::reports::ui
