/*
 * Collects every part's commands into one list and runs vorp-cli. Leading options choose the
 * program directory or a server register, then the first remaining word names the command, which
 * receives the rest of the arguments. Before dispatch, the saved connection is applied and
 * leftovers of killed operations are swept. Commands that use the register are refused at once
 * when it cannot be written. Exit codes are 0 for success, 1 for a refused or failed step, and 2
 * for bad usage.
 */
#include "cli/Commands.h"
#include "cli/CommandList.h"
#include "store/DataFiles.h"
#include "store/RegisterPlace.h"
#include "store/ServerAddress.h"

#include <QDir>

namespace vorp::cli {

QList<Command> allCommands() {
  QList<Command> c;
  addStoreCommands(c);
  addCalendarCommands(c);
  addSubjectCommands(c);
  addScoringCommands(c);
  addProfileCommands(c);
  addReportCommands(c);
  addWorkbookCommands(c);
  addPaperFormCommands(c);
  addMaintenanceCommands(c);
  addStaffCommands(c);
  return c;
}

namespace {
void usage(QTextStream &s, const QList<Command> &commands) {
  s << "usage: vorp-cli [--dir DIR] [--server URL] COMMAND [ARGS]\n"
       "  --dir DIR     the program directory (default: the folder of the executable when it is\n"
       "                writable and not installed, else the machine's data folder)\n"
       "  --server URL  the register on a PostgreSQL server, postgresql://USER@HOST:PORT/DATABASE\n"
       "                (the password from PGPASSWORD or ~/.pgpass; TLS unless ?sslmode=disable)\n"
       "commands:\n";
  for (const Command &c : commands)
    s << "  " << c.name << " " << c.usage << "\n";
}
} // namespace

int run(const QStringList &argsIn, QTextStream &out, QTextStream &err, const ProgramDir &defaultDir) {
  QStringList args = argsIn;
  ProgramDir dir = defaultDir;
  const QList<Command> commands = allCommands();
  // Only options before the command name are read here. In "vorp-cli date --format 1", the
  // --format goes to the date command.
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString opt = args.takeFirst();
    if (opt == QLatin1String("--dir")) {
      if (args.isEmpty()) {
        err << "vorp-cli: --dir needs a folder\n";
        return 2;
      }
      dir = dir.withFolder(args.takeFirst());
    } else if (opt == QLatin1String("--server")) {
      if (args.isEmpty()) {
        err << "vorp-cli: --server needs a URL, postgresql://USER@HOST:PORT/DATABASE\n";
        return 2;
      }
      const QString url = args.takeFirst();
      // The URL is only checked to parse; the directory keeps the URL text itself.
      if (auto address = store::parseServerUrl(url); !address) {
        err << "vorp-cli: " << address.error() << "\n";
        return 2;
      }
      dir = dir.withServer(url);
    } else if (opt == QLatin1String("--help")) {
      usage(out, commands);
      return 0;
    } else {
      err << "vorp-cli: unknown option " << opt << "\n";
      usage(err, commands);
      return 2;
    }
  }
  if (args.isEmpty()) {
    usage(err, commands);
    return 2;
  }
  // Applied after the options, so it works on the folder or server that they chose.
  dir = store::withSavedConnection(dir);
  const QString name = args.takeFirst();
  // What killed operations left in the folder goes whenever nobody holds it; taken and let go at
  // once, so that the command itself holds the folder only where it must.
  if (const QString left = store::sweepLeftovers(dir, QStringLiteral("vorp-cli ") + name); !left.isEmpty())
    err << "vorp-cli: " << left << "\n";
  for (const Command &c : commands) {
    if (c.name == name) {
      // A register this account may not write is said as such, before anything is tried on it.
      if (c.usesRegister) {
        if (auto s = store::checkRegisterWritable(dir); !s) {
          err << "vorp-cli: the register in " << QDir::toNativeSeparators(dir.path())
              << " cannot be changed from here, so nothing was done: " << s.error()
              << " (copy the folder to one this account may write, or ask for the right to write it)\n";
          return 1;
        }
      }
      Context ctx{dir, out, err};
      // The arguments after the name are passed on, and the command's exit code becomes
      // vorp-cli's.
      return c.run(ctx, args);
    }
  }
  err << "vorp-cli: unknown command " << name << "\n";
  usage(err, commands);
  return 2;
}

} // namespace vorp::cli
