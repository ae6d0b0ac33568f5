#pragma once
// Bringing a clinic's data across from the old program's Jet files (TELMAR.mdb, Theme.skn,
// Tgreen.adz) into our own files of the same names. Nothing in the program directory is replaced
// until every file has been converted completely; the originals are kept beside the new files.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/JetFile.h"

#include <QList>
#include <QStringList>

namespace vorp::store {

// One old table mapped onto ours: columns matched by name without regard to case; a column we do
// not know is skipped (and reported), a column the old table lacks stays empty.
struct MappedTable {
  QString table;                       // our table name
  QStringList skipped;                 // old columns we do not know
  QStringList missing;                 // our columns the old table lacks (ID excluded)
  QList<QHash<QString, QString>> rows; // keyed by our field names; ID never carried over
};
MappedTable mapTable(const QString &ourTable, const JetTable &old);

struct LegacyFileReport {
  QString file;              // TELMAR.mdb, Theme.skn or Tgreen.adz
  QList<MappedTable> tables; // what was read
  QStringList ignoredTables; // old tables that are not ours
};

struct LegacyReport {
  QList<LegacyFileReport> files;
  QStringList keptOriginals; // where the old files now stand
  QString summary() const;   // human-readable, one line per table
};

// The names among TELMAR.mdb, Theme.skn and Tgreen.adz under which `folder` holds a Jet file.
QStringList findJetFiles(const QString &folder);
// The Jet files of the earlier program that the start converts into the register of `dir`: those in
// its folder (findJetFiles), or none for a register on a server, which is never converted into;
// the files are converted into a folder, and the folder then moved onto the server.
QStringList legacyFilesToConvert(const ProgramDir &dir);

// Reads the Jet files of `sourceFolder` (those of the three names that are Jet files) and writes
// our files into `dir`. When source and program directory are the same folder, the originals are
// renamed to "<name>.jet-original" before the converted files take their place. Files under names
// the source does not provide stay as they are. Fails, with nothing in `dir` changed, when a file
// cannot be read or holds none of our tables, or while another program has `dir` open (the folder
// is held until the converted files are in place).
Result<LegacyReport> convertLegacy(const QString &sourceFolder, const ProgramDir &dir);

// Writes the tables of `report` into new files in `dir` and moves them into place, keeping any
// file they replace under its name + `asideSuffix` (listed in report.keptOriginals). All or nothing:
// on failure every file in `dir` is as it was.
Status installConverted(LegacyReport &report, const ProgramDir &dir, const QString &asideSuffix);

// The suffix the original Jet files get when they are kept beside the converted ones.
inline constexpr auto OriginalSuffix = ".jet-original";

} // namespace vorp::store
