#pragma once
// A child's administrations of the checklist: every filling-in kept, each with its date, informant,
// entry route, answers, competence record, stored scores and interpretation.
//
// The latest administration lives where a child's one set of answers always lived (the child's IDE,
// Answer and Activity rows), so everything that works on "the child" works on the latest, and an
// older copy of the program reads and writes the latest as it always did. When a new administration
// begins, the latest is set aside whole in the Administration table (the three rows as they stood)
// and the child's rows start empty. A child whose code has no earlier rows has one administration,
// the latest, which is how every register of today reads: no conversion has to run over it.
//
// Administrations are numbered per child, 1 for the first; the latest's number is one more than the
// earlier ones'.

#include "store/Audit.h"
#include "store/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorp::store {

// How an administration's answers came in. Converted: before the program kept administrations (or
// from the earlier program), where nobody recorded it.
enum class EntryRoute { Screen, Sheet, Workbook, Converted };
// "screen", "sheet", "workbook", "converted"
QString entryName(EntryRoute entry);
std::optional<EntryRoute> entryFromName(QStringView name);

struct AdministrationRecord {
  int id = 0; // the child's own count, 1 for the first
  QString code;
  QString date;      // as the subject's record stores it (the Persian calendar)
  QString relation;  // the informant's relation to the child, as stored
  QString informant; // the informant's name
  EntryRoute entry = EntryRoute::Converted;
  bool latest = false;
  Row subject;               // the child's IDE row as it stood: particulars (age and sex then), scores, interpretation
  Row answers;               // the Answer row as it stood (empty when the child had none)
  Row competence;            // the Activity row as it stood (empty when the child had none)
  QStringList storedScores;  // the eight syndrome raw scores as stored, in scale order
  QString interpretation;    // the syndrome profile's, as the clinician wrote it
  QString dsmInterpretation; // the DSM-oriented profile's
};

// The child's administrations, oldest first, the latest last; empty when no subject has the code.
Result<QList<AdministrationRecord>> administrationsOf(Connection &c, const QString &code);
// The same read for a view of the child's scores or report (store/Views.h: on a server the read
// records it); the caller ends the view with endView().
Result<QList<AdministrationRecord>> viewAdministrations(Connection &c, AuditedAction view, const QString &code);
// One of them by its number; nothing when the child has no such administration.
Result<std::optional<AdministrationRecord>> administrationOf(Connection &c, const QString &code, int id);

// What a new administration starts with. Everything else of it starts empty; the informant and the
// relation stay those of the latest when not given.
struct NewAdministration {
  EntryRoute entry = EntryRoute::Screen;
  QString date; // as the subject's record stores it
  QString time; // HH:mm:ss
  std::optional<QString> informant;
  std::optional<QString> relation;
  Row answers; // Answer fields to fill at once (a workbook's); none for a checklist filled on screen
};
// Sets the latest administration aside whole and makes the child's rows the new, empty latest, in
// one change (the caller's transaction, when one is open). Gives back the new administration's
// number. Fails, changing nothing, when no subject has the code.
Result<int> beginAdministration(Connection &c, const QString &code, const NewAdministration &fresh);

// Deletes one administration of a child (in the caller's transaction, when one is open). An earlier
// one goes with its row, and the later earlier ones move down a number so that the count stays
// 1, 2, 3 ... A deleted latest makes the one before it the latest: that one's answers, competence
// record, scores, interpretations, date, time, informant, relation, age then and entry route go back
// into the child's rows, and every other particular (a name corrected since) stays as it is now.
// Fails, changing nothing, for a child with no such administration and for a child's only one (that
// goes only with the child).
Status deleteAdministration(Connection &c, const QString &code, int id);

// Records how the latest administration's answers came in (within the caller's transaction, if any).
Status recordLatestEntry(Connection &c, const QString &code, EntryRoute entry);

// Whether this session may store a child's answers with their entry route (the latest
// administration's record) and, with `newAdministration`, set the latest aside as an earlier one:
// asked of the register's server before anything is read or written, so that a step its role may
// not take is refused whole rather than half-done. Fails as refused, naming what is not allowed. A
// folder allows everything.
Status checkAnswerStoreAllowed(Connection &c, bool newAdministration);

// Removes the earlier administrations of a code, with its subject (within the caller's transaction).
Status forgetAdministrations(Connection &c, const QString &code);

// For codes that have earlier administrations or a recorded entry route: the latest's number and
// entry route. Every other subject's latest is its first, entry "converted".
struct LatestOfCode {
  int id = 1;
  EntryRoute entry = EntryRoute::Converted;
};
Result<QHash<QString, LatestOfCode>> latestOfEveryCode(Connection &c);

// Every earlier administration of the register, one at a time in the order they were set aside, so
// that no register is ever held whole. The record is valid during its call.
Status forEachEarlierAdministration(Connection &c, const std::function<void(const AdministrationRecord &)> &fn);

} // namespace vorp::store
