#include "cli/Commands.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv) {
  // The reports paint pages and PDFs, which needs fonts and therefore a GUI application; the
  // off-screen platform gives one without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  const int rc = vorp::cli::run(args, out, err, vorp::ProgramDir::forThisProgram());
  out.flush();
  err.flush();
  return rc;
}
