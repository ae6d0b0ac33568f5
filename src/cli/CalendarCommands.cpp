/*
 * Adds the "date" command, which prints the Persian date of each ISO date given, or of today, and
 * never opens the register.
 */
#include "base/Clock.h"
#include "calendar/PersianDate.h"
#include "cli/CommandList.h"

namespace vorp::cli {
using namespace vorp::calendar;

void addCalendarCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("date"),
                   QStringLiteral("[--format N] [YYYY-MM-DD ...]  Persian date of each date (today by default)"),
                   [](cli::Context &ctx, const QStringList &argsIn) {
                     QStringList args = argsIn;
                     int format = 0;
                     QList<QDate> dates;
                     while (!args.isEmpty()) {
                       const QString a = args.takeFirst();
                       // Options and dates may be mixed. The last --format given applies to every
                       // date, since printing waits until all arguments are read.
                       if (a == QLatin1String("--format")) {
                         bool ok = false;
                         // A missing value leaves ok false, so a bare "--format" is refused with
                         // exit code 2, the same as an out-of-range number.
                         format = args.isEmpty() ? -1 : args.takeFirst().toInt(&ok);
                         if (!ok || format < 0 || format > 4) {
                           ctx.err << "vorp-cli date: --format takes a number from 0 to 4\n";
                           return 2;
                         }
                         continue;
                       }
                       // Only the ISO form YYYY-MM-DD is accepted, and any other text stops the
                       // command before anything is printed.
                       const QDate d = QDate::fromString(a, Qt::ISODate);
                       if (!d.isValid()) {
                         ctx.err << "vorp-cli date: not a date (YYYY-MM-DD): " << a << "\n";
                         return 2;
                       }
                       dates << d;
                     }
                     if (dates.isEmpty())
                       dates << Clock::now().date();
                     for (const QDate &d : dates)
                       ctx.out << persianDate(d, format) << "\n";
                     return 0;
                   },
                   false});
}

} // namespace vorp::cli
