#include "store/SubjectSearch.h"
#include "base/PersianFold.h"
#include "store/Engine.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QSet>
#include <algorithm>

namespace vorp::store {

namespace f = schema::field;

namespace {

// The search table: for each subject (by ID) its first name, last name and group as they were
// when folded, and their folded forms, each folded form indexed with the ID. The stored copies
// are what a later comparison with the subjects finds a change by.
constexpr auto Table = "vorp_subject_search";
constexpr auto FoldedFirst = "fFirst";
constexpr auto FoldedLast = "fLast";
constexpr auto FoldedGroup = "fGroup";
// Values per row written; rows per statement, well inside both engines' limit on bound values.
constexpr int Width = 7;
constexpr int RowsPerStatement = 200;

QString q(const char *name) { return quotedIdentifier(QLatin1String(name)); }

QString foldedColumn(SearchField which) {
  switch (which) {
  case SearchField::LastName:
    return q(FoldedLast);
  case SearchField::Group:
    return q(FoldedGroup);
  default:
    return q(FoldedFirst);
  }
}

// The stored value a search of this field compares.
const QString &valueOf(const FoundSubject &s, SearchField which) {
  return which == SearchField::LastName ? s.lastName : which == SearchField::Group ? s.group : s.firstName;
}

bool matches(const FoundSubject &s, SearchField which, const QString &folded) {
  if (which != SearchField::Any)
    return text::foldForSearch(valueOf(s, which)).startsWith(folded);
  for (SearchField one : {SearchField::FirstName, SearchField::LastName, SearchField::Group})
    if (matches(s, one, folded))
      return true;
  return false;
}

// The least text greater than every text that begins with `prefix`, in code point order (the
// order of both engines' text here: SQLite's binary order of UTF-8, the server's "C" collation).
QString pastPrefix(const QString &prefix) {
  QList<uint> points = prefix.toUcs4();
  while (!points.isEmpty() && points.last() >= 0x10FFFF)
    points.removeLast();
  if (points.isEmpty()) // nothing follows: no text of this world reaches past it
    return prefix + QString::fromUcs4(U"\U0010FFFF\U0010FFFF");
  uint &last = points.last();
  last = last + 1 == 0xD800 ? 0xE000 : last + 1;
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

const QString &subjectColumns() {
  static const QString cols = QStringLiteral("i.") + q(f::ID) + QStringLiteral(",i.") + q(f::Code) +
                              QStringLiteral(",i.") + q(f::FirstName) + QStringLiteral(",i.") + q(f::LastName) +
                              QStringLiteral(",i.") + q(f::Group) + QStringLiteral(",i.") + q(f::Age);
  return cols;
}

FoundSubject subjectOf(const QStringList &row) {
  return {row.value(0).toLongLong(), row.value(1), row.value(2), row.value(3), row.value(4), row.value(5)};
}

// ---- keeping the table in step ----

Status createTable(Connection &c) {
  const detail::Engine &engine = detail::engine(detail_state(c));
  const QString text = QLatin1Char(' ') + engine.textColumnType();
  QStringList cols{q(f::ID) + QLatin1Char(' ') + engine.keyColumnType()};
  for (const char *name : {f::FirstName, f::LastName, f::Group})
    cols << q(name) + text;
  for (const char *name : {FoldedFirst, FoldedLast, FoldedGroup})
    cols << q(name) + text + QStringLiteral(" NOT NULL");
  if (auto s = execute(c, QStringLiteral("CREATE TABLE IF NOT EXISTS ") + q(Table) + QStringLiteral(" (") +
                              cols.join(QLatin1Char(',')) + QLatin1Char(')'));
      !s)
    return s;
  for (const char *name : {FoldedFirst, FoldedLast, FoldedGroup})
    if (auto s = execute(c, QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                                quotedIdentifier(QLatin1String(Table) + QLatin1Char('_') + QLatin1String(name)) +
                                QStringLiteral(" ON ") + q(Table) + QStringLiteral(" (") + q(name) + QLatin1Char(',') +
                                q(f::ID) + QLatin1Char(')'));
        !s)
      return s;
  return Status::success();
}

// Writes the search rows of subjects read as ID, first name, last name, group.
Status writeRows(Connection &c, const QList<QStringList> &subjects) {
  for (qsizetype from = 0; from < subjects.size(); from += RowsPerStatement) {
    const qsizetype n = std::min<qsizetype>(RowsPerStatement, subjects.size() - from);
    QVariantList binds;
    binds.reserve(n * Width);
    for (qsizetype k = from; k < from + n; ++k) {
      const QStringList &s = subjects[k];
      binds << s.value(0).toLongLong() << s.value(1) << s.value(2) << s.value(3);
      for (int i = 1; i <= 3; ++i)
        binds << text::foldForSearch(s.value(i));
    }
    const QString row = QStringLiteral("(?,?,?,?,?,?,?)");
    QString sql = QStringLiteral("INSERT INTO ") + q(Table) + QStringLiteral(" VALUES ") +
                  QString(row + QLatin1Char(',')).repeated(n).chopped(1) + QStringLiteral(" ON CONFLICT (") + q(f::ID) +
                  QStringLiteral(") DO UPDATE SET ");
    QStringList sets;
    for (const char *name : {f::FirstName, f::LastName, f::Group, FoldedFirst, FoldedLast, FoldedGroup})
      sets << q(name) + QStringLiteral(" = excluded.") + q(name);
    if (auto s = execute(c, sql + sets.join(QLatin1Char(',')), binds); !s)
      return s;
  }
  return Status::success();
}

QString subjectsWhere(const QString &where) {
  return QStringLiteral("SELECT ") + q(f::ID) + QLatin1Char(',') + q(f::FirstName) + QLatin1Char(',') + q(f::LastName) +
         QLatin1Char(',') + q(f::Group) + QStringLiteral(" FROM ") + q(schema::table::Subject) +
         QStringLiteral(" WHERE ") + where;
}

// The subjects whose search rows are missing or differ from them, and the search rows of subjects
// that are gone: one pass over both tables.
struct Differences {
  QList<QStringList> changed;
  bool orphans = false;
  bool any() const { return orphans || !changed.isEmpty(); }
};
Result<Differences> differences(Connection &c) {
  QStringList differs{QStringLiteral("s.") + q(f::ID) + QStringLiteral(" IS NULL")};
  // A missing value and an empty one search alike (and a server may be sent either for the other).
  for (const char *name : {f::FirstName, f::LastName, f::Group})
    differs << QStringLiteral("coalesce(s.") + q(name) + QStringLiteral(", '') <> coalesce(i.") + q(name) +
                   QStringLiteral(", '')");
  auto changed = queryRows(c,
                           QStringLiteral("SELECT i.") + q(f::ID) + QStringLiteral(",i.") + q(f::FirstName) +
                               QStringLiteral(",i.") + q(f::LastName) + QStringLiteral(",i.") + q(f::Group) +
                               QStringLiteral(" FROM ") + q(schema::table::Subject) + QStringLiteral(" i LEFT JOIN ") +
                               q(Table) + QStringLiteral(" s ON s.") + q(f::ID) + QStringLiteral(" = i.") + q(f::ID) +
                               QStringLiteral(" WHERE ") + differs.join(QStringLiteral(" OR ")),
                           {});
  if (!changed)
    return changed.failure();
  auto orphans =
      queryRows(c,
                QStringLiteral("SELECT 1 FROM ") + q(Table) + QStringLiteral(" s WHERE NOT EXISTS (SELECT 1 FROM ") +
                    q(schema::table::Subject) + QStringLiteral(" i WHERE i.") + q(f::ID) + QStringLiteral(" = s.") +
                    q(f::ID) + QStringLiteral(") LIMIT 1"),
                {});
  if (!orphans)
    return orphans.failure();
  return Differences{std::move(changed.value()), !orphans->isEmpty()};
}

Status repair(Connection &c) {
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  auto diff = differences(c); // again, now that no other program can change the subjects
  if (!diff)
    return diff.failure();
  if (auto s = writeRows(c, diff->changed); !s)
    return s;
  if (diff->orphans)
    if (auto s =
            execute(c, QStringLiteral("DELETE FROM ") + q(Table) + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") +
                           q(schema::table::Subject) + QStringLiteral(" i WHERE i.") + q(f::ID) +
                           QStringLiteral(" = ") + q(Table) + QLatin1Char('.') + q(f::ID) + QLatin1Char(')'));
        !s)
      return s;
  return change.commit();
}

// Makes the search table when the register has none and compares it with every subject, once per
// connection: an older copy of the program may have registered, renamed or deleted subjects
// without it. Fails when the table cannot be made or mended here (a register opened read-only).
Status checkTable(Connection &c);
Status checkTableOnce(Connection &c) {
  detail::ConnectionState &st = detail_state(c);
  if (st.searchTableChecked)
    return Status::success();
  // Tried once per connection: a register that cannot be changed here (read-only, or held by a
  // long change of another program) is searched without the table rather than waited on at every
  // key typed.
  const Status s = checkTable(c);
  st.searchTableChecked = true;
  if (!s)
    st.searchTable = false;
  return s;
}
Status checkTable(Connection &c) {
  detail::ConnectionState &st = detail_state(c);
  auto present = tableExists(c, QLatin1String(Table));
  if (!present)
    return present.status();
  if (!*present) {
    ChangeScope change(c);
    if (!change.begun())
      return change.begun();
    if (auto s = createTable(c); !s)
      return s;
    if (auto s = change.commit(); !s)
      return s;
  }
  st.searchTable = true;
  auto diff = differences(c);
  if (!diff)
    return diff.status();
  if (diff->any())
    return repair(c);
  return Status::success();
}

// Subjects registered by a program that does not keep the table (every ID is new and larger than
// any before it): a cheap look at the highest ID of each table on every search.
Status catchUp(Connection &c) {
  auto top = queryRows(c,
                       QStringLiteral("SELECT (SELECT max(") + q(f::ID) + QStringLiteral(") FROM ") +
                           q(schema::table::Subject) + QStringLiteral("), (SELECT max(") + q(f::ID) +
                           QStringLiteral(") FROM ") + q(Table) + QLatin1Char(')'),
                       {});
  if (!top)
    return top.status();
  const qint64 subjects = top->value(0).value(0).toLongLong(), searched = top->value(0).value(1).toLongLong();
  if (subjects <= searched)
    return Status::success();
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  if (auto s = resyncSubjectSearch(c, q(f::ID) + QStringLiteral(" > ?"), {searched}); !s)
    return s;
  return change.commit();
}

// ---- searching ----

// Through the search table. `stale` collects the IDs of matches whose subject no longer matches
// (renamed by a program that does not keep the table).
Result<FoundSubjects> indexedSearch(Connection &c, const QString &folded, SearchField which, int limit,
                                    const SearchCursor &after, QList<qint64> &stale) {
  const QString past = pastPrefix(folded);
  QString sql;
  QVariantList binds;
  if (which == SearchField::Any) {
    QStringList parts;
    for (SearchField one : {SearchField::FirstName, SearchField::LastName, SearchField::Group}) {
      const QString col = foldedColumn(one);
      parts << QStringLiteral("SELECT ") + q(f::ID) + QStringLiteral(" FROM ") + q(Table) + QStringLiteral(" WHERE ") +
                   col + QStringLiteral(" >= ? AND ") + col + QStringLiteral(" < ?");
      binds << folded << past;
    }
    sql = QStringLiteral("SELECT ") + subjectColumns() + QStringLiteral(",'' FROM ") + q(schema::table::Subject) +
          QStringLiteral(" i WHERE i.") + q(f::ID) + QStringLiteral(" IN (") + parts.join(QStringLiteral(" UNION ")) +
          QStringLiteral(") AND i.") + q(f::ID) + QStringLiteral(" > ? ORDER BY i.") + q(f::ID) +
          QStringLiteral(" LIMIT ?");
    binds << after.id << limit;
  } else {
    // From the cursor on (the matches past the folded value it holds, and those of its value with a
    // larger ID) to the end of the prefix, in the index's order.
    const QString col = QStringLiteral("s.") + foldedColumn(which);
    const QString from = std::max(folded, after.key);
    sql = QStringLiteral("SELECT ") + subjectColumns() + QLatin1Char(',') + col + QStringLiteral(" FROM ") + q(Table) +
          QStringLiteral(" s JOIN ") + q(schema::table::Subject) + QStringLiteral(" i ON i.") + q(f::ID) +
          QStringLiteral(" = s.") + q(f::ID) + QStringLiteral(" WHERE ") + col + QStringLiteral(" >= ? AND ") + col +
          QStringLiteral(" < ? AND (") + col + QStringLiteral(" > ? OR s.") + q(f::ID) +
          QStringLiteral(" > ?) ORDER BY ") + col + QStringLiteral(", s.") + q(f::ID) + QStringLiteral(" LIMIT ?");
    binds << from << past << from << (from == after.key ? after.id : qint64(0)) << limit;
  }
  auto rows = queryRows(c, sql, binds);
  if (!rows)
    return rows.failure();
  FoundSubjects out;
  for (const QStringList &row : std::as_const(*rows)) {
    FoundSubject s = subjectOf(row);
    out.next = {row.value(6), s.id};
    if (matches(s, which, folded))
      out.subjects.append(std::move(s));
    else
      stale << s.id;
  }
  return out;
}

// Without the search table (a register this program may not change): every subject read and
// compared here. Slower on a long register, and the same answer.
Result<FoundSubjects> scanningSearch(Connection &c, const QString &folded, SearchField which, int limit,
                                     const SearchCursor &after) {
  auto rows =
      queryRows(c,
                QStringLiteral("SELECT ") + subjectColumns() + QStringLiteral(" FROM ") + q(schema::table::Subject) +
                    QStringLiteral(" i WHERE i.") + q(f::ID) + QStringLiteral(" > ? ORDER BY i.") + q(f::ID),
                {which == SearchField::Any ? after.id : qint64(0)});
  if (!rows)
    return rows.failure();
  struct Keyed {
    QString key;
    FoundSubject s;
  };
  QList<Keyed> found;
  for (const QStringList &row : std::as_const(*rows)) {
    FoundSubject s = subjectOf(row);
    if (!matches(s, which, folded))
      continue;
    QString key = which == SearchField::Any ? QString() : text::foldForSearch(valueOf(s, which));
    if (which != SearchField::Any && (key < after.key || (key == after.key && s.id <= after.id)))
      continue;
    found.append({std::move(key), std::move(s)});
  }
  if (which != SearchField::Any)
    std::stable_sort(found.begin(), found.end(), [](const Keyed &a, const Keyed &b) { return a.key < b.key; });
  FoundSubjects out;
  for (qsizetype i = 0; i < std::min<qsizetype>(limit, found.size()); ++i) {
    out.next = {found[i].key, found[i].s.id};
    out.subjects.append(std::move(found[i].s));
  }
  return out;
}

// What the grid shows before anything is typed.
Result<FoundSubjects> everySubject(Connection &c, int limit, const SearchCursor &after) {
  auto page =
      selectPage(c, schema::table::Subject, {f::Code, f::FirstName, f::LastName, f::Group, f::Age}, after.id, limit);
  if (!page)
    return page.failure();
  FoundSubjects out;
  for (qsizetype i = 0; i < page->ids.size(); ++i) {
    const QStringList &v = page->values[i];
    out.subjects.append({page->ids[i], v.value(0), v.value(1), v.value(2), v.value(3), v.value(4)});
    out.next = {QString(), page->ids[i]};
  }
  return out;
}

} // namespace

Status ensureSubjectSearchTable(Connection &c) {
  auto present = tableExists(c, QLatin1String(Table));
  if (!present)
    return present.status();
  if (*present)
    return Status::success();
  detail_state(c).searchTable.reset();
  return createTable(c);
}

Result<bool> hasSubjectSearch(Connection &c) {
  detail::ConnectionState &st = detail_state(c);
  if (!st.searchTable) {
    auto present = tableExists(c, QLatin1String(Table));
    if (!present)
      return present.failure();
    st.searchTable = *present;
  }
  return *st.searchTable;
}

Status resyncSubjectSearch(Connection &c, const QString &where, const QVariantList &binds) {
  auto rows = queryRows(c, subjectsWhere(where), binds);
  if (!rows)
    return rows.status();
  return writeRows(c, *rows);
}

Status dropSubjectSearch(Connection &c, const QString &where, const QVariantList &binds) {
  return execute(c,
                 QStringLiteral("DELETE FROM ") + q(Table) + QStringLiteral(" WHERE ") + q(f::ID) +
                     QStringLiteral(" IN (SELECT ") + q(f::ID) + QStringLiteral(" FROM ") + q(schema::table::Subject) +
                     QStringLiteral(" WHERE ") + where + QLatin1Char(')'),
                 binds);
}

Result<FoundSubjects> findSubjects(Connection &c, const QString &text, SearchField which, int limit,
                                   const SearchCursor &after) {
  const QString folded = text::foldForSearch(text);
  if (folded.isEmpty())
    return everySubject(c, limit, after);
  if (!checkTableOnce(c) || !detail_state(c).searchTable.value_or(false) || !catchUp(c))
    return scanningSearch(c, folded, which, limit, after);
  QList<qint64> stale;
  auto found = indexedSearch(c, folded, which, limit, after, stale);
  if (!found || stale.isEmpty())
    return found;
  // Renamed behind the table's back: mend those rows and ask again.
  QStringList marks;
  QVariantList ids;
  for (qint64 id : std::as_const(stale)) {
    marks << QStringLiteral("?");
    ids << id;
  }
  ChangeScope change(c);
  if (!change.begun() ||
      !resyncSubjectSearch(c, q(f::ID) + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                           ids) ||
      !change.commit())
    return scanningSearch(c, folded, which, limit, after);
  stale.clear();
  found = indexedSearch(c, folded, which, limit, after, stale);
  if (found && !stale.isEmpty())
    return scanningSearch(c, folded, which, limit, after);
  return found;
}

} // namespace vorp::store
