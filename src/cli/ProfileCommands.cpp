/*
 * Registers the profile, history, progress, export-scores and norms-import commands. profile with
 * --administration, history and progress read a child's administrations through readChild and
 * build profiles with profilesOfAdministration. Each records the view through endViewNow before
 * printing indented JSON. Without --administration, profile goes through profileSubject instead.
 * export-scores checks both target files before writing either and warns when the norms are the
 * demonstration table; norms-import passes its files to importNorms. Bad arguments exit 2,
 * failures exit 1 and success exits 0.
 */
#include "cli/CommandList.h"
#include "profiles/Change.h"
#include "profiles/CompetenceExport.h"
#include "profiles/NormsImport.h"
#include "profiles/ProfileJson.h"
#include "profiles/ScoreExport.h"
#include "profiles/SubjectProfiles.h"
#include "store/Administrations.h"
#include "store/NormsInfo.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

namespace vorp::cli {
using namespace vorp::profiles;

namespace {

// Takes "--NAME VALUE" out of the arguments: true without it; false, saying so, for a value that is
// missing or is not an administration's number.
bool takeNumber(cli::Context &ctx, QStringList &args, const QString &name, const char *command,
                std::optional<int> &value) {
  // Only the first occurrence of the option is taken; a repeated one stays in args and later fails
  // the one-code check. For example, ["A12", "--to", "3"] sets value to 3 and leaves ["A12"].
  const qsizetype at = args.indexOf(name);
  if (at < 0)
    return true;
  bool ok = false;
  // When the option is the last argument there is no value, ok stays false and the option is
  // refused. toInt also refuses "2x". A parsed 0 or a negative number is refused by the n < 1
  // test.
  const int n = at + 1 < args.size() ? args[at + 1].toInt(&ok) : 0;
  if (!ok || n < 1) {
    ctx.err << "vorp-cli " << command << ": " << name << " needs the number of an administration\n";
    return false;
  }
  value = n;
  // Both the option and its value are removed, so what remains should be the subject code alone.
  args.remove(at, 2);
  return true;
}

// A child's administrations with the register they were read from.
struct ChildHistory {
  // The opened register: the subjects connection, the norm tables and the demonstration flag, all
  // used by the caller after readChild returns.
  ProfileSources sources;
  // Never empty when handed out, so progress may call first() and last() on it directly.
  QList<store::AdministrationRecord> all;
};
// Reads the administrations of the one code in `args`: nothing, having said why, when there is no
// such child or the register cannot be read; `exit` is then the command's exit code.
// The administrations are read for the view `view` (store/Views.h), which the command ends.
std::optional<ChildHistory> readChild(cli::Context &ctx, const QStringList &args, const char *command,
                                      store::AuditedAction view, int &exit) {
  // Argument errors exit 2; from here on every failure concerns the register and exits 1. The
  // caller returns exit unchanged.
  exit = 2;
  if (args.size() != 1) {
    ctx.err << "vorp-cli " << command << ": needs exactly one subject code\n";
    return std::nullopt;
  }
  exit = 1;
  auto sources = openProfileSources(ctx.dir);
  if (!sources) {
    ctx.err << "vorp-cli " << command << ": " << sources.error() << "\n";
    return std::nullopt;
  }
  auto all = store::viewAdministrations(*sources->subjects, view, args.first());
  if (!all) {
    ctx.err << "vorp-cli " << command << ": " << all.error() << "\n";
    return std::nullopt;
  }
  // An empty list is reported as an unknown code.
  if (all->isEmpty()) {
    ctx.err << "vorp-cli " << command << ": no subject has the code \"" << args.first() << "\"\n";
    return std::nullopt;
  }
  return ChildHistory{std::move(sources.value()), std::move(all.value())};
}

// The scores of every administration a command prints, recorded in the audit trail first: nothing
// is printed, and the command fails saying so, when the view cannot be recorded.
bool viewRecorded(cli::Context &ctx, const ProfileSources &reg, const char *command, const QString &code) {
  // History and progress both record ViewScores. When recording fails, the caller returns 1 before
  // anything is written to standard output.
  if (auto s = endViewNow(*reg.subjects, store::AuditedAction::ViewScores, code); !s) {
    ctx.err << "vorp-cli " << command << ": " << s.error() << "\n";
    return false;
  }
  return true;
}

// Linear search by id. The returned pointer points into `all` and is valid only as long as that
// list lives; it is null when no administration has the id.
const store::AdministrationRecord *administrationNumbered(const QList<store::AdministrationRecord> &all, int id) {
  for (const store::AdministrationRecord &a : all)
    if (a.id == id)
      return &a;
  return nullptr;
}

int profileCommand(cli::Context &ctx, const QStringList &argsIn) {
  QStringList args = argsIn;
  std::optional<int> administration;
  if (!takeNumber(ctx, args, QStringLiteral("--administration"), "profile", administration))
    return 2;
  if (args.size() != 1) {
    ctx.err << "vorp-cli profile: needs exactly one subject code\n";
    return 2;
  }
  // Starts as a failure with empty text; each branch below overwrites it.
  Result<SubjectProfiles> p = Failure(QString());
  if (!administration) {
    // Without --administration, opening the register and choosing the administration are left to
    // profileSubject.
    p = profileSubject(ctx.dir, args.first());
  } else {
    int exit = 0;
    const auto child = readChild(ctx, args, "profile", store::AuditedAction::ViewProfile, exit);
    if (!child)
      return exit;
    const store::AdministrationRecord *a = administrationNumbered(child->all, *administration);
    if (!a) {
      ctx.err << "vorp-cli profile: subject " << args.first() << " has no administration " << *administration
              << " (it has " << child->all.size() << ")\n";
      return 1;
    }
    // If the profiles fail, p keeps that failure.
    p = profilesOfAdministration(*a, *child->sources.norms, child->sources.demonstration);
    // The view is recorded as Done or Refused, depending on whether profiles were made. A failure
    // to record replaces p only when p had succeeded, so an earlier profile error is the one
    // reported.
    if (auto s = endViewNow(*child->sources.subjects, store::AuditedAction::ViewProfile, args.first(),
                            p ? store::AuditOutcome::Done : store::AuditOutcome::Refused);
        !s && p)
      p = s.failure();
  }
  if (!p) {
    ctx.err << "vorp-cli profile: " << p.error() << "\n";
    return 1;
  }
  // The run's subject JSON is extended with both profiles. The demonstration flag is taken from
  // the syndrome profile.
  QJsonObject o = scoring::subjectJson(p->run);
  o.insert(QStringLiteral("syndrome"), profileJson(p->syndrome));
  o.insert(QStringLiteral("dsm"), profileJson(p->dsm));
  o.insert(QStringLiteral("demoNorms"), p->syndrome.demonstrationNorms);
  o.insert(QStringLiteral("tooManyUnanswered"), p->run.result.tooManyUnanswered());
  ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
  return 0;
}

int historyCommand(cli::Context &ctx, const QStringList &args) {
  int exit = 0;
  const auto child = readChild(ctx, args, "history", store::AuditedAction::ViewScores, exit);
  if (!child)
    return exit;
  const ProfileSources &reg = child->sources;
  QJsonArray list;
  for (const store::AdministrationRecord &a : child->all) {
    QJsonObject o{{QStringLiteral("id"), a.id},
                  {QStringLiteral("date"), a.date},
                  {QStringLiteral("informant"), a.informant},
                  {QStringLiteral("relation"), a.relation},
                  {QStringLiteral("entry"), store::entryName(a.entry)}};
    // Each administration is scored on its own, so one failure affects only its own entry.
    auto p = profilesOfAdministration(a, *reg.norms, reg.demonstration);
    if (!p) {
      // One administration that selects no norms (its age not a number) keeps none of the others from
      // being shown: it says why it has no profile.
      o.insert(QStringLiteral("syndrome"), QJsonArray());
      o.insert(QStringLiteral("dsm"), QJsonArray());
      o.insert(QStringLiteral("problem"), p.error());
    } else {
      o.insert(QStringLiteral("syndrome"), profileJson(p->syndrome));
      o.insert(QStringLiteral("dsm"), profileJson(p->dsm));
    }
    list.append(o);
  }
  // Recorded after every profile is built but before anything is printed; if recording fails, no
  // score reaches standard output.
  if (!viewRecorded(ctx, reg, "history", args.first()))
    return 1;
  const QJsonObject out{{QStringLiteral("code"), args.first()},
                        {QStringLiteral("demoNorms"), reg.demonstration},
                        {QStringLiteral("administrations"), list}};
  ctx.out << QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented));
  return 0;
}

// A negative decimals leaves the value unrounded, and an empty optional becomes JSON null. With 2
// decimals, 1.9649 becomes round(196.49) / 100 = 1.96.
QJsonValue numberOrNull(std::optional<double> v, int decimals = -1) {
  if (!v)
    return QJsonValue(QJsonValue::Null);
  if (decimals < 0)
    return *v;
  const double scale = std::pow(10.0, decimals);
  return std::round(*v * scale) / scale;
}

int progressCommand(cli::Context &ctx, const QStringList &argsIn) {
  QStringList args = argsIn;
  std::optional<int> from, to;
  if (!takeNumber(ctx, args, QStringLiteral("--from"), "progress", from) ||
      !takeNumber(ctx, args, QStringLiteral("--to"), "progress", to))
    return 2;
  int exit = 0;
  const auto child = readChild(ctx, args, "progress", store::AuditedAction::ViewScores, exit);
  if (!child)
    return exit;
  const ProfileSources &reg = child->sources;
  const QList<store::AdministrationRecord> *all = &child->all;
  // An absent --from defaults to the first administration's id, and an absent --to to the last's.
  // For ids 4, 7 and 9 with --to 7, the endpoints are 4 and 7. The code does not refuse equal
  // endpoints.
  const store::AdministrationRecord *first = administrationNumbered(*all, from.value_or(all->first().id));
  const store::AdministrationRecord *second = administrationNumbered(*all, to.value_or(all->last().id));
  // A null pointer can only come from a number that was given, because a default is taken from the
  // list itself; so value_or(0) never prints 0.
  for (auto [a, asked] : {std::pair{first, from}, std::pair{second, to}})
    if (!a) {
      ctx.err << "vorp-cli progress: subject " << args.first() << " has no administration " << asked.value_or(0)
              << " (it has " << all->size() << ")\n";
      return 1;
    }
  auto before = profilesOfAdministration(*first, *reg.norms, reg.demonstration);
  // The second profile is built only if the first succeeded; otherwise `after` copies the first
  // failure. The message then comes from whichever profile failed first.
  auto after = before ? profilesOfAdministration(*second, *reg.norms, reg.demonstration) : before;
  if (!before || !after) {
    (void)endViewNow(*reg.subjects, store::AuditedAction::ViewScores, args.first(), store::AuditOutcome::Refused);
    ctx.err << "vorp-cli progress: " << (before ? after : before).error() << "\n";
    return 1;
  }
  auto reliabilities = loadReliabilities(*reg.norms, reg.demonstration);
  if (!reliabilities) {
    ctx.err << "vorp-cli progress: " << reliabilities.error() << "\n";
    return 1;
  }
  if (!viewRecorded(ctx, reg, "progress", args.first()))
    return 1;
  QJsonArray scales;
  // Syndrome scales come first, then DSM scales. Within each, changesBetween pairs the scales of
  // the two profiles, and only the RCI is rounded to two decimals.
  for (auto [b, a] : {std::pair{&before->syndrome, &after->syndrome}, std::pair{&before->dsm, &after->dsm}})
    for (const ScaleChange &c : changesBetween(*b, *a, *reliabilities))
      scales.append(QJsonObject{{QStringLiteral("scale"), c.scale},
                                {QStringLiteral("t1"), numberOrNull(c.t1)},
                                {QStringLiteral("t2"), numberOrNull(c.t2)},
                                {QStringLiteral("difference"), numberOrNull(c.difference)},
                                {QStringLiteral("reliability"), numberOrNull(c.reliability)},
                                {QStringLiteral("rci"), numberOrNull(c.rci, 2)},
                                {QStringLiteral("change"), changeName(c.change)},
                                {QStringLiteral("clinicallySignificant"), c.clinicallySignificant}});
  const QJsonObject out{{QStringLiteral("code"), args.first()},
                        {QStringLiteral("from"), first->id},
                        {QStringLiteral("to"), second->id},
                        {QStringLiteral("demoNorms"), reg.demonstration},
                        // The reliabilities are the demonstration values, not the clinic's.
                        {QStringLiteral("demoReliabilities"), reliabilities->demonstration},
                        {QStringLiteral("scales"), scales}};
  ctx.out << QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented));
  return 0;
}

// The scores without names: nothing else goes with them (a competence record holds names of
// hobbies and sports as typed, an earlier administration the informant's name).
int deidentifiedExport(cli::Context &ctx, const QStringList &args) {
  // --deidentify has already been removed, so any other option is still in args and fails the
  // count check. For example, "out.csv --deidentify --competence c.csv" leaves three arguments and
  // is refused.
  if (args.size() != 1 || args.first().isEmpty()) {
    ctx.err << "vorp-cli export-scores: --deidentify takes only the CSV file to write (no --competence, no "
               "--all-administrations)\n";
    return 2;
  }
  auto n = exportDeidentifiedScores(ctx.dir, args.first());
  if (!n) {
    ctx.err << "vorp-cli export-scores: " << n.error() << "\n";
    return 1;
  }
  ctx.out << "wrote " << n->lines << " children without names to " << args.first() << "\n";
  ctx.err << "vorp-cli export-scores: the pseudonyms are keyed by a key kept in " << n->keyKeptIn << "\n";
  // If the norms' origin cannot be read, valueOr(true) gives the demonstration warning anyway.
  if (store::normsAreDemonstration(ctx.dir).valueOr(true))
    ctx.err << "vorp-cli export-scores: the T-scores and percentiles come from the demonstration norm table, "
               "not from clinical norms\n";
  return 0;
}

int exportCommand(cli::Context &ctx, const QStringList &argsIn) {
  QStringList args = argsIn;
  // --deidentify is looked for before any other option, so it takes over the whole command
  // wherever it stands.
  if (args.removeAll(QStringLiteral("--deidentify")) > 0)
    return deidentifiedExport(ctx, args);
  const ExportScope scope = args.removeAll(QStringLiteral("--all-administrations")) > 0
                                ? ExportScope::AllAdministrations
                                : ExportScope::Latest;
  QString competence;
  // Only the first --competence and its value are taken; a second one stays in args and fails the
  // count check.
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
      // A refused target is recorded as a refused export before the command exits.
      recordRefusedExport(ctx.dir);
      ctx.err << "vorp-cli export-scores: " << s.error() << "\n";
      return 1;
    }
  }
  // The scores file is written before the competence file. If the competence export then fails,
  // the scores file is already on disk and the exit code is 1.
  auto n = exportScores(ctx.dir, args.first(), scope);
  if (!n) {
    ctx.err << "vorp-cli export-scores: " << n.error() << "\n";
    return 1;
  }
  ctx.out << "wrote " << *n << (scope == ExportScope::Latest ? " subjects to " : " administrations to ") << args.first()
          << "\n";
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
  QString boys, girls, reliabilities;
  QStringList args = argsIn;
  // Reads option and value pairs; a repeated option keeps its last value. An unknown option is
  // pushed back, and a single trailing argument is left over; either leftover produces the usage
  // message. For example, "--boys b.csv --girls g.csv x" leaves "x" and is refused.
  while (args.size() >= 2) {
    const QString opt = args.takeFirst();
    const QString value = args.takeFirst();
    if (opt == QLatin1String("--boys"))
      boys = value;
    else if (opt == QLatin1String("--girls"))
      girls = value;
    else if (opt == QLatin1String("--reliabilities"))
      reliabilities = value;
    else {
      args.prepend(opt);
      break;
    }
  }
  if (!args.isEmpty() || boys.isEmpty() || girls.isEmpty()) {
    ctx.err << "vorp-cli norms-import: needs --boys FILE --girls FILE [--reliabilities FILE]\n";
    return 2;
  }
  bool imported = false;
  if (auto s = importNorms(ctx.dir, boys, girls, reliabilities, &imported); !s) {
    // importNorms reports through `imported` whether anything was already replaced. "nothing was
    // changed" is said only when nothing was.
    ctx.err << "vorp-cli norms-import: " << (imported ? "" : "nothing was changed: ") << s.error() << "\n";
    return 1;
  }
  ctx.out << "imported the boys' norms from " << boys << " and the girls' norms from " << girls << "\n";
  if (!reliabilities.isEmpty())
    ctx.out << "and the scales' reliabilities from " << reliabilities << "\n";
  return 0;
}

} // namespace

void addProfileCommands(QList<Command> &commands) {
  commands.append({QStringLiteral("profile"),
                   QStringLiteral("CODE [--administration N]    both profiles of a subject as JSON (stores nothing); "
                                  "the latest administration unless another is named"),
                   profileCommand});
  commands.append(
      {QStringLiteral("history"),
       QStringLiteral("CODE    every administration of a subject, oldest first, with both profiles, as JSON"),
       historyCommand});
  commands.append({QStringLiteral("progress"),
                   QStringLiteral("CODE [--from N --to N]    the change of each scale between two administrations "
                                  "(the first and the latest unless named) with its Reliable Change Index, as JSON"),
                   progressCommand});
  commands.append(
      {QStringLiteral("export-scores"),
       QStringLiteral("FILE.csv [--competence FILE.csv] [--all-administrations] | FILE.csv --deidentify  every "
                      "subject's raw scores, T-scores and percentiles; the competence records in a second "
                      "file; or, de-identified, a pseudonym, sex and age in years instead of code, names "
                      "and dates"),
       exportCommand});
  commands.append({QStringLiteral("norms-import"),
                   QStringLiteral("--boys FILE --girls FILE [--reliabilities FILE]  replace the norm tables (and the "
                                  "scales' reliabilities) with the clinic's own"),
                   importCommand});
}

} // namespace vorp::cli
