#include "shell/ui/Features.h"

namespace vorp {
namespace shell::ui { void install(vorp::ui::Features &); }
namespace subjects::ui { void install(vorp::ui::Features &); }
namespace administration::ui { void install(vorp::ui::Features &); }
namespace scoring::ui { void install(vorp::ui::Features &); }
namespace profiles::ui { void install(vorp::ui::Features &); }
namespace reports::ui { void install(vorp::ui::Features &); }
namespace maintenance::ui { void install(vorp::ui::Features &); }
} // namespace vorp

namespace vorp::ui {

Features &features() {
  static Features f;
  return f;
}

void installAllFeatures() {
  Features &f = features();
  f = Features();
  shell::ui::install(f);
  subjects::ui::install(f);
  administration::ui::install(f);
  scoring::ui::install(f);
  profiles::ui::install(f);
  reports::ui::install(f);
  maintenance::ui::install(f);
}

} // namespace vorp::ui
