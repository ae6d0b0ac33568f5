#include "base/Addresses.h"
#include "shell/ui/Application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  vorp::shell::ui::setupApplication(app);
  vorp::shell::ui::installQtTranslation(app);
  QCommandLineParser options;
  options.addHelpOption();
  const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("The folder of the data files."),
                               QStringLiteral("DIR"));
  options.addOption(dir);
  options.process(app);
  vorp::ui::AppContext ctx;
  ctx.dir = options.isSet(dir) ? vorp::ProgramDir(options.value(dir)) : vorp::ProgramDir::forThisProgram();
  // An installed program's data folder is made on its first start (the lock file lives there too).
  QDir().mkpath(ctx.dir.path());
  ctx.updateServer = QUrl(QString::fromLatin1(vorp::addresses::UpdateServer));
  return vorp::shell::ui::runProgram(app, ctx);
}
