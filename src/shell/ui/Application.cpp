#include "shell/ui/Application.h"
#include "base/Skins.h"
#include "base/ui/Messages.h"
#include "shell/SingleInstance.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Texts.h"
#include "store/AuditAnchor.h"
#include "store/DataFiles.h"
#include "store/LegacyImport.h"
#include "store/RegisterPlace.h"
#include "store/Texts.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Resources of a static library must be registered by name, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(vorp); }

namespace vorp::shell::ui {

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

void installQtTranslation(QApplication &app) {
#ifdef Q_OS_WIN
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
  auto *translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"), folder))
    app.installTranslator(translator);
  else
    qWarning("Qt's Persian translation (qtbase_fa.qm) is not in %s; Qt's own buttons stay in English",
             qPrintable(QDir::toNativeSeparators(folder)));
}

bool convertLegacyFiles(const vorp::ui::AppContext &ctx) {
  const QStringList found = store::legacyFilesToConvert(ctx.dir);
  if (found.isEmpty())
    return true;
  const QString title = QString::fromUtf8(texts::LegacyTitle);
  if (!store::jetReadable()) {
    vorp::ui::information(nullptr, title,
                          QString::fromUtf8(texts::LegacyNoReader)
                              .arg(texts::ltrLines(found), texts::ltr(QDir::toNativeSeparators(ctx.dir.path()))));
    return false;
  }
  if (!vorp::ui::askYesNo(nullptr, title, QString::fromUtf8(texts::LegacyFound).arg(texts::ltrLines(found)))) {
    vorp::ui::information(nullptr, title, QString::fromUtf8(texts::LegacyDeclined));
    return false;
  }
  auto report = store::convertLegacy(ctx.dir.path(), ctx.dir);
  if (!report) {
    vorp::ui::error(nullptr, QString::fromUtf8(texts::DataErrorTitle),
                    QString::fromUtf8(texts::LegacyFailed).arg(report.error()));
    return false;
  }
  vorp::ui::information(nullptr, title, QString::fromUtf8(texts::LegacyDone).arg(report->summary()));
  return true;
}

MainWindow *showMainWindow(const vorp::ui::AppContext &ctx) {
  auto *w = new MainWindow(ctx);
  w->show();
  return w;
}

MainWindow *startProgram(const vorp::ui::AppContext &ctx) {
  if (!convertLegacyFiles(ctx))
    return nullptr;
  auto created = store::ensureDataFiles(ctx.dir);
  if (!created) {
    // A register that cannot be opened is never replaced by another (a server's by the folder's).
    vorp::ui::error(nullptr, QString::fromUtf8(texts::DataErrorTitle),
                    store::openFailureText(ctx.dir, created.error()));
    return nullptr;
  }
  if (auto s = skins::ensureFiles(ctx.dir); !s)
    vorp::ui::warning(nullptr, QString::fromUtf8(texts::DataErrorTitle), s.error());
  // This workstation keeps the audit trail's head as it finds it, outside the register: a chain its
  // owner cuts or writes anew later disagrees with it. (Not a reason to keep the program from
  // starting when it cannot be kept: the check of the chain says so.)
  if (auto s = store::anchorAuditHead(ctx.dir); !s)
    qWarning("the audit trail's head was not kept: %s", qPrintable(s.error()));
  MainWindow *main = showMainWindow(ctx);
  if (!created->isEmpty())
    vorp::ui::information(nullptr, QString::fromUtf8(texts::FilesCreatedTitle),
                          store::createdNotice(ctx.dir, *created));
  return main;
}

QString registerNotWritableText(const ProgramDir &dir) {
  // Said in the window's own words; only the system's reason is the system's.
  const auto problem = store::registerWriteProblem(dir);
  if (!problem)
    return QString();
  return QString::fromUtf8(texts::RegisterNotWritable)
      .arg(texts::ltr(QDir::toNativeSeparators(dir.path())), texts::ltr(problem->path), problem->reason);
}

int runProgram(QApplication &app, const vorp::ui::AppContext &given) {
  vorp::ui::AppContext ctx = given;
  ctx.dir = store::withSavedConnection(ctx.dir);
  installAllFeatures();
  // A register this account may not write is said as such; no other register is opened instead.
  if (const QString notWritable = registerNotWritableText(ctx.dir); !notWritable.isEmpty()) {
    vorp::ui::error(nullptr, QString::fromUtf8(texts::DataErrorTitle), notWritable);
    return 1;
  }
  SingleInstance guard(ctx.dir.path());
  if (!guard.acquired() && !guard.heldByAnother()) {
    vorp::ui::error(nullptr, QString::fromUtf8(texts::DataErrorTitle),
                    QString::fromUtf8(store::texts::DataErrorText).arg(guard.error()));
    return 1;
  }
  if (!guard.leftoverProblem().isEmpty())
    vorp::ui::warning(nullptr, QString::fromUtf8(texts::DataErrorTitle), guard.leftoverProblem());
  if (!guard.acquired()) {
    vorp::ui::information(nullptr, QString::fromUtf8(texts::AlreadyRunningTitle),
                          QString::fromUtf8(guard.refusedByProgram() ? texts::AlreadyRunning : texts::DataFilesBusy));
    return 1;
  }
  if (!startProgram(ctx))
    return 1;
  return app.exec();
}

} // namespace vorp::shell::ui
