/*
 * Keeps a child's earlier administrations as rows of the administrations table, each holding JSON
 * copies of the child's particulars, answers and competence rows; the child's own rows hold the
 * latest one. A row with Latest '1' marks the latest and carries only its entry route. Listing
 * reads the child's rows and returns the earlier administrations sorted by number, then the
 * latest, numbered one above the highest earlier number. beginAdministration moves the latest into
 * the table and blanks the child's rows. deleteAdministration removes one administration and
 * renumbers the rest, moving the previous one back when the latest goes. Both read the child's
 * rows inside a ChangeScope before writing.
 */
#include "store/Administrations.h"
#include "store/DataFiles.h"
#include "store/Engine.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"
#include "store/Views.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace vorp::store {
namespace f = schema::field;

namespace {

constexpr const char *Table = schema::table::Administration;

QString q(const QString &name) { return quotedIdentifier(name); }

// A row kept as a JSON object of its fields, NULL as null, so that it comes back exactly as it was.
QString rowText(const Row &row) {
  // Every field goes in, so a stored row brings back all its columns. A null value becomes JSON
  // null while an empty string stays "", and rowOf tells the two apart again.
  QJsonObject o;
  for (auto it = row.cbegin(); it != row.cend(); ++it)
    o.insert(it.key(), it.value().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(it.value()));
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Reverses rowText. Empty text yields an empty Row and no failure, which is how an administration
// without an answers or competence row is stored. Text that is not a JSON object fails with a
// message naming what, the number and the code.
Result<Row> rowOf(QStringView text, const QString &code, int number, const char *what) {
  Row row;
  if (text.isEmpty())
    return row;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    return Result<Row>::failure(QStringLiteral("the %1 of administration %2 of subject %3 cannot be read: %4")
                                    .arg(QLatin1String(what))
                                    .arg(number)
                                    .arg(code, error.errorString()));
  const QJsonObject o = doc.object();
  for (auto it = o.constBegin(); it != o.constEnd(); ++it)
    row.insert(it.key(), it->isNull() ? QString() : it->toString());
  return row;
}

// Date, informant, relation, interpretations and the stored syndrome scores (in
// SyndromeScoreFields order) are read from ide before it is moved into subject, so the moves must
// stay last.
AdministrationRecord recordOf(int number, const QString &code, EntryRoute entry, bool latest, Row ide, Row answers,
                              Row competence) {
  AdministrationRecord r;
  r.id = number;
  r.code = code;
  r.entry = entry;
  r.latest = latest;
  r.date = ide.value(f::CompletionDate);
  r.relation = ide.value(f::InformantRelation);
  r.informant = ide.value(f::Informant);
  for (const char *field : schema::SyndromeScoreFields)
    r.storedScores << ide.value(QLatin1String(field));
  r.interpretation = ide.value(f::SyndromeInterpretation);
  r.dsmInterpretation = ide.value(f::DsmInterpretation);
  r.subject = std::move(ide);
  r.answers = std::move(answers);
  r.competence = std::move(competence);
  return r;
}

// The number a stored count holds; 0 for anything else.
int numberOf(const QString &text) {
  // Example: "3" gives 3; "0", "-2", "" and "x" all give 0.
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok && n > 0 ? n : 0;
}

bool isLatestRow(const Row &r) { return r.value(f::Latest) == QLatin1String("1"); }

// The fields of a row that belong to an administration and start empty in a new one: all but its
// ID and code.
Row emptied(const QString &table) {
  // Every schema field of the table except ID and Code, each set to an empty string rather than
  // null.
  Row values;
  for (const QString &field : schema::fieldsOf(table))
    if (field != QLatin1String(f::ID) && field != QLatin1String(f::Code))
      values.insert(field, QString(QLatin1String("")));
  return values;
}

// When the code has a marked row, every marked row gets the new entry; otherwise a marker row with
// Latest '1' is inserted. No ChangeScope is opened here, because the callers in this file open
// one.
Status setLatestEntry(Connection &c, const QString &code, EntryRoute entry) {
  // The mark of the latest administration changed in place: removing it and making it again would
  // read in the audit trail as a deletion of an administration.
  const QString where =
      QStringLiteral(" WHERE ") + q(f::Code) + QStringLiteral(" = ? AND ") + q(f::Latest) + QStringLiteral(" = '1'");
  auto marked = queryRows(c, QStringLiteral("SELECT count(*) FROM ") + q(Table) + where, {code});
  if (!marked)
    return marked.status();
  if (marked->value(0).value(0).toInt() > 0)
    return execute(c,
                   QStringLiteral("UPDATE ") + q(Table) + QStringLiteral(" SET ") + q(f::Entry) +
                       QStringLiteral(" = ?") + where,
                   {entryName(entry), code});
  return insertRow(c, Table, {{f::Code, code}, {f::Latest, QStringLiteral("1")}, {f::Entry, entryName(entry)}})
      .status();
}

// The fields of the child's IDE row that belong to an administration rather than to the child: what
// a new administration starts afresh and what a deleted latest gives back to the one before it.
QStringList administrationFields() {
  QStringList fields{f::SyndromeInterpretation,
                     f::DsmInterpretation,
                     f::CompletionDate,
                     f::RegistrationTime,
                     f::Informant,
                     f::InformantRelation,
                     f::Age};
  for (const char *field : schema::SyndromeScoreFields)
    fields << QLatin1String(field);
  return fields;
}

// Puts a row of the child's as an earlier administration kept it back in place of the current one:
// updated field by field (ID and code stay), made when the child has none now, removed when the
// earlier administration had none.
Status restoreRow(Connection &c, const char *table, const QString &code, const Row &kept) {
  // Example: if the earlier administration kept no answers but the child now has an answers row,
  // that row is deleted. If it kept answers and the child has none, a row is inserted with the
  // code put back in.
  auto current = firstByCode(c, table, code);
  if (!current)
    return current.status();
  Row values = kept;
  values.remove(f::ID);
  values.remove(f::Code);
  if (kept.isEmpty())
    return current->has_value() ? deleteById(c, table, rowId(**current)) : Status::success();
  if (current->has_value())
    return updateById(c, table, rowId(**current), values);
  values.insert(f::Code, code);
  return insertRow(c, table, values).status();
}

} // namespace

// Converted, and any value outside the four named ones, falls through to "converted".
QString entryName(EntryRoute entry) {
  switch (entry) {
  case EntryRoute::Screen:
    return QStringLiteral("screen");
  case EntryRoute::Sheet:
    return QStringLiteral("sheet");
  case EntryRoute::Workbook:
    return QStringLiteral("workbook");
  case EntryRoute::Converted:
    break;
  }
  return QStringLiteral("converted");
}

// Inverts entryName by trying each route. An unknown or empty name gives nullopt, which the
// callers here read as Converted.
std::optional<EntryRoute> entryFromName(QStringView name) {
  for (EntryRoute e : {EntryRoute::Screen, EntryRoute::Sheet, EntryRoute::Workbook, EntryRoute::Converted})
    if (name == entryName(e))
      return e;
  return std::nullopt;
}

namespace {
// The child's administrations from its rows.
Result<QList<AdministrationRecord>> administrationsFrom(const ViewedRecord &rows, const QString &code) {
  using R = Result<QList<AdministrationRecord>>;
  QList<AdministrationRecord> out;
  // A code with no rows found yields an empty list, which beginAdministration reads as an unknown
  // subject.
  if (!rows.found())
    return out;
  EntryRoute latestEntry = EntryRoute::Converted;
  int top = 0;
  // Marker rows supply only the latest's entry route and are skipped. Every other row becomes an
  // earlier record, and the first unreadable JSON fails the whole list.
  for (const Row &r : std::as_const(rows.administrations)) {
    const auto entry = entryFromName(r.value(f::Entry)).value_or(EntryRoute::Converted);
    if (isLatestRow(r)) {
      latestEntry = entry;
      continue;
    }
    const int number = numberOf(r.value(f::Number));
    auto subject = rowOf(r.value(f::SubjectRow), code, number, "particulars");
    if (!subject)
      return subject.failure();
    auto answers = rowOf(r.value(f::AnswerRow), code, number, "answers");
    if (!answers)
      return answers.failure();
    auto competence = rowOf(r.value(f::CompetenceRow), code, number, "competence record");
    if (!competence)
      return competence.failure();
    out << recordOf(number, code, entry, false, std::move(*subject), std::move(*answers), std::move(*competence));
    top = std::max(top, number);
  }
  // The earlier records are sorted stably by number. The latest, built from the child's current
  // rows, then goes last with the next number. Example: earlier numbers 1 and 2 make the latest 3;
  // with no earlier rows it is 1.
  std::stable_sort(out.begin(), out.end(),
                   [](const AdministrationRecord &a, const AdministrationRecord &b) { return a.id < b.id; });
  out << recordOf(top + 1, code, latestEntry, true, rows.subjects.first(),
                  ViewedRecord::first(rows.answers).value_or(Row()),
                  ViewedRecord::first(rows.competence).value_or(Row()));
  return R(std::move(out));
}
} // namespace

Result<QList<AdministrationRecord>> administrationsOf(Connection &c, const QString &code) {
  auto rows = readChildRecord(c, code);
  if (!rows)
    return rows.failure();
  return administrationsFrom(*rows, code);
}

Result<QList<AdministrationRecord>> viewAdministrations(Connection &c, AuditedAction view, const QString &code) {
  auto rows = readForView(c, view, code);
  if (!rows)
    return rows.failure();
  return administrationsFrom(*rows, code);
}

// Builds the whole list and picks the matching id. An id not in the list gives an empty optional,
// not a failure.
Result<std::optional<AdministrationRecord>> administrationOf(Connection &c, const QString &code, int id) {
  using R = Result<std::optional<AdministrationRecord>>;
  auto all = administrationsOf(c, code);
  if (!all)
    return all.failure();
  for (AdministrationRecord &r : all.value())
    if (r.id == id)
      return R(std::optional<AdministrationRecord>(std::move(r)));
  return R(std::optional<AdministrationRecord>());
}

Result<int> beginAdministration(Connection &c, const QString &code, const NewAdministration &fresh) {
  using R = Result<int>;
  ChangeScope change(c);
  if (!change.begun())
    return change.begun().failure();
  if (auto s = addLaterTables(c, schema::file::Subjects); !s)
    return s.failure();
  // Read under the write lock: what is set aside is exactly what the child's rows hold now.
  auto all = administrationsOf(c, code);
  if (!all)
    return all.failure();
  // An empty list means no rows were found for the code.
  if (all->isEmpty())
    return R::failure(QStringLiteral("no subject has the code \"%1\"").arg(code));
  const AdministrationRecord &latest = all->last();
  // The current latest is saved as an earlier row that keeps its number. Example: with earlier 1
  // and 2, latest 3 is stored as Number 3 and the call returns 4. Empty answers or competence are
  // stored as empty text, so rowOf gives an empty Row back.
  if (auto id = insertRow(c, Table,
                          {{f::Code, code},
                           {f::Number, QString::number(latest.id)},
                           {f::Entry, entryName(latest.entry)},
                           {f::Latest, QStringLiteral("0")},
                           {f::SubjectRow, rowText(latest.subject)},
                           {f::AnswerRow, latest.answers.isEmpty() ? QString() : rowText(latest.answers)},
                           {f::CompetenceRow, latest.competence.isEmpty() ? QString() : rowText(latest.competence)}});
      !id)
    return id.failure();

  // The child's own rows become the new administration: its particulars stay, its scores,
  // interpretations, answers and competence record start empty.
  Row ide;
  for (const char *field : schema::SyndromeScoreFields)
    ide.insert(QLatin1String(field), QString(QLatin1String("")));
  ide.insert(f::SyndromeInterpretation, QString(QLatin1String("")));
  ide.insert(f::DsmInterpretation, QString(QLatin1String("")));
  // Date and time always come from fresh. Informant and relation are overwritten only when given;
  // otherwise the previous administration's values stay.
  ide.insert(f::CompletionDate, fresh.date);
  ide.insert(f::RegistrationTime, fresh.time);
  if (fresh.informant)
    ide.insert(f::Informant, *fresh.informant);
  if (fresh.relation)
    ide.insert(f::InformantRelation, *fresh.relation);
  if (auto s = updateById(c, schema::table::Subject, rowId(latest.subject), ide); !s)
    return s.failure();
  // Every answer field is blanked first, then fresh's answers are laid over them.
  Row answers = emptied(schema::table::Answer);
  for (auto it = fresh.answers.cbegin(); it != fresh.answers.cend(); ++it)
    answers.insert(it.key(), it.value());
  // An existing answers row is overwritten in place. Without one, a row is inserted only when
  // there are fresh answers, with the code added because emptied leaves it out.
  if (!latest.answers.isEmpty()) {
    if (auto s = updateById(c, schema::table::Answer, rowId(latest.answers), answers); !s)
      return s.failure();
  } else if (!fresh.answers.isEmpty()) {
    answers.insert(f::Code, code);
    if (auto id = insertRow(c, schema::table::Answer, answers); !id)
      return id.failure();
  }
  // A competence row is blanked if it exists and is never created.
  if (!latest.competence.isEmpty())
    if (auto s = updateById(c, schema::table::Activity, rowId(latest.competence), emptied(schema::table::Activity)); !s)
      return s.failure();
  // Every failure above returns before change.commit(); the new entry route is written last.
  if (auto s = setLatestEntry(c, code, fresh.entry); !s)
    return s.failure();
  if (auto s = change.commit(); !s)
    return s.failure();
  return latest.id + 1;
}

Status deleteAdministration(Connection &c, const QString &code, int id) {
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  // Read under the write lock, so that what is deleted is what the caller was shown.
  auto all = administrationsOf(c, code);
  if (!all)
    return all.status();
  const auto at = std::find_if(all->cbegin(), all->cend(), [id](const AdministrationRecord &a) { return a.id == id; });
  if (at == all->cend())
    return Status::failure(QStringLiteral("subject %1 has no administration %2").arg(code).arg(id));
  // The list always ends with the latest, so a single entry is the latest alone, and it cannot be
  // deleted.
  if (all->size() == 1)
    return Status::failure(
        QStringLiteral("administration %1 is the only one of subject %2; it goes only with the subject")
            .arg(id)
            .arg(code));
  // The raw table rows are needed for their row IDs; their numbers are matched through numberOf.
  auto rows = selectByCode(c, Table, code);
  if (!rows)
    return rows.status();
  const auto rowOfNumber = [&](int number) -> const Row * {
    for (const Row &r : std::as_const(*rows))
      if (!isLatestRow(r) && numberOf(r.value(f::Number)) == number)
        return &r;
    return nullptr;
  };

  int removed = id;
  // Deleting the latest restores the one before it (second to last in the sorted list) into the
  // child's rows, and that one's table row is removed instead. Example: with 1, 2 and latest 3,
  // deleting 3 puts 2's fields back and deletes row 2, leaving 1 and a latest numbered 2.
  if (at->latest) {
    // The one before the latest takes its place in the child's rows and leaves the table.
    const AdministrationRecord &before = (*all)[all->size() - 2];
    removed = before.id;
    Row ide;
    // Only administrationFields are copied back; the child's particulars stay as they are now.
    for (const QString &field : administrationFields())
      ide.insert(field, before.subject.value(field));
    if (auto s = updateById(c, schema::table::Subject, rowId(at->subject), ide); !s)
      return s;
    if (auto s = restoreRow(c, schema::table::Answer, code, before.answers); !s)
      return s;
    if (auto s = restoreRow(c, schema::table::Activity, code, before.competence); !s)
      return s;
    if (auto s = setLatestEntry(c, code, before.entry); !s)
      return s;
  }
  const Row *row = rowOfNumber(removed);
  if (!row)
    return Status::failure(
        QStringLiteral("administration %1 of subject %2 has no row of its own").arg(removed).arg(code));
  if (auto s = deleteById(c, Table, rowId(*row)); !s)
    return s;
  // Later rows move down by one, using the list read before the delete, where the removed number
  // is not above itself. Example: deleting 1 of 1, 2 and latest 3 renumbers row 2 to 1, so the
  // latest reads as 2.
  for (const Row &r : std::as_const(*rows)) {
    const int number = numberOf(r.value(f::Number));
    if (!isLatestRow(r) && number > removed)
      if (auto s = updateById(c, Table, rowId(r), {{f::Number, QString::number(number - 1)}}); !s)
        return s;
  }
  return change.commit();
}

// Replaces only the latest's entry route, inside its own ChangeScope.
Status recordLatestEntry(Connection &c, const QString &code, EntryRoute entry) {
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  if (auto s = addLaterTables(c, schema::file::Subjects); !s)
    return s;
  if (auto s = setLatestEntry(c, code, entry); !s)
    return s;
  return change.commit();
}

// A folder register returns success with no check. Otherwise each (table, right) pair goes to the
// server as a VALUES row, and PostgreSQL's has_table_privilege lists the rights current_user
// lacks; tables that to_regclass cannot find are skipped. Any missing right gives a Refused
// failure naming the login and every missing right.
Status checkAnswerStoreAllowed(Connection &c, bool newAdministration) {
  if (onFolder(c))
    return Status::success();
  namespace t = schema::table;
  // What the stores below write: the answers, and the entry route replaced in the administrations'
  // table; a new administration also copies the child's whole rows aside and empties them.
  QList<std::pair<const char *, const char *>> needed{{t::Answer, "SELECT"}, {t::Answer, "INSERT"},
                                                      {t::Answer, "UPDATE"}, {Table, "SELECT"},
                                                      {Table, "INSERT"},     {Table, "DELETE"}};
  if (newAdministration)
    needed << std::pair{t::Subject, "SELECT"} << std::pair{t::Subject, "UPDATE"} << std::pair{t::Activity, "SELECT"}
           << std::pair{t::Activity, "UPDATE"} << std::pair{t::Activity, "DELETE"} << std::pair{t::Answer, "DELETE"};
  QStringList values;
  QVariantList binds;
  for (auto [table, right] : needed) {
    values << QStringLiteral("(?, ?)");
    binds << QString::fromLatin1(table) << QString::fromLatin1(right);
  }
  auto missing = queryRows(c,
                           QStringLiteral("SELECT current_user, n.r || ' on ' || n.t FROM (VALUES ") +
                               values.join(QLatin1Char(',')) +
                               QStringLiteral(") AS n(t, r) WHERE to_regclass(quote_ident(n.t)) IS NOT NULL AND NOT "
                                              "has_table_privilege(to_regclass(quote_ident(n.t)), n.r)"),
                           binds);
  if (!missing)
    return missing.status();
  if (missing->isEmpty())
    return Status::success();
  QStringList rights;
  for (const QStringList &r : std::as_const(*missing))
    rights << r.value(1);
  return Failure(QStringLiteral("permission denied: the register's server does not let the login %1 store answers "
                                "this way (%2 not granted)")
                     .arg(missing->first().value(0), rights.join(QStringLiteral(", "))),
                 Failure::Kind::Refused);
}

Status forgetAdministrations(Connection &c, const QString &code) {
  // A register without the administrations table has nothing to forget and succeeds.
  auto present = tableExists(c, QLatin1String(Table));
  if (!present)
    return present.status();
  if (!*present)
    return Status::success();
  return deleteByCode(c, Table, code).status();
}

Result<QHash<QString, LatestOfCode>> latestOfEveryCode(Connection &c) {
  using R = Result<QHash<QString, LatestOfCode>>;
  QHash<QString, LatestOfCode> out;
  auto present = tableExists(c, QLatin1String(Table));
  if (!present)
    return present.failure();
  if (!*present)
    return out;
  auto rows = queryRows(c,
                        QStringLiteral("SELECT ") + q(f::Code) + QLatin1Char(',') + q(f::Number) + QLatin1Char(',') +
                            q(f::Entry) + QLatin1Char(',') + q(f::Latest) + QStringLiteral(" FROM ") + q(Table),
                        {});
  if (!rows)
    return rows.failure();
  // For each code, the marker row gives the entry, and each earlier row raises id to its number
  // plus one. Example: earlier rows 1 and 2 give id 3. A code with only a marker keeps
  // LatestOfCode's default id.
  for (const QStringList &r : std::as_const(*rows)) {
    LatestOfCode &l = out[r.value(0)];
    if (r.value(3) == QLatin1String("1"))
      l.entry = entryFromName(r.value(2)).value_or(EntryRoute::Converted);
    else
      l.id = std::max(l.id, numberOf(r.value(1)) + 1);
  }
  return R(std::move(out));
}

Status forEachEarlierAdministration(Connection &c, const std::function<void(const AdministrationRecord &)> &fn) {
  auto present = tableExists(c, QLatin1String(Table));
  if (!present)
    return present.status();
  if (!*present)
    return Status::success();
  const QStringList fields{f::Code, f::Number, f::Entry, f::SubjectRow, f::AnswerRow, f::CompetenceRow};
  QStringList cols;
  for (const QString &field : fields)
    cols << q(field);
  const QString sql = QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + q(Table) +
                      QStringLiteral(" WHERE ") + q(f::Latest) + QStringLiteral(" <> '1' ORDER BY ") + q(f::ID);
  // Earlier rows are streamed in ID order, not number order. The first unreadable row sets bad,
  // and later rows are skipped without calling fn. bad is returned when the stream itself
  // succeeded.
  Status bad = Status::success();
  auto s =
      detail::engine(detail_state(c)).stream(sql, static_cast<int>(fields.size()), [&](const detail::StreamRow &row) {
        if (!bad)
          return;
        const QString code = row.value(0).toString();
        const int number = numberOf(row.value(1).toString());
        auto subject = rowOf(row.value(3), code, number, "particulars");
        auto answers = rowOf(row.value(4), code, number, "answers");
        auto competence = rowOf(row.value(5), code, number, "competence record");
        for (const Status &st : {subject.status(), answers.status(), competence.status()})
          if (!st) {
            bad = st;
            return;
          }
        fn(recordOf(number, code, entryFromName(row.value(2)).value_or(EntryRoute::Converted), false,
                    std::move(*subject), std::move(*answers), std::move(*competence)));
      });
  if (!s)
    return s;
  return bad;
}

} // namespace vorp::store
