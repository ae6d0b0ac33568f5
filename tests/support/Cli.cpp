/*
 * Runs cli::run in one of two ways: in this process, with its output caught in strings, or as a
 * process of its own by starting this test executable again with CliProcessVariable set, with
 * runAsCli as that process's main. dirArguments puts --dir, plus --server on the server engine,
 * before the caller's arguments. finishCliProcess waits for a started process and reads it.
 */
#include "support/Cli.h"
#include "cli/Commands.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTextStream>
#include <cstdio>

namespace vorp::test {

CliRun runCli(const QStringList &args, const ProgramDir &defaultDir) {
  CliRun r;
  QTextStream out(&r.out), err(&r.err);
  r.code = cli::run(args, out, err, defaultDir);
  // The streams buffer, so they are flushed before r is returned, or its texts could be
  // incomplete.
  out.flush();
  err.flush();
  return r;
}

// How a script names the fixture's register: its folder, and its server when it is on one.
QStringList dirArguments(const ProgramDirFixture &fx) {
  QStringList a{QStringLiteral("--dir"), fx.path()};
  if (fx.server())
    a << QStringLiteral("--server") << fx.server()->url();
  return a;
}

CliRun runCli(const ProgramDirFixture &fx, const QStringList &args) {
  return runCli(dirArguments(fx) + args, fx.dir());
}

std::unique_ptr<QProcess> startCliProcess(const ProgramDirFixture &fx, const QStringList &args) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(CliProcessVariable), QStringLiteral("1"));
  // The offscreen platform lets the child's QGuiApplication start without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p->setProcessEnvironment(env);
  p->start(QCoreApplication::applicationFilePath(), dirArguments(fx) + args);
  return p;
}

CliRun finishCliProcess(QProcess &p, int timeoutMs) {
  CliRun r;
  if (!p.waitForFinished(timeoutMs)) {
    // A process past its time is killed and then reaped, and counts as failed with -1.
    p.kill();
    p.waitForFinished();
    r.code = -1;
  } else {
    // A crash also gives -1, whatever exitCode holds.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

int runAsCli(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  // Drops the program path, so cli::run sees only the command's arguments.
  args.removeFirst();
  const int rc = cli::run(args, out, err, ProgramDir(QDir::tempPath()));
  out.flush();
  err.flush();
  // Reads the Linux status file: from a line like "VmHWM: 12345 kB", mid(6) drops the label and
  // the first word, 12345, is written.
  if (const QString peakFile = qEnvironmentVariable(CliPeakVariable); !peakFile.isEmpty()) {
    QFile status(QStringLiteral("/proc/self/status")), peak(peakFile);
    if (status.open(QIODevice::ReadOnly) && peak.open(QIODevice::WriteOnly))
      for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
          peak.write(line.mid(6).trimmed().split(' ').first());
  }
  return rc;
}

} // namespace vorp::test
