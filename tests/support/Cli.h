#pragma once
// vorp-cli run in the test's own process, with what it printed and its exit code; or, for tests of
// several programs at work on one folder at once, as processes of their own.

#include "base/ProgramDir.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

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

// vorp-cli --dir FIXTURE ARGS started as a process of its own: this test executable started again
// with CliProcessVariable set, which makes it run as vorp-cli. Started, not yet waited for.
inline constexpr char CliProcessVariable[] = "VORP_TEST_RUN_AS_CLI";
// Set in such a process's environment to a file's path: at its end the process writes there its
// peak resident memory (VmHWM, in kB), for tests of what a command costs in memory.
inline constexpr char CliPeakVariable[] = "VORP_TEST_CLI_PEAK_FILE";
std::unique_ptr<QProcess> startCliProcess(const ProgramDirFixture &fx, const QStringList &args);
// What a started process printed and its exit code, once it has ended (a process that does not end
// within the time is killed and counts as failed).
CliRun finishCliProcess(QProcess &p, int timeoutMs = 120000);
// The main of such a process.
int runAsCli(int argc, char **argv);

} // namespace vorp::test
