#include "support/Cli.h"
#include "cli/Commands.h"
#include "support/Fixtures.h"

#include <QTextStream>

namespace vorp::test {

CliRun runCli(const QStringList &args, const ProgramDir &defaultDir) {
  CliRun r;
  QTextStream out(&r.out), err(&r.err);
  r.code = cli::run(args, out, err, defaultDir);
  out.flush();
  err.flush();
  return r;
}

CliRun runCli(const ProgramDirFixture &fx, const QStringList &args) {
  return runCli(QStringList{QStringLiteral("--dir"), fx.path()} + args, fx.dir());
}

} // namespace vorp::test
