#include "base/Addresses.h"
#include "shell/ui/Application.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  vorp::ui::setupApplication(app);
  vorp::ui::AppContext ctx;
  ctx.dir = vorp::ProgramDir::ofExecutable();
  ctx.updateServer = QUrl(QString::fromLatin1(vorp::addresses::UpdateServer));
  return vorp::ui::runProgram(app, ctx);
}
