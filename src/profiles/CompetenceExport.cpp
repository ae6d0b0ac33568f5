/*
 * Writes every subject's competence record to one CSV file. It reads the Subject and Activity
 * tables from the subjects file and maps each code to its first Activity row. It then writes a
 * header and one row per subject in Subject-table order, each cell passed through
 * csv::spreadsheetText and joined by csv::record. The whole byte buffer goes to writeWholeFile in
 * one call, after the target path has been checked against the program's own files.
 */
#include "profiles/CompetenceExport.h"
#include "base/SafeFile.h"
#include "profiles/Csv.h"
#include "store/Database.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"

namespace vorp::profiles {
namespace {
// The header and every row both use this list, so their columns always line up.
QStringList competenceFields() {
  QStringList f = store::schema::activityFields();
  f.removeAll(QLatin1String(store::schema::field::ID));
  f.removeAll(QLatin1String(store::schema::field::Code));
  return f;
}
} // namespace

QStringList competenceExportHeader() {
  return QStringList{QStringLiteral("code"), QStringLiteral("firstName"), QStringLiteral("lastName")} +
         competenceFields();
}

Result<qint64> exportCompetence(const ProgramDir &dir, const QString &path) {
  // The path is checked before any database is opened, so a refused path opens no connection.
  if (auto s = store::refuseProgramFile(dir, path); !s)
    return s.failure();
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  auto subjects = store::selectAll(*conn.value(), store::schema::table::Subject);
  if (!subjects)
    return subjects.failure();
  auto activities = store::selectAll(*conn.value(), store::schema::table::Activity);
  if (!activities)
    return activities.failure();
  // A subject's record is its first Activity row, as the competence window shows it.
  QHash<QString, const store::Row *> byCode;
  // byCode holds pointers into `activities`, which stays unchanged until the loop below ends;
  // later rows with a code already seen are skipped.
  for (const store::Row &r : *activities)
    if (!byCode.contains(r.value(store::schema::field::Code)))
      byCode.insert(r.value(store::schema::field::Code), &r);

  // The UTF-8 byte-order mark goes first, then the header record.
  QByteArray bytes("\xEF\xBB\xBF");
  bytes += csv::record(competenceExportHeader()).toUtf8();
  const QStringList fields = competenceFields();
  // A subject with no Activity row reads its field cells from this empty row.
  const store::Row none;
  for (const store::Row &ide : *subjects) {
    const QString code = ide.value(store::schema::field::Code);
    const store::Row &activity = byCode.contains(code) ? *byCode.value(code) : none;
    QStringList cells{code, ide.value(store::schema::field::FirstName), ide.value(store::schema::field::LastName)};
    for (const QString &f : fields)
      cells << activity.value(f);
    // The code and names go through spreadsheetText too, so a last name starting with "=" gets a
    // leading apostrophe.
    for (QString &c : cells)
      c = csv::spreadsheetText(c);
    bytes += csv::record(cells).toUtf8();
  }
  // A full disk or any other failed write keeps the old file and is said, never reported as written.
  if (const Status s = writeWholeFile(path, bytes, FileAccess::OwnerOnly); !s)
    return s.failure();
  // The count includes subjects written with empty competence cells.
  return qint64(subjects->size());
}

} // namespace vorp::profiles
