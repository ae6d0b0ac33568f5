#pragma once
// Where a program directory's register lives, and what the windows and vorp-cli say about it: the
// data files of its folder, or a database on a PostgreSQL server that the folder's connection file
// (or vorp-cli's --server) names. Each operation here works on either and gives the words for the
// one at hand, so that no window or command asks which it is.

#include "base/ProgramDir.h"

#include <QString>
#include <QStringList>

namespace vorp::store {

// `dir` with the register a run uses: the server named for the run already (vorp-cli's --server),
// else the one the folder's connection file names, else the folder's own files.
ProgramDir withSavedConnection(const ProgramDir &dir);

// The server a connection form offers: the one the folder's connection file names, else the one
// this run uses; empty when neither.
QString offeredServerUrl(const ProgramDir &dir);

// Removes what killed operations left in the folder of a register kept in files, whenever nobody
// holds the folder: it is taken for `holder` and let go at once. Returns what could not be removed,
// and why; empty when nothing stood in the way, and for a register on a server.
QString sweepLeftovers(const ProgramDir &dir, const QString &holder);

// Where the register is now, for the settings' connection panel (Persian).
QString registerNowText(const ProgramDir &dir);

// The notice that ensureDataFiles made `created` (its schema::file names), naming where: the full
// path of each file, or the server and the files whose tables were made (Persian). Empty when
// nothing was made.
QString createdNotice(const ProgramDir &dir, const QStringList &created);
// What vorp-cli's init says of the same, a line each: every file or table made, or that all exist.
QStringList createdReport(const ProgramDir &dir, const QStringList &created);

// The message when the register could not be opened or made, from the store's `reason`; for a
// server, with a sentence on what stood in the way (Persian).
QString openFailureText(const ProgramDir &dir, const QString &reason);

// What stood in the way of a connection to `server` (as ServerAddress::display() names it), as a
// Persian sentence, from the reason the connection gave.
QString serverProblemText(const QString &server, const QString &reason);

} // namespace vorp::store
