#pragma once
// vorp-cli run in the test's own process, with what it printed and its exit code.

#include "base/ProgramDir.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace vorp::test {

class ProgramDirFixture;

struct CliRun {
  int code = 0;
  QString out, err;
};

// vorp-cli ARGS; `defaultDir` is the program directory when ARGS give no --dir.
CliRun runCli(const QStringList &args, const ProgramDir &defaultDir = ProgramDir(QDir::tempPath()));
// vorp-cli --dir FIXTURE ARGS, as a script names the program directory.
CliRun runCli(const ProgramDirFixture &fx, const QStringList &args);

} // namespace vorp::test
