#pragma once
// Creating the data files that are missing from a program directory, with their schema and seed
// data. An existing file is never altered, but for the tables of the program's own added since
// (laterTablesOf), which it gets empty.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "base/SafeFile.h"

#include <QStringList>
#include <optional>

namespace vorp::store {

class Connection;

// Creates each of the three database files that is missing, and adds the later tables to those that
// were there; returns the names of the files created.
// Each file is built under a temporary name and renamed into place only when complete. On a server,
// the tables of each file that the database lacks are made, in one transaction.
Result<QStringList> ensureDataFiles(const ProgramDir &dir);

// Whether the register in a program folder can be written by this program here: the folder (for
// SQLite's journal and the folder's lock) and each data file in it. A failure names what cannot be
// written and the system's reason (a read-only share, another user's folder). Nothing to say for a
// folder that holds no data file yet, or a register on a server. Call it before opening a
// connection: it opens the files to try them, and closing a file drops this process's locks on it.
Status checkRegisterWritable(const ProgramDir &dir);
// The same in parts, for a window to say in its own language: the folder or file that cannot be
// written (native separators) and the system's reason; nothing when all can be written.
struct WriteProblem {
  QString path;
  bool isFolder = false;
  QString reason;
};
std::optional<WriteProblem> registerWriteProblem(const ProgramDir &dir);
// Whether a folder holds any of the three data files.
bool holdsDataFiles(const QString &folder);

// Creates one database file (schema::file name) at `path`, which must not exist yet.
Status createDataFile(const QString &fileName, const QString &path, FileAccess access = FileAccess::Usual);

// The schema statements of one data file, for the engine the connection is on (the file itself, or
// its tables on a server).
QStringList schemaStatements(const QString &fileName, Connection &c);
// The tables one data file holds.
QStringList tablesOfDataFile(const QString &fileName);
// Those of them added after registers were already in use: a register made before gets them,
// empty, at its next start (ensureDataFiles), and until then reads as though they were empty.
QStringList laterTablesOf(const QString &fileName);
// Makes the later tables of a data file that an open register lacks, each whole or not at all.
Status addLaterTables(Connection &c, const QString &fileName);

// The demonstration norm value of a scale: T-score and percentile text for a raw score.
// T = min(100, round(50 + f * raw / M)), where M is the scale's largest possible raw score and
// f is 60 for boys under 12, 57 for boys 12 and over, 63 for girls under 12 and 60 for girls
// 12 and over; the percentile is the normal distribution's rank of T (mean 50, SD 10) in whole
// percent, kept within 50..99. Monotonic in the raw score; not clinical data.
struct DemoNorm {
  int tScore;
  QString percentile;
};
DemoNorm demonstrationNorm(const QString &scale, bool girls, bool twelveOrOver, int raw);
// The largest raw score a scale can reach (two points per item; Ext and Int are sums of scales).
int maxRawScore(const QString &scale);
// The placeholder text of a question the clinic has not entered yet.
QString placeholderQuestion(int item);

} // namespace vorp::store
