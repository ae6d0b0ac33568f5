#include "reports/ui/Install.h"
#include "reports/ui/SubjectFileWindow.h"
#include "base/ui/Features.h"
#include "base/ui/Host.h"

namespace vorp::reports::ui {
void install(vorp::ui::Features &f) {
  f.subjectFile = [](vorp::ui::Host &main) {
    SubjectFileWindow w(main.dir(), main.widget());
    w.exec();
  };
}
} // namespace vorp::reports::ui
