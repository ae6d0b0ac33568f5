/*
 * Adds the verify-update, backup and restore commands. verify-update checks an installer against
 * its FILE.minisig, using the built-in or a given public key and the program's own version, and
 * never touches the register. backup and restore call backupDatabase and restoreDatabase on the
 * command's directory and turn their results into messages and exit codes: 2 for wrong arguments,
 * 1 for a refusal or failure.
 */
#include "cli/CommandList.h"
#include "maintenance/Backup.h"
#include "maintenance/UpdateSignature.h"

#include <QFile>

#include <QFileInfo>

namespace vorp::cli {
using namespace vorp::maintenance;

// This subsystem's vorp-cli commands. Both go through the same routines as the backup window, so
// a backup is a consistent copy that appears only when complete and a restore checks its file,
// keeps the old database and swaps the new one in at once.
void addMaintenanceCommands(QList<Command> &commands) {
  commands.append(
      {QStringLiteral("verify-update"),
       QStringLiteral("FILE [--public-key KEY.pub] [--target PLATFORM]   check an installer against FILE.minisig as "
                      "the program does before it runs one (exit 0 only when it would be run)"),
       [](cli::Context &ctx, const QStringList &argsIn) {
         QStringList args = argsIn;
         QString keyFile, platform = currentPlatform();
         QStringList files;
         while (!args.isEmpty()) {
           const QString a = args.takeFirst();
           // The conditional picks which string receives the value. A flag with nothing after it
           // fails this test and is reported as incomplete below.
           if ((a == QLatin1String("--public-key") || a == QLatin1String("--target")) && !args.isEmpty())
             (a == QLatin1String("--public-key") ? keyFile : platform) = args.takeFirst();
           else if (a.startsWith(QLatin1String("--")) || a.isEmpty()) {
             ctx.err << "vorp-cli verify-update: unknown or incomplete option " << a << "\n";
             return 2;
           } else
             files << a;
         }
         // Exactly one installer path is required, and options may stand before or after it.
         if (files.size() != 1) {
           ctx.err << "vorp-cli verify-update: give one installer, e.g. vorp-cli verify-update setup-vorp.exe\n";
           return 2;
         }
         QByteArray key = builtInUpdateKey();
         if (!keyFile.isEmpty()) {
           QFile f(keyFile);
           if (!f.open(QIODevice::ReadOnly)) {
             ctx.err << "vorp-cli verify-update: " << keyFile << ": " << f.errorString() << "\n";
             return 2;
           }
           // Reads at most 4096 bytes of the key file and uses whatever publicKeyLine returns for
           // them as the key.
           key = publicKeyLine(f.read(4096));
         }
         // The signature is looked for beside the installer, e.g. setup-vorp.exe.minisig. A
         // missing one is a refusal (exit 1), not a usage error.
         QFile sig(files.first() + QStringLiteral(".minisig"));
         if (!sig.open(QIODevice::ReadOnly)) {
           ctx.err << "vorp-cli verify-update: refused, no signature: " << sig.fileName() << ": " << sig.errorString()
                   << "\n";
           return 1;
         }
         const UpdateSignatureCheck c =
             checkUpdateSignature(files.first(), sig.read(8192), key, platform, VORP_VERSION_MAJOR, VORP_VERSION_MINOR);
         if (!c.valid()) {
           ctx.err << "vorp-cli verify-update: refused, " << c.detail << "\n";
           return 1;
         }
         ctx.out << "signed by the release key: version " << c.version << " for " << c.platform << "\n";
         return 0;
       },
       false});
  commands.append(
      {QStringLiteral("backup"),
       QStringLiteral(
           "FILE [--overwrite]   copy the subject database to FILE (an existing FILE only with --overwrite)"),
       [](cli::Context &ctx, const QStringList &args) {
         QStringList rest = args;
         // --overwrite may stand anywhere; removeAll both reports whether it was present and
         // leaves only the file argument in rest.
         const bool overwrite = rest.removeAll(QStringLiteral("--overwrite")) > 0;
         if (rest.size() != 1 || rest.first().isEmpty()) {
           ctx.err << "vorp-cli backup: give the backup file, e.g. vorp-cli backup clinic.VORP_121\n";
           return 2;
         }
         const QString target = rest.first();
         // This existence test is what protects an existing file, since backupDatabase is called
         // only after it.
         if (QFileInfo::exists(target) && !overwrite) {
           ctx.err << "vorp-cli backup: " << target << " exists; pass --overwrite to replace it\n";
           return 1;
         }
         // Like restore, this command keeps usesRegister at its default, so run() has already
         // checked that the register is writable.
         if (auto s = backupDatabase(ctx.dir, target); !s) {
           ctx.err << "vorp-cli backup: the backup was not made: " << s.error() << "\n";
           return 1;
         }
         ctx.out << "backup written to " << QFileInfo(target).absoluteFilePath() << "\n";
         return 0;
       }});
  commands.append(
      {QStringLiteral("restore"),
       QStringLiteral("FILE                 replace the subject database with the backup FILE (the old one is kept)"),
       [](cli::Context &ctx, const QStringList &args) {
         if (args.size() != 1 || args.first().isEmpty()) {
           ctx.err << "vorp-cli restore: give the backup file, e.g. vorp-cli restore clinic.VORP_121\n";
           return 2;
         }
         const RestoreOutcome r = restoreDatabase(ctx.dir, args.first());
         using F = RestoreOutcome::Failure;
         // Each failure prints its own reason, then breaks to the shared "nothing was changed"
         // line and exit 1; only None returns 0.
         switch (r.failure) {
         case F::None:
           ctx.out << "restored " << args.first() << "\n";
           // An empty safetyCopy means no kept copy of the previous database is reported.
           if (!r.safetyCopy.isEmpty())
             ctx.out << "the previous database was kept as " << r.safetyCopy << "\n";
           return 0;
         case F::FolderInUse:
           ctx.err << "vorp-cli restore: refused, " << r.error() << "\n";
           break;
         case F::NotSubjectDatabase:
           ctx.err << "vorp-cli restore: refused, not a subject database: " << r.error() << "\n";
           break;
         case F::DatabaseInUse:
           ctx.err << "vorp-cli restore: the database is in use, close the program first: " << r.error() << "\n";
           break;
         case F::CopyFailed:
           ctx.err << "vorp-cli restore: " << r.error() << "\n";
           break;
         case F::SafetyCopyFailed:
           ctx.err << "vorp-cli restore: the current database could not be kept as a safety copy, so it was not "
                      "replaced: "
                   << r.error() << "\n";
           break;
         }
         ctx.err << "vorp-cli restore: nothing was changed\n";
         return 1;
       }});
}

} // namespace vorp::cli
