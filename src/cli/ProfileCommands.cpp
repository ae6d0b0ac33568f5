#include "cli/CommandList.h"
#include "profiles/CompetenceExport.h"
#include "profiles/NormsImport.h"
#include "profiles/ProfileJson.h"
#include "profiles/ScoreExport.h"
#include "profiles/SubjectProfiles.h"
#include "store/NormsInfo.h"
#include "store/ProgramFiles.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vorp::cli {
using namespace vorp::profiles;

namespace {

int profileCommand(cli::Context &ctx, const QStringList &args) {
  if (args.size() != 1) {
    ctx.err << "vorp-cli profile: needs exactly one subject code\n";
    return 2;
  }
  auto p = profileSubject(ctx.dir, args.first());
  if (!p) {
    ctx.err << "vorp-cli profile: " << p.error() << "\n";
    return 1;
  }
  QJsonObject o = scoring::subjectJson(p->run);
  o.insert(QStringLiteral("syndrome"), profileJson(p->syndrome));
  o.insert(QStringLiteral("dsm"), profileJson(p->dsm));
  o.insert(QStringLiteral("demoNorms"), p->syndrome.demonstrationNorms);
  o.insert(QStringLiteral("tooManyUnanswered"), p->run.result.tooManyUnanswered());
  ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
  return 0;
}

int exportCommand(cli::Context &ctx, const QStringList &argsIn) {
  QStringList args = argsIn;
  QString competence;
  if (const qsizetype at = args.indexOf(QStringLiteral("--competence")); at >= 0) {
    if (at + 1 >= args.size() || args[at + 1].isEmpty()) {
      ctx.err << "vorp-cli export-scores: --competence needs the CSV file to write\n";
      return 2;
    }
    competence = args[at + 1];
    args.remove(at, 2);
  }
  if (args.size() != 1 || args.first().isEmpty()) {
    ctx.err << "vorp-cli export-scores: needs the CSV file to write\n";
    return 2;
  }
  // Both targets are checked before either is written: nothing changes when one is refused.
  for (const auto &[target, other] : {std::pair{args.first(), competence}, std::pair{competence, args.first()}}) {
    if (target.isEmpty())
      continue;
    if (auto s = store::refuseProgramFile(ctx.dir, target, {other}); !s) {
      ctx.err << "vorp-cli export-scores: " << s.error() << "\n";
      return 1;
    }
  }
  auto n = exportScores(ctx.dir, args.first());
  if (!n) {
    ctx.err << "vorp-cli export-scores: " << n.error() << "\n";
    return 1;
  }
  ctx.out << "wrote " << *n << " subjects to " << args.first() << "\n";
  if (!competence.isEmpty()) {
    auto c = exportCompetence(ctx.dir, competence);
    if (!c) {
      ctx.err << "vorp-cli export-scores: " << c.error() << "\n";
      return 1;
    }
    ctx.out << "wrote the competence records of " << *c << " subjects to " << competence << "\n";
  }
  // The file itself keeps its columns; the one reading it is told where the T-scores came from.
  if (store::normsAreDemonstration(ctx.dir).valueOr(true))
    ctx.err << "vorp-cli export-scores: the T-scores and percentiles come from the demonstration norm table, "
               "not from clinical norms\n";
  return 0;
}

int importCommand(cli::Context &ctx, const QStringList &argsIn) {
  QString boys, girls;
  QStringList args = argsIn;
  while (args.size() >= 2) {
    const QString opt = args.takeFirst();
    const QString value = args.takeFirst();
    if (opt == QLatin1String("--boys"))
      boys = value;
    else if (opt == QLatin1String("--girls"))
      girls = value;
    else {
      args.prepend(opt);
      break;
    }
  }
  if (!args.isEmpty() || boys.isEmpty() || girls.isEmpty()) {
    ctx.err << "vorp-cli norms-import: needs --boys FILE --girls FILE\n";
    return 2;
  }
  if (auto s = importNorms(ctx.dir, boys, girls); !s) {
    ctx.err << "vorp-cli norms-import: nothing was changed: " << s.error() << "\n";
    return 1;
  }
  ctx.out << "imported the boys' norms from " << boys << " and the girls' norms from " << girls << "\n";
  return 0;
}

} // namespace

void addProfileCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("profile"),
                   QStringLiteral("CODE    both profiles of a subject as JSON (stores nothing)"), profileCommand});
  commands.append({QStringLiteral("export-scores"),
                   QStringLiteral("FILE.csv [--competence FILE.csv]  every subject's raw scores, T-scores and "
                                  "percentiles; the competence records in a second file"), exportCommand});
  commands.append({QStringLiteral("norms-import"),
                   QStringLiteral("--boys FILE --girls FILE  replace the norm tables with the clinic's own"),
                   importCommand});
}

} // namespace vorp::cli
