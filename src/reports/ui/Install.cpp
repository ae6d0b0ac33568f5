/*
 * Fills in the report features: subject file opens a modal SubjectFileWindow, and history first
 * asks for a subject, then opens that subject's history window by its code.
 */
#include "reports/ui/Install.h"
#include "base/ui/Features.h"
#include "base/ui/Host.h"
#include "reports/ui/HistoryWindow.h"
#include "reports/ui/SubjectFileWindow.h"
#include "store/Schema.h"
#include "subjects/ui/SelectSubject.h"

namespace vorp::reports::ui {
void install(vorp::ui::Features &f) {
  f.subjectFile = [](vorp::ui::Host &main) {
    SubjectFileWindow w(main.dir(), main.widget());
    w.exec();
  };
  f.history = [](vorp::ui::Host &main) {
    if (const auto subject = subjects::ui::promptAndSelect(main.widget(), main.dir()))
      openHistory(main.context(), subject->value(store::schema::field::Code), main.widget());
  };
}
} // namespace vorp::reports::ui
