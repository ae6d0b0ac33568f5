#include "cli/Commands.h"
#include "cli/CommandList.h"
#include "store/ServerAddress.h"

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
  addMaintenanceCommands(c);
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
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString opt = args.takeFirst();
    if (opt == QLatin1String("--dir")) {
      if (args.isEmpty()) {
        err << "vorp-cli: --dir needs a folder\n";
        return 2;
      }
      dir = ProgramDir(args.takeFirst()).withServer(dir.server());
    } else if (opt == QLatin1String("--server")) {
      if (args.isEmpty()) {
        err << "vorp-cli: --server needs a URL, postgresql://USER@HOST:PORT/DATABASE\n";
        return 2;
      }
      const QString url = args.takeFirst();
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
  if (!dir.onServer())
    dir = dir.withServer(store::serverOfFolder(dir.path()));
  const QString name = args.takeFirst();
  for (const Command &c : commands) {
    if (c.name == name) {
      Context ctx{dir, out, err};
      return c.run(ctx, args);
    }
  }
  err << "vorp-cli: unknown command " << name << "\n";
  usage(err, commands);
  return 2;
}

} // namespace vorp::cli
