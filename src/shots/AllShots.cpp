/*
 * Gathers the window pictures of every subsystem into one list for vorp::shots. It passes the same
 * list to each subsystem's addShots in a fixed order, shell first and maintenance last.
 */
#include "shots/AllShots.h"
#include "administration/ui/Shots.h"
#include "maintenance/ui/Shots.h"
#include "profiles/ui/Shots.h"
#include "reports/ui/Shots.h"
#include "scoring/ui/Shots.h"
#include "shell/ui/Shots.h"
#include "subjects/ui/Shots.h"

namespace vorp::shots {
QList<vorp::ui::Shot> allShots() {
  QList<vorp::ui::Shot> s;
  shell::ui::addShots(s);
  subjects::ui::addShots(s);
  administration::ui::addShots(s);
  scoring::ui::addShots(s);
  profiles::ui::addShots(s);
  reports::ui::addShots(s);
  maintenance::ui::addShots(s);
  return s;
}
} // namespace vorp::shots
