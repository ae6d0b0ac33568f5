/*
 * Registers the init command for the command-line shell. It calls ensureDataFiles on the context's
 * folder and reports on the context's streams which data files it made, or that none were missing.
 */
#include "shell/CliCommands.h"
#include "store/DataFiles.h"

namespace vorp::store {

void addCliCommands(QList<cli::Command> &commands) {
  commands.append({QStringLiteral("init"), QStringLiteral("            create the missing data files and say which"),
                   [](cli::Context &ctx, const QStringList &args) {
                     // Exit codes are 2 for a usage error, 1 when making the files failed, and 0
                     // otherwise. Nothing is created when arguments are given.
                     if (!args.isEmpty()) {
                       ctx.err << "vorp-cli init: takes no arguments\n";
                       return 2;
                     }
                     auto created = ensureDataFiles(ctx.dir);
                     if (!created) {
                       ctx.err << "vorp-cli init: " << created.error() << "\n";
                       return 1;
                     }
                     if (created->isEmpty())
                       ctx.out << "all data files exist in " << ctx.dir.path() << "\n";
                     for (const QString &f : *created)
                       ctx.out << "created " << ctx.dir.file(f) << "\n";
                     return 0;
                   }});
}

} // namespace vorp::store
