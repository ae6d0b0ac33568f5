/*
 * Hooks the subject-file window into the main window's feature set and its shot list.
 */
#include "reports/ui/SubjectFileWindow.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Shots.h"

namespace vorp::reports::ui {

void installSubjectFile(vorp::ui::Features &f) {
  f.subjectFile = [](vorp::ui::MainWindow &main) {
    // Lives on the stack, so it is destroyed as soon as exec returns.
    SubjectFileWindow w(main.dir(), &main);
    w.exec();
  };
}

void addSubjectFileShots(QList<vorp::ui::Shot> &s) {
  s.append({QStringLiteral("reports-subject-file"), [](vorp::ui::MainWindow &main) -> QWidget * {
              // Heap-allocated with the main window as parent and shown without exec, so the shot
              // returns at once.
              auto *w = new SubjectFileWindow(main.dir(), &main);
              w->selectCode(QStringLiteral("1"));
              w->show();
              return w;
            }});
}

} // namespace vorp::reports::ui
