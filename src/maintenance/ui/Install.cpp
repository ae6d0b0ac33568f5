#include "maintenance/ui/Install.h"
#include "base/Texts.h"
#include "base/ui/Features.h"
#include "base/ui/Host.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/AboutWindow.h"
#include "maintenance/ui/AuditWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/StaffWindow.h"
#include "maintenance/ui/UpdateWindow.h"
#include "profiles/ScoreExport.h"

#include <QDir>

namespace vorp::maintenance::ui {
namespace {
// The administrator's windows read the register once they are on screen, so that a failure is
// said over them.
template <class Window> void openAdministratorWindow(vorp::ui::Host &main) {
  auto *w = new Window(main.context(), main.widget());
  w->setWindowModality(Qt::ApplicationModal);
  w->show();
  w->reload();
}

// The researcher's export: scores under pseudonyms, written where the person chooses; the register's
// own files are refused as targets by the export itself.
void exportWithoutNames(vorp::ui::Host &main) {
  const QString path = vorp::ui::prompts().saveFile(main.widget(), t(texts::DeidentifiedSaveCaption),
                                                    QDir::home().filePath(QStringLiteral("scores-without-names.csv")),
                                                    QStringLiteral("CSV (*.csv)"));
  if (path.isEmpty())
    return;
  const auto done = profiles::exportDeidentifiedScores(main.dir(), path);
  if (!done) {
    vorp::ui::error(main.widget(), t(texts::ErrorTitle), vorp::ui::failureText(done));
    return;
  }
  vorp::ui::information(
      main.widget(), t(texts::SuccessTitle),
      t(texts::DeidentifiedDone)
          .arg(QString::number(done.value().lines), vorp::texts::ltr(QDir::toNativeSeparators(path))));
}
} // namespace

// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &f) {
  // The main window is hidden and closes itself after this; the exit window stands on its own.
  f.exitWindow = [](vorp::ui::Host &main) {
    auto *w = new ExitWindow(main.context());
    w->show();
    w->activateWindow();
  };
  f.about = [](vorp::ui::Host &main) {
    auto *w = new AboutWindow(main.dir(), main.widget());
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
  };
  f.staff = &openAdministratorWindow<StaffWindow>;
  f.auditTrail = &openAdministratorWindow<AuditWindow>;
  f.deidentifiedExport = &exportWithoutNames;
  f.update = [](vorp::ui::Host &main) {
    auto *w = new UpdateWindow(main.context(), main.widget());
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
  };
}
} // namespace vorp::maintenance::ui
