/*
 * Registers the score command. It scores one subject code through scoreSubject and prints the
 * run's JSON. A wrong argument count exits 2.
 */
#include "cli/CommandList.h"
#include "scoring/ScoringRun.h"

#include <QJsonDocument>

namespace vorp::cli {
using namespace vorp::scoring;

// This subsystem's vorp-cli commands.
void addScoringCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("score"),
                   QStringLiteral("CODE      score a subject like the scoring window, store the eight syndrome "
                                  "scores and print the raw scores as JSON"),
                   [](cli::Context &ctx, const QStringList &args) {
                     if (args.size() != 1) {
                       ctx.err << "vorp-cli score: takes one subject code\n";
                       return 2;
                     }
                     const ScoringRun run = scoreSubject(ctx.dir, args.first());
                     // Any outcome other than Scored exits 1, with the text from failureText
                     // naming the code.
                     if (run.outcome != RunOutcome::Scored) {
                       ctx.err << "vorp-cli score: " << failureText(run, args.first()) << "\n";
                       return 1;
                     }
                     // Only a Scored run reaches here, printed as indented JSON.
                     ctx.out << QString::fromUtf8(QJsonDocument(subjectJson(run)).toJson(QJsonDocument::Indented));
                     return 0;
                   }});
}

} // namespace vorp::cli
