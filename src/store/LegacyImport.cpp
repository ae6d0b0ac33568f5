/*
 * Converts the earlier program's three Jet files into the new SQLite data files. convertLegacy
 * takes the program folder's lock and reads every wanted table of each Jet file it finds into a
 * report through mapTable. Only then does installConverted build each file under a temporary name,
 * replace its seed rows in one transaction, and swap it into place, keeping any file already there
 * aside under a suffix. A failure while building removes the temporary files; a failure during the
 * swap also renames back what had already been moved. summary() turns the report into readable
 * lines.
 */
#include "store/LegacyImport.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/FolderLock.h"
#include "store/NormsInfo.h"
#include "store/RegisterAddress.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace vorp::store {
namespace {

// Which of our tables live in which old file: all of a data file's but the norms facts and the later
// tables, which are our own additions.
QStringList tablesOfFile(const QString &file) {
  QStringList tables = tablesOfDataFile(file);
  tables.removeAll(QLatin1String(schema::table::NormsInfo));
  for (const QString &later : laterTablesOf(file))
    tables.removeAll(later);
  return tables;
}

const QStringList &fileNames() {
  // This fixed order decides the order in which files are looked for, converted and reported.
  static const QStringList names{schema::file::Subjects, schema::file::Settings, schema::file::Norms};
  return names;
}

// Fills one freshly created file: each mapped table's rows, then, for the norms file, the clinical
// mark, all inside one transaction. Any failure returns before commit().
Status fillConverted(const QString &path, const LegacyFileReport &report) {
  auto conn = Connection::openFile(path);
  if (!conn)
    return conn.status();
  Connection &c = *conn.value();
  Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  for (const MappedTable &t : report.tables) {
    // The seed rows of a new file (placeholder questions, the empty clinic row, demonstration
    // norms) give way to the clinic's own rows.
    if (auto r = replaceRows(c, t.table, t.rows); !r)
      return r;
  }
  if (report.file == QLatin1String(schema::file::Norms))
    if (auto r = markNormsClinical(c, QStringLiteral("converted from the earlier installation's Tgreen.adz")); !r)
      return r;
  return tx.commit();
}

} // namespace

// Each old column is matched to our fields without regard to case. An old ID column counts as
// matched, so it is neither skipped nor copied. Example: old columns NAME, Extra, ID against our
// ID, Name, Age give Name taken from column 0, Extra skipped and Age missing. When two old columns
// match one field, the later column's value wins in each row.
MappedTable mapTable(const QString &ourTable, const JetTable &old) {
  MappedTable m;
  m.table = ourTable;
  const QStringList ours = schema::fieldsOf(ourTable);
  // Old column index -> our field name.
  QList<QPair<int, QString>> take;
  for (int i = 0; i < old.columns.size(); ++i) {
    const QString &col = old.columns[i];
    QString match;
    for (const QString &f : ours)
      if (f.compare(col, Qt::CaseInsensitive) == 0)
        match = f;
    if (match.isEmpty())
      m.skipped << col;
    else if (match != QLatin1String(schema::field::ID))
      take << qMakePair(i, match);
  }
  for (const QString &f : ours) {
    if (f == QLatin1String(schema::field::ID))
      continue;
    bool present = false;
    for (const auto &t : take)
      present = present || t.second == f;
    if (!present)
      m.missing << f;
  }
  for (const QStringList &r : old.rows) {
    QHash<QString, QString> row;
    for (const auto &t : take)
      row.insert(t.second, r.value(t.first));
    // r.value() gives an empty string when an old row is shorter than the column index, so a short
    // row only leaves fields empty.
    m.rows << row;
  }
  return m;
}

// One line per table with its row count and any skipped or empty columns, then one line per file
// for tables not taken, and one line per original kept aside.
QString LegacyReport::summary() const {
  QString s;
  for (const LegacyFileReport &f : files) {
    for (const MappedTable &t : f.tables) {
      s += QStringLiteral("%1 %2: %3 rows").arg(f.file, t.table).arg(t.rows.size());
      if (!t.skipped.isEmpty())
        s += QStringLiteral("; skipped columns: %1").arg(t.skipped.join(QStringLiteral(", ")));
      if (!t.missing.isEmpty())
        s += QStringLiteral("; columns left empty: %1").arg(t.missing.join(QStringLiteral(", ")));
      s += QLatin1Char('\n');
    }
    if (!f.ignoredTables.isEmpty())
      s += QStringLiteral("%1: other tables not taken: %2\n").arg(f.file, f.ignoredTables.join(QStringLiteral(", ")));
  }
  for (const QString &k : keptOriginals)
    s += QStringLiteral("original kept as %1\n").arg(k);
  return s;
}

// Only the three known names are tried, and each is judged by its content, so a file of that name
// that is not a Jet file is not listed.
QStringList findJetFiles(const QString &folder) {
  QStringList found;
  for (const QString &name : fileNames())
    if (fileKind(QDir(folder).filePath(name)) == FileKind::Jet)
      found << name;
  return found;
}

// A register on a server has nothing to convert, so the list is empty.
QStringList legacyFilesToConvert(const ProgramDir &dir) {
  return RegisterAddress::onServer(dir) ? QStringList() : findJetFiles(dir.path());
}

Result<LegacyReport> convertLegacy(const QString &sourceFolder, const ProgramDir &dir) {
  using R = Result<LegacyReport>;
  if (RegisterAddress::onServer(dir))
    return R::failure(QStringLiteral("the old program's files are converted into a folder; move that folder onto the "
                                     "server afterwards"));
  // Not while a program has the folder open, and no program opens it until the files are in place.
  FolderLock lock(dir.path(), QStringLiteral("a conversion of the old program's files"),
                  FolderLock::Share::WithOwnProcess, FolderLock::Kind::Operation, FolderLock::Wait::WhileWorking);
  if (!lock.acquired())
    return lock.failure();
  const QStringList found = findJetFiles(sourceFolder);
  if (found.isEmpty())
    return R::failure(
        QStringLiteral("%1 holds no Jet file named TELMAR.mdb, Theme.skn or Tgreen.adz").arg(sourceFolder));

  // 1. Read everything first.
  LegacyReport report;
  // Everything is read before anything is written, so an unreadable file or table stops the
  // conversion while the program folder is still unchanged.
  for (const QString &name : found) {
    auto jet = JetFile::open(QDir(sourceFolder).filePath(name));
    if (!jet)
      return jet.failure();
    LegacyFileReport fr;
    fr.file = name;
    const QStringList wanted = tablesOfFile(name);
    for (const QString &t : jet->tables()) {
      QString ours;
      for (const QString &w : wanted)
        if (w.compare(t, Qt::CaseInsensitive) == 0)
          ours = w;
      if (ours.isEmpty()) {
        fr.ignoredTables << t;
        continue;
      }
      auto table = jet->read(t);
      if (!table)
        return table.failure();
      fr.tables << mapTable(ours, *table);
    }
    // A Jet file with none of the wanted tables stops the whole conversion, and the message lists
    // what the file does hold.
    if (fr.tables.isEmpty())
      return R::failure(QStringLiteral("%1 holds none of the program's tables (%2); it holds: %3")
                            .arg(name, wanted.join(QStringLiteral(", ")),
                                 fr.ignoredTables.isEmpty() ? QStringLiteral("no tables")
                                                            : fr.ignoredTables.join(QStringLiteral(", "))));
    report.files << fr;
  }

  // canonicalFilePath() is empty for a folder that does not exist yet, so a new program folder
  // never counts as the source folder. Converting in place keeps the old files under
  // OriginalSuffix; converting from elsewhere keeps any existing files as ".before-import".
  const bool sameFolder = QFileInfo(sourceFolder).canonicalFilePath() == QFileInfo(dir.path()).canonicalFilePath();
  if (auto st = installConverted(report, dir,
                                 sameFolder ? QString::fromLatin1(OriginalSuffix) : QStringLiteral(".before-import"));
      !st)
    return st.failure();
  return report;
}

Status installConverted(LegacyReport &report, const ProgramDir &dir, const QString &asideSuffix) {
  using R = Status;
  // Build each converted file under a temporary name in the program directory.
  struct Staged {
    QString name, temp, target;
  };
  QList<Staged> staged;
  auto discard = [&] {
    for (const Staged &s : staged)
      QFile::remove(s.temp);
  };
  if (!QDir().mkpath(dir.path()))
    return R::failure(QStringLiteral("cannot create %1").arg(dir.path()));
  for (const LegacyFileReport &fr : report.files) {
    // The temporary name is the file's name, ".converting-" and the first 8 hex digits of a fresh
    // UUID: the form FolderLock removes as a leftover if this process is killed.
    Staged s{fr.file,
             dir.file(fr.file + QStringLiteral(".converting-") + QUuid::createUuid().toString(QUuid::Id128).left(8)),
             dir.file(fr.file)};
    if (auto st = createDataFile(fr.file, s.temp); !st) {
      discard();
      return st.failure().withContext(fr.file);
    }
    // Recorded before filling, so a failed fill also removes this file through discard().
    staged << s;
    if (auto st = fillConverted(s.temp, fr); !st) {
      discard();
      return st.failure().withContext(fr.file);
    }
  }

  // Move the old files aside and the new ones into place; undo on the first failure.
  QList<QPair<QString, QString>> moved; // from, to
  auto undo = [&] {
    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
      QFile::rename(it->second, it->first);
  };
  for (const Staged &s : staged) {
    if (QFileInfo::exists(s.target)) {
      const QString aside = s.target + asideSuffix;
      // An aside name that already exists is refused rather than overwritten.
      if (QFileInfo::exists(aside) || !QFile::rename(s.target, aside)) {
        undo();
        discard();
        return R::failure(
            QStringLiteral("cannot keep %1 aside as %2 (does that name exist already?)").arg(s.target, aside));
      }
      moved << qMakePair(s.target, aside);
      report.keptOriginals << aside;
    }
    if (!QFile::rename(s.temp, s.target)) {
      undo();
      discard();
      return R::failure(QStringLiteral("cannot move the converted %1 into place").arg(s.name));
    }
    // Recorded so that undo() first moves the new file back to its temporary name, where discard()
    // removes it, and then returns the original from its aside name.
    moved << qMakePair(s.temp, s.target);
  }
  return Status::success();
}

} // namespace vorp::store
