#include "shell/CliCommands.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  const int rc = vorp::cli::run(args, out, err, vorp::ProgramDir::ofExecutable());
  out.flush();
  err.flush();
  return rc;
}
