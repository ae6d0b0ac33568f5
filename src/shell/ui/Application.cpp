#include "shell/ui/Application.h"
#include "shell/SingleInstance.h"
#include "base/Skins.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PasswordDialog.h"
#include "shell/ui/ServerPanel.h"
#include "base/ui/Messages.h"
#include "shell/ui/Texts.h"
#include "shell/ui/WaitDialog.h"
#include "store/DataFiles.h"
#include "store/LegacyImport.h"
#include "store/ServerAddress.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

// Resources of a static library must be registered by name, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(vorp); }

namespace vorp::ui {

void setupApplication(QApplication &app) {
  initResources();
  app.setApplicationName(QStringLiteral("VORP"));
  app.setLayoutDirection(Qt::RightToLeft);
  QString family;
  for (const char *res : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"}) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(res));
    if (id >= 0 && family.isEmpty())
      family = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  if (!family.isEmpty()) {
    QFont f(family);
    f.setPointSize(10);
    app.setFont(f);
  }
}

bool convertLegacyFiles(const AppContext &ctx) {
  const QStringList found = store::findJetFiles(ctx.dir.path());
  if (found.isEmpty())
    return true;
  const QString title = QString::fromUtf8(texts::LegacyTitle);
  if (!store::jetReadable()) {
    information(nullptr, title,
                QString::fromUtf8(texts::LegacyNoReader)
                    .arg(texts::ltrLines(found), texts::ltr(QDir::toNativeSeparators(ctx.dir.path()))));
    return false;
  }
  if (!askYesNo(nullptr, title, QString::fromUtf8(texts::LegacyFound).arg(texts::ltrLines(found)))) {
    information(nullptr, title, QString::fromUtf8(texts::LegacyDeclined));
    return false;
  }
  auto report = store::convertLegacy(ctx.dir.path(), ctx.dir);
  if (!report) {
    error(nullptr, QString::fromUtf8(texts::DataErrorTitle), QString::fromUtf8(texts::LegacyFailed).arg(report.error()));
    return false;
  }
  information(nullptr, title, QString::fromUtf8(texts::LegacyDone).arg(report->summary()));
  return true;
}

MainWindow *showMainWindow(const AppContext &ctx) {
  auto *w = new MainWindow(ctx);
  w->show();
  return w;
}

MainWindow *startProgram(const AppContext &ctx) {
  // The earlier program's files are converted into a folder, never onto a server.
  if (!ctx.dir.onServer() && !convertLegacyFiles(ctx))
    return nullptr;
  auto created = store::ensureDataFiles(ctx.dir);
  if (!created) {
    // A server that cannot be reached is said as such, with what stood in the way; the folder's
    // own files are never used instead.
    if (ctx.dir.onServer()) {
      const auto address = store::parseServerUrl(ctx.dir.server());
      const QString problem = serverProblemText(address ? address->display() : ctx.dir.server(), created.error());
      error(nullptr, QString::fromUtf8(texts::DataErrorTitle),
            QString::fromUtf8(texts::ServerErrorText).arg(ctx.dir.server(), created.error(), problem));
    } else {
      error(nullptr, QString::fromUtf8(texts::DataErrorTitle),
            QString::fromUtf8(texts::DataErrorText).arg(created.error()));
    }
    return nullptr;
  }
  if (auto s = skins::ensureFiles(ctx.dir); !s)
    warning(nullptr, QString::fromUtf8(texts::DataErrorTitle), s.error());
  installAllFeatures();
  MainWindow *main = showMainWindow(ctx);
  if (!created->isEmpty() && ctx.dir.onServer()) {
    information(nullptr, QString::fromUtf8(texts::FilesCreatedTitle),
                QString::fromUtf8(texts::TablesCreatedText).arg(ctx.dir.server(), texts::ltrLines(*created)));
  } else if (!created->isEmpty()) {
    // Full paths: on a first start the user learns where the register now lives.
    QStringList paths;
    for (const QString &name : *created)
      paths << QDir::toNativeSeparators(ctx.dir.file(name));
    information(nullptr, QString::fromUtf8(texts::FilesCreatedTitle),
                QString::fromUtf8(texts::FilesCreatedText).arg(texts::ltrLines(paths)));
  }
  return main;
}

int runProgram(QApplication &app, const AppContext &given) {
  AppContext ctx = given;
  if (!ctx.dir.onServer())
    ctx.dir = ctx.dir.withServer(store::serverOfFolder(ctx.dir.path()));
  // A server that wants a password libpq found nowhere asks the user, once per run.
  store::setPasswordPrompt(askServerPassword);
  showWaitsForTheRegister();
  // A register this account may not write is said as such; no other register is opened instead.
  if (auto s = store::checkRegisterWritable(ctx.dir); !s) {
    error(nullptr, QString::fromUtf8(texts::DataErrorTitle),
          QString::fromUtf8(texts::RegisterNotWritable).arg(texts::ltr(QDir::toNativeSeparators(ctx.dir.path())), s.error()));
    return 1;
  }
  SingleInstance guard(ctx.dir.path());
  if (!guard.acquired() && !guard.heldByAnother()) {
    error(nullptr, QString::fromUtf8(texts::DataErrorTitle), QString::fromUtf8(texts::DataErrorText).arg(guard.error()));
    return 1;
  }
  if (!guard.leftoverProblem().isEmpty())
    warning(nullptr, QString::fromUtf8(texts::DataErrorTitle), guard.leftoverProblem());
  if (!guard.acquired()) {
    information(nullptr, QString::fromUtf8(texts::AlreadyRunningTitle),
                QString::fromUtf8(guard.refusedByProgram() ? texts::AlreadyRunning : texts::DataFilesBusy));
    return 1;
  }
  if (!startProgram(ctx))
    return 1;
  return app.exec();
}

} // namespace vorp::ui
