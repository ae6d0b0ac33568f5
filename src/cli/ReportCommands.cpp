/*
 * Registers the report command. parse turns the arguments into a Request, refuseProgramFile may
 * reject the target path, and profileOutputFor fetches the chosen profile. The profile is then
 * written as a Word document or as a PDF. The PDF comes from the template report with --template,
 * or from the data report with the clinic's details otherwise; page::writeFile writes either one.
 * Error texts that may span lines are folded into a single line by oneLine.
 */
#include "base/Clock.h"
#include "cli/CommandList.h"
#include "profiles/ReportSource.h"
#include "reports/DataReport.h"
#include "reports/Page.h"
#include "reports/TemplateReport.h"
#include "reports/WordReport.h"
#include "store/ProgramFiles.h"

#include <optional>

namespace vorp::cli {
using namespace vorp::reports;

namespace {

constexpr auto Usage = "CODE --profile syndrome|dsm (--docx FILE | --pdf FILE [--template])";

// Once parse succeeds: code is set, kind was given, exactly one of docx and pdf is non-empty, and
// useTemplate goes only with pdf.
struct Request {
  QString code;
  ProfileKind kind = ProfileKind::Syndrome;
  QString docx, pdf;
  bool useTemplate = false;
};

// Parses the arguments; the empty text when they are fine, else what is wrong.
QString parse(const QStringList &args, Request &r) {
  bool kindGiven = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString a = args.at(i);
    // Moves i past the value it takes, so the loop does not read the value as an argument. An
    // empty next argument counts as a missing value. A repeated --docx or --pdf keeps the last
    // path.
    auto value = [&](QString &into) {
      if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
        return false;
      into = args.at(++i);
      return true;
    };
    if (a == QLatin1String("--profile")) {
      QString k;
      if (!value(k))
        return QStringLiteral("--profile needs syndrome or dsm");
      if (k == QLatin1String("syndrome"))
        r.kind = ProfileKind::Syndrome;
      else if (k == QLatin1String("dsm"))
        r.kind = ProfileKind::Dsm;
      else
        return QStringLiteral("--profile must be syndrome or dsm, not %1").arg(k);
      kindGiven = true;
    } else if (a == QLatin1String("--docx")) {
      if (!value(r.docx))
        return QStringLiteral("--docx needs the file to write");
    } else if (a == QLatin1String("--pdf")) {
      if (!value(r.pdf))
        return QStringLiteral("--pdf needs the file to write");
    } else if (a == QLatin1String("--template")) {
      r.useTemplate = true;
    } else if (a.startsWith(QLatin1String("--")) || !r.code.isEmpty()) {
      return QStringLiteral("unexpected argument %1").arg(a);
    } else {
      r.code = a;
    }
  }
  if (r.code.isEmpty())
    return QStringLiteral("needs a subject code");
  if (!kindGiven)
    return QStringLiteral("needs --profile syndrome or --profile dsm");
  // Refuses both "--docx a --pdf b" and a command with neither.
  if (r.docx.isEmpty() == r.pdf.isEmpty())
    return QStringLiteral("needs exactly one of --docx FILE and --pdf FILE");
  if (r.useTemplate && r.pdf.isEmpty())
    return QStringLiteral("--template goes with --pdf");
  // The PDF without --template is built only from the syndrome profile, so asking it for the DSM
  // profile is refused.
  if (!r.pdf.isEmpty() && !r.useTemplate && r.kind == ProfileKind::Dsm)
    return QStringLiteral(
        "the printed profile is made of the syndrome profile; use --template for the DSM-oriented one");
  return QString();
}

// "<file>\n<reason>" as one line.
QString oneLine(const QString &error) {
  QString s = error;
  // Each line break becomes ": ", and then every ":  : " is reduced to a single ": ".
  return s.replace(QLatin1Char('\n'), QStringLiteral(": ")).replace(QStringLiteral(":  : "), QStringLiteral(": "));
}

int reportCommand(cli::Context &ctx, const QStringList &args) {
  Request r;
  if (const QString problem = parse(args, r); !problem.isEmpty()) {
    ctx.err << "vorp-cli report: " << problem << "\nusage: vorp-cli report " << Usage << "\n";
    return 2;
  }
  // The target path is checked before the profile is fetched, so a refused path costs no register
  // read.
  if (auto s = store::refuseProgramFile(ctx.dir, r.docx.isEmpty() ? r.pdf : r.docx); !s) {
    ctx.err << "vorp-cli report: " << s.error() << "\n";
    return 1;
  }
  auto profile = profileOutputFor(ctx.dir, r.code, r.kind);
  if (!profile) {
    ctx.err << "vorp-cli report: " << profile.error() << "\n";
    return 1;
  }
  Status written = Status::success();
  QString file;
  if (!r.docx.isEmpty()) {
    file = r.docx;
    // Writes the Word file directly, with an empty third argument and the current time from Clock.
    written = writeWordReport(*profile, r.docx, QString(), Clock::now());
  } else {
    file = r.pdf;
    // Set by exactly one of the two branches below before it is read.
    std::optional<Result<QByteArray>> pdf; // made by one of the two reports below
    if (r.useTemplate) {
      auto report = prepareTemplateReport(ctx.dir, *profile);
      if (!report) {
        ctx.err << "vorp-cli report: " << oneLine(report.error()) << "\n";
        return 1;
      }
      pdf = templateReportPdf(*report, *profile);
    } else {
      auto clinic = readClinic(ctx.dir);
      if (!clinic) {
        ctx.err << "vorp-cli report: " << oneLine(clinic.error()) << "\n";
        return 1;
      }
      pdf = dataReportPdf(*profile, *clinic);
    }
    // A failure to build the PDF is turned into a failure for the target path, so both kinds of
    // failure are reported through `written`.
    written = *pdf ? page::writeFile(r.pdf, **pdf) : page::fileFailure(r.pdf, pdf->error());
  }
  if (!written) {
    ctx.err << "vorp-cli report: cannot write " << oneLine(written.error()) << "\n";
    return 1;
  }
  ctx.out << "wrote " << file << "\n";
  return 0;
}

} // namespace

void addReportCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("report"),
                   QString::fromLatin1(Usage) +
                       QStringLiteral("  the Word document, the printed profile or the template report of a subject"),
                   reportCommand});
}

} // namespace vorp::cli
