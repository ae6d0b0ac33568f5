#include "store/Views.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace vorp::store {

namespace {

// The tables of a child's record a view reads, in the order the view's function returns them, and
// the part of the record each is.
constexpr std::pair<const char *, unsigned> RecordTables[] = {
    {schema::table::Subject, 0},
    {schema::table::Answer, ViewedRecord::Answers},
    {schema::table::Activity, ViewedRecord::Competence},
    {schema::table::Administration, ViewedRecord::Administrations}};

QList<Row> &rowsOf(ViewedRecord &r, const QString &table) {
  if (table == QLatin1String(schema::table::Answer))
    return r.answers;
  if (table == QLatin1String(schema::table::Activity))
    return r.competence;
  if (table == QLatin1String(schema::table::Administration))
    return r.administrations;
  return r.subjects;
}

// Whether the register's owner set up the view's function (a server whose owner's workstation has
// not started since this program came records views as it did before), asked once per connection.
Result<bool> hasViewFunction(Connection &c) {
  std::optional<bool> &known = detail_state(c).viewFunction;
  if (!known) {
    auto r = queryRows(c, QStringLiteral("SELECT to_regprocedure('vorp_view(text, text)') IS NOT NULL"), {});
    if (!r)
      return r.failure();
    known = r->value(0).value(0) == QLatin1String("t");
  }
  return *known;
}

// A row as the function sends it (the row as JSON), as a read of the table gives it: every field of
// the schema, the values as their text, NULL as a null text.
Row rowFromJson(const QString &table, const QJsonObject &o) {
  Row row;
  const QStringList fields = schema::fieldsOf(table);
  row.reserve(fields.size());
  for (const QString &f : fields) {
    const QJsonValue v = o.value(f);
    if (v.isString()) {
      QString s = v.toString();
      row.insert(f, s.isNull() ? QString(QLatin1String("")) : s);
    } else if (v.isDouble()) {
      row.insert(f, QString::number(v.toInteger()));
    } else {
      row.insert(f, QString());
    }
  }
  return row;
}

Result<ViewedRecord> readThroughServer(Connection &c, AuditedAction view, const QString &code) {
  auto rows = queryRows(c, QStringLiteral("SELECT vorp_table, vorp_row::text FROM vorp_view(?, ?)"),
                        {auditActionText(view, AuditOutcome::Done), code});
  if (!rows)
    return rows.failure();
  ViewedRecord out;
  for (const QStringList &r : std::as_const(*rows)) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.value(1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
      return Failure(
          QStringLiteral("the server sent a row of %1 that cannot be read: %2").arg(r.value(0), error.errorString()));
    rowsOf(out, r.value(0)) << rowFromJson(r.value(0), doc.object());
  }
  return out;
}

} // namespace

Result<ViewedRecord> readChildRecord(Connection &c, const QString &code, unsigned parts) {
  ViewedRecord out;
  for (const auto &[table, part] : RecordTables) {
    if (part && !(parts & part))
      continue;
    if (QLatin1String(table) == QLatin1String(schema::table::Administration)) {
      // A register no program of today has started yet has no earlier administrations.
      auto present = tableExists(c, QLatin1String(table));
      if (!present)
        return present.failure();
      if (!*present)
        continue;
    }
    auto rows = selectByCode(c, QLatin1String(table), code);
    if (!rows)
      return rows.failure();
    rowsOf(out, QLatin1String(table)) = std::move(*rows);
    if (!out.found())
      break;
  }
  return out;
}

Result<ViewedRecord> readForView(Connection &c, AuditedAction view, const QString &code, unsigned parts) {
  if (!onFolder(c)) {
    auto function = hasViewFunction(c);
    if (!function)
      return function.failure();
    if (*function)
      return readThroughServer(c, view, code);
  }
  return readChildRecord(c, code, parts);
}

Status endView(Connection &c, AuditedAction view, const QString &code, AuditOutcome outcome, bool now) {
  if (!onFolder(c) && outcome == AuditOutcome::Done) {
    auto function = hasViewFunction(c);
    if (!function)
      return function.status();
    if (*function)
      return Status::success();
  }
  return now ? recordAuditNow(c, view, code, outcome) : recordAudit(c, view, code, outcome);
}

QString viewCommitWaits() {
  return QStringLiteral("IF current_setting('vorp.view_commit', true) <> '' THEN "
                        "PERFORM set_config('synchronous_commit', current_setting('vorp.view_commit'), true); "
                        "PERFORM set_config('vorp.view_commit', '', true); END IF; ");
}

QStringList viewServerStatements() {
  QStringList privileges, returned;
  for (const auto &[table, part] : RecordTables) {
    const QString t = quotedIdentifier(QLatin1String(table));
    QString privilege = QStringLiteral("has_table_privilege(session_user, %1, 'SELECT')").arg(quotedLiteral(t));
    if (QLatin1String(table) == QLatin1String(schema::table::Administration))
      privilege = QStringLiteral("(to_regclass(%1) IS NULL OR %2)").arg(quotedLiteral(t), privilege);
    privileges << privilege;
    QString rows =
        QStringLiteral("RETURN QUERY SELECT %1::text, to_json(t) FROM %2 t WHERE t.%3 = p_code ORDER BY t.%4;")
            .arg(quotedLiteral(QLatin1String(table)), t, quotedIdentifier(QLatin1String(schema::field::Code)),
                 quotedIdentifier(QLatin1String(schema::field::ID)));
    // A register no program of today has started yet has no earlier administrations.
    if (QLatin1String(table) == QLatin1String(schema::table::Administration))
      rows = QStringLiteral("IF to_regclass(%1) IS NOT NULL THEN %2 END IF;").arg(quotedLiteral(t), rows);
    returned << rows;
  }
  return {
      // A view of a child's scores, profile or report: the child's record, read and recorded in one
      // statement. Only a login that may read the whole record itself reads it here (the function
      // gives no rights, it writes the entry); a code no child has is no view.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_view(p_action text, p_code text) RETURNS TABLE (vorp_table "
                     "text, vorp_row json) LANGUAGE plpgsql SECURITY DEFINER SET search_path = @S@, pg_temp AS $f$ "
                     "BEGIN "
                     "IF p_action NOT IN ('view of scores', 'view of profile', 'view of report') THEN "
                     "  RAISE EXCEPTION 'no view %', p_action USING ERRCODE = '22023'; END IF; "
                     "IF NOT (") +
          privileges.join(QStringLiteral(" AND ")) +
          QStringLiteral(") THEN RAISE EXCEPTION 'permission denied: a % is a clinician''s', p_action USING ERRCODE = "
                         "'42501'; END IF; "
                         "IF NOT EXISTS (SELECT 1 FROM ") +
          quotedIdentifier(QLatin1String(schema::table::Subject)) + QStringLiteral(" WHERE ") +
          quotedIdentifier(QLatin1String(schema::field::Code)) +
          QStringLiteral(" = p_code) THEN RETURN; END IF; "
                         // A view that is its transaction's only write commits without waiting for
                         // the disk: opening a profile would otherwise wait for a flush it never did
                         // (several times its own time). The server still writes the entry out
                         // within a fraction of a second; a crash of the server in that moment could
                         // lose the last views' entries, never a change of a record (a change made
                         // after the view in its transaction, the scores stored with it, puts the
                         // wait back: viewCommitWaits) and never the chain's order (an entry and
                         // the chain's end are one transaction).
                         "IF txid_current_if_assigned() IS NULL THEN "
                         "  PERFORM set_config('vorp.view_commit', current_setting('synchronous_commit'), true); "
                         "  PERFORM set_config('synchronous_commit', 'off', true); "
                         "END IF; ") +
          auditAppendStatement(QStringLiteral("p_action"), QStringLiteral("p_code"), QStringLiteral("''")) +
          returned.join(QLatin1Char(' ')) + QStringLiteral(" END $f$"),
  };
}

} // namespace vorp::store
