#include "store/Audit.h"
#include "store/SqlAccess.h"

#include <QCryptographicHash>

namespace vorp::store {

namespace {


QString actionWord(AuditedAction a) {
  switch (a) {
  case AuditedAction::ViewScores:
    return QStringLiteral("view of scores");
  case AuditedAction::ViewProfile:
    return QStringLiteral("view of profile");
  case AuditedAction::ViewReport:
    return QStringLiteral("view of report");
  case AuditedAction::Export:
    return QStringLiteral("export");
  case AuditedAction::DeidentifiedExport:
    return QStringLiteral("de-identified export");
  case AuditedAction::Backup:
    return QStringLiteral("backup");
  case AuditedAction::Restore:
    return QStringLiteral("restore");
  case AuditedAction::NormsImport:
    break;
  }
  return QStringLiteral("norms import");
}

// The entries' columns, the time as the server hashed it.
const QString &entryColumns() {
  static const QString cols =
      QStringLiteral("seq, to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"'), login, workstation, "
                     "action, code, fields, hash");
  return cols;
}

AuditEntry entryOf(const QStringList &r) {
  return {r.value(0).toLongLong(), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6), r.value(7)};
}

Failure noTrailInFolder() {
  return Failure(QStringLiteral("a register in a folder keeps no audit trail: the computer's own accounts decide who "
                                "may open it"));
}

// Whether the register on the server has its trail: one its owner's workstation has not started on
// since the program kept one has none yet, and nothing can be written to it.
Result<bool> hasTrail(Connection &c) {
  std::optional<bool> &known = detail_state(c).auditTrail;
  if (!known) {
    auto r = queryRows(c, QStringLiteral("SELECT to_regprocedure('vorp_audit_record(text, text)') IS NOT NULL"), {});
    if (!r)
      return r.failure();
    known = r->value(0).value(0) == QLatin1String("t");
  }
  return *known;
}

} // namespace

QString auditHash(const AuditEntry &e, const QString &previous) {
  QByteArray text;
  for (const QString &part : {QString::number(e.number), e.at, e.login, e.workstation, e.action, e.code, e.fields,
                              previous}) {
    const QByteArray utf8 = part.toUtf8();
    text += QByteArray::number(utf8.size()) + ':' + utf8 + ';';
  }
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

Status recordAudit(Connection &c, AuditedAction action, const QString &code) {
  if (onFolder(c))
    return Status::success();
  auto trail = hasTrail(c);
  if (!trail)
    return trail.status();
  if (!*trail)
    return Status::success();
  return execute(c, QStringLiteral("SELECT vorp_audit_record(?, ?)"), {actionWord(action), code});
}

Result<QList<AuditEntry>> auditEntries(Connection &c, const AuditFilter &filter) {
  if (onFolder(c))
    return noTrailInFolder();
  auto rows = queryRows(c,
                        QStringLiteral("SELECT ") + entryColumns() +
                            QStringLiteral(" FROM vorp_audit WHERE (?::text = '' OR code = ?) AND (?::text = '' OR "
                                           "login = ?) AND (?::date IS NULL OR at >= ?::date) ORDER BY seq"),
                        {filter.code, filter.code, filter.login, filter.login,
                         filter.since.isValid() ? QVariant(filter.since.toString(Qt::ISODate)) : QVariant(),
                         filter.since.isValid() ? QVariant(filter.since.toString(Qt::ISODate)) : QVariant()});
  if (!rows)
    return rows.failure();
  QList<AuditEntry> out;
  out.reserve(rows->size());
  for (const QStringList &r : std::as_const(*rows))
    out << entryOf(r);
  return out;
}

Result<AuditCheck> verifyAudit(Connection &c) {
  if (onFolder(c))
    return noTrailInFolder();
  // The chain's end as the server last wrote it, read first: every entry up to it was written by
  // then, and entries cut off the end show against it. Entries made meanwhile are left for the
  // next check.
  auto head = queryRows(c, QStringLiteral("SELECT seq, hash FROM vorp_audit_head"), {});
  if (!head)
    return head.failure();
  const qint64 last = head->value(0).value(0).toLongLong();
  AuditCheck check;
  QString previous;
  qint64 expected = 1;
  // Read a row at a time: a clinic's trail grows for years.
  Status read = detail::engine(detail_state(c))
                    .stream(QStringLiteral("SELECT ") + entryColumns() +
                                QStringLiteral(" FROM vorp_audit WHERE seq <= %1 ORDER BY seq").arg(last),
                            8, [&](const detail::StreamRow &row) {
                              ++check.entries;
                              if (!check.intact)
                                return;
                              AuditEntry e;
                              e.number = row.value(0).toLongLong();
                              e.at = row.value(1).toString();
                              e.login = row.value(2).toString();
                              e.workstation = row.value(3).toString();
                              e.action = row.value(4).toString();
                              e.code = row.value(5).toString();
                              e.fields = row.value(6).toString();
                              e.hash = row.value(7).toString();
                              if (e.number != expected) {
                                check.intact = false;
                                check.broken = expected;
                                check.why = QStringLiteral("entry %1 is missing").arg(expected);
                              } else if (auditHash(e, previous) != e.hash) {
                                check.intact = false;
                                check.broken = e.number;
                                check.why = QStringLiteral("entry %1 is not as it was written").arg(e.number);
                              }
                              previous = e.hash;
                              ++expected;
                            });
  if (!read)
    return read.failure();
  if (!check.intact)
    return check;
  if (last != expected - 1 || head->value(0).value(1) != previous) {
    check.intact = false;
    // Entries cut off the end; or a chain written anew, consistent in itself but not the one the
    // server ended.
    check.broken = last >= expected ? expected : last;
    check.why = last >= expected ? QStringLiteral("entries %1 to %2 are missing").arg(expected).arg(last)
                                 : QStringLiteral("entry %1 is not the one the trail ended with").arg(last);
  }
  return check;
}

} // namespace vorp::store
