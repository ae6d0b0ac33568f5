/*
 * Defines vorp::ui::allShots, declaring each subsystem's addShots here rather than through its
 * header. It passes one list to the seven subsystems in turn, shell first and maintenance last,
 * and returns that list.
 */
#include "shell/ui/Shots.h"

namespace vorp {
namespace shell::ui { void addShots(QList<vorp::ui::Shot> &); }
namespace subjects::ui { void addShots(QList<vorp::ui::Shot> &); }
namespace administration::ui { void addShots(QList<vorp::ui::Shot> &); }
namespace scoring::ui { void addShots(QList<vorp::ui::Shot> &); }
namespace profiles::ui { void addShots(QList<vorp::ui::Shot> &); }
namespace reports::ui { void addShots(QList<vorp::ui::Shot> &); }
namespace maintenance::ui { void addShots(QList<vorp::ui::Shot> &); }
} // namespace vorp

namespace vorp::ui {
QList<Shot> allShots() {
  QList<Shot> s;
  shell::ui::addShots(s);
  subjects::ui::addShots(s);
  administration::ui::addShots(s);
  scoring::ui::addShots(s);
  profiles::ui::addShots(s);
  reports::ui::addShots(s);
  maintenance::ui::addShots(s);
  return s;
}
} // namespace vorp::ui
