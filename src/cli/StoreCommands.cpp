/*
 * Registers three vorp-cli commands that work on the program folder's stores: `init` creates
 * missing data files, `server-migrate` copies a folder register into a server database, and
 * `import-legacy` converts old Jet files into the folder. Each command is a lambda that takes the
 * context and its arguments, writes errors to `ctx.err` and results to `ctx.out`. The exit codes
 * are 2 for a wrong call, 1 when the work itself fails, and 0 on success.
 */
#include "cli/CommandList.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/LegacyImport.h"
#include "store/RegisterPlace.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerMigration.h"

#include <QFileInfo>

namespace vorp::cli {
using namespace vorp::store;

void addStoreCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("init"), QStringLiteral("            create the missing data files and say which"),
                   [](cli::Context &ctx, const QStringList &args) {
                     if (!args.isEmpty()) {
                       ctx.err << "vorp-cli init: takes no arguments\n";
                       return 2;
                     }
                     // On success `created` holds what `ensureDataFiles` made. That value is
                     // passed with the folder to `createdReport`, and each line it returns is
                     // printed on its own.
                     auto created = ensureDataFiles(ctx.dir);
                     if (!created) {
                       ctx.err << "vorp-cli init: " << created.error() << "\n";
                       return 1;
                     }
                     for (const QString &line : createdReport(ctx.dir, *created))
                       ctx.out << line << "\n";
                     return 0;
                   }});
  commands.append(
      {QStringLiteral("server-migrate"),
       QStringLiteral("URL  copy the folder's register, settings and norms into an empty database on a server and "
                      "compare every row"),
       [](cli::Context &ctx, const QStringList &args) {
         if (args.size() != 1) {
           ctx.err << "vorp-cli server-migrate: give the server, postgresql://USER@HOST:PORT/DATABASE\n";
           return 2;
         }
         // This is a usage error (2), not a failure: the source of a migration has to be a folder
         // register given with `--dir`.
         if (!movableToServer(ctx.dir)) {
           ctx.err << "vorp-cli server-migrate: the register is copied from a folder (--dir), not from a server\n";
           return 2;
         }
         // The URL is parsed here only to reject a malformed one early with code 2. The parsed
         // address is discarded, and `migrateToServer` receives the raw text again.
         if (auto address = parseServerUrl(args.first()); !address) {
           ctx.err << "vorp-cli server-migrate: " << address.error() << "\n";
           return 2;
         }
         auto report = migrateToServer(ctx.dir, args.first());
         if (!report) {
           ctx.err << "vorp-cli server-migrate: " << report.error() << "\n";
           return 1;
         }
         ctx.out << report->summary();
         return 0;
       }});
  commands.append(
      {QStringLiteral("import-legacy"),
       QStringLiteral("FOLDER [--force]  convert the old program's Jet files in FOLDER into the program directory"),
       [](cli::Context &ctx, const QStringList &argsIn) {
         QStringList args = argsIn;
         // `removeAll` drops every `--force`, wherever it stands, so `X --force` and `--force X`
         // both work and a repeated flag counts once. Exactly one argument, the folder, must
         // remain.
         const bool force = args.removeAll(QStringLiteral("--force")) > 0;
         if (args.size() != 1) {
           ctx.err << "vorp-cli import-legacy: give one folder (and optionally --force)\n";
           return 2;
         }
         const QString folder = args.first();
         if (!QFileInfo(folder).isDir()) {
           ctx.err << "vorp-cli import-legacy: no folder " << folder << "\n";
           return 2;
         }
         const QStringList found = findJetFiles(folder);
         if (found.isEmpty()) {
           ctx.err << "vorp-cli import-legacy: " << folder
                   << " holds no Jet file named TELMAR.mdb, Theme.skn or Tgreen.adz\n";
           return 1;
         }
         // A register that already holds subjects is only replaced when asked for.
         if (found.contains(QLatin1String(store::schema::file::Subjects)) && !force &&
             fileKind(ctx.dir.file(store::schema::file::Subjects)) == FileKind::SQLite) {
           auto conn = Connection::open(ctx.dir, store::schema::file::Subjects);
           const qint64 n = conn ? rowCount(*conn.value(), store::schema::table::Subject).valueOr(1) : 1;
           if (n > 0) {
             ctx.err << "vorp-cli import-legacy: the register in " << ctx.dir.path() << " holds " << n
                     << " subjects; add --force to replace it (it is kept as TELMAR.mdb.before-import)\n";
             return 1;
           }
         }
         // `convertLegacy` is reached only once the folder exists, holds at least one Jet file and
         // has passed the guard above.
         auto report = convertLegacy(folder, ctx.dir);
         if (!report) {
           ctx.err << "vorp-cli import-legacy: " << report.error() << "\n";
           return 1;
         }
         ctx.out << report->summary();
         return 0;
       }});
}

} // namespace vorp::cli
