#include "store/Audit.h"
#include "store/SqlAccess.h"

#include "store/Schema.h"

#include <QAbstractEventDispatcher>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

namespace vorp::store {

namespace {

// Views gathered on a folder's connection are written at the latest this long after the first.
constexpr qint64 GatheredViewsMs = 1000;

bool isView(AuditedAction a) {
  return a == AuditedAction::ViewScores || a == AuditedAction::ViewProfile || a == AuditedAction::ViewReport;
}

QString outcomeWord(AuditOutcome o) {
  switch (o) {
  case AuditOutcome::Refused:
    return QStringLiteral("refused ");
  case AuditOutcome::Failed:
    return QStringLiteral("failed ");
  case AuditOutcome::Done:
    break;
  }
  return QString();
}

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

} // namespace

QString auditActionText(AuditedAction action, AuditOutcome outcome) {
  return outcomeWord(outcome) + actionWord(action);
}

namespace {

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

// The entries' columns on a folder, whose trail keeps the time as the text it hashed.
const QString &folderEntryColumns() {
  static const QString cols = QStringLiteral("seq, at, login, workstation, action, code, fields, hash");
  return cols;
}

const QString &columnsOf(Connection &c) { return onFolder(c) ? folderEntryColumns() : entryColumns(); }

// The time of an entry in a folder, as the server writes it (UTC, to the microsecond).
constexpr auto FolderNow = "strftime('%Y-%m-%dT%H:%M:%f', 'now') || '000Z'";

// Whether the register has its trail: a server its owner's workstation has not started on since
// the program kept one has none yet, and nothing can be written to it; a folder has one once this
// program started on it.
Result<bool> hasTrail(Connection &c) {
  std::optional<bool> &known = detail_state(c).auditTrail;
  if (!known) {
    if (onFolder(c)) {
      auto t = tableExists(c, QStringLiteral("vorp_audit"));
      if (!t)
        return t.failure();
      known = *t;
    } else {
      auto r = queryRows(c, QStringLiteral("SELECT to_regprocedure('vorp_audit_record(text, text)') IS NOT NULL"), {});
      if (!r)
        return r.failure();
      known = r->value(0).value(0) == QLatin1String("t");
    }
  }
  return *known;
}

// A folder's data file other than the subjects' (the norms a norms import changes) keeps no trail:
// its entries go to the subjects' file beside it.
Result<std::unique_ptr<Connection>> subjectsBeside(Connection &c) {
  return Connection::openFile(QFileInfo(c.path()).dir().filePath(QLatin1String(schema::file::Subjects)));
}

Failure noTrail(Connection &c) {
  return Failure(QStringLiteral("the register %1 has no audit trail yet: it gets one at the next start of the program "
                                "(on a server, of its owner's workstation)")
                     .arg(c.path()));
}

// The tables whose rows are a child's record, and what a change of each is called.
struct RecordTable {
  const char *table;
  const char *added, *changed, *removed;
};
constexpr RecordTable RecordTables[] = {
    {schema::table::Subject, "registration", nullptr, "deletion"},
    {schema::table::Answer, "answers", "answers", "deletion of answers"},
    {schema::table::Activity, "competence", "competence", "deletion of competence"},
    {schema::table::Administration, "administration", "administration", "deletion of administration"},
};

// The version of the folder's triggers, in their names: a newer program drops the older ones.
constexpr auto FolderTriggerPrefix = "vorp_audit_1_";

// The triggers of a folder's record tables, over the fields the file's table has (a file from an
// older tool may lack one, and a trigger naming it would refuse every write).
Result<QStringList> folderTriggers(Connection &c) {
  QStringList out;
  const QString at = QLatin1String(FolderNow);
  for (const RecordTable &rt : RecordTables) {
    const QString table = QLatin1String(rt.table);
    auto cols = queryRows(c, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!cols)
      return cols.failure();
    QStringList fields;
    for (const QStringList &col : std::as_const(*cols))
      for (const QString &f : schema::fieldsOf(table))
        if (f.compare(col.value(0), Qt::CaseInsensitive) == 0)
          fields << f;
    const bool subjects = table == QLatin1String(schema::table::Subject);
    QString updated = quotedLiteral(QLatin1String(rt.changed ? rt.changed : ""));
    if (subjects) {
      // As the server names a change of a child's row: its particulars, else its interpretation,
      // else its stored scores.
      QStringList parts, interpretation;
      for (const QString &f : subjectParticulars())
        if (fields.contains(f) && f != QLatin1String(schema::field::ID))
          parts << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(quotedIdentifier(f));
      for (const char *f : {schema::field::SyndromeInterpretation, schema::field::DsmInterpretation})
        if (fields.contains(QLatin1String(f)))
          interpretation << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(quotedIdentifier(QLatin1String(f)));
      updated = QStringLiteral("CASE WHEN %1 THEN 'particulars' WHEN %2 THEN 'interpretation' ELSE 'scores' END")
                    .arg(parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" OR ")),
                         interpretation.isEmpty() ? QStringLiteral("0") : interpretation.join(QStringLiteral(" OR ")));
    }
    const QString code =
        QStringLiteral("coalesce(%1.") + quotedIdentifier(QLatin1String(schema::field::Code)) + QStringLiteral(", '')");
    struct Op {
      const char *name;
      QString action, fields, row;
      bool always; // an entry even when no field has a value
    };
    const Op ops[] = {
        {"INSERT", quotedLiteral(QLatin1String(rt.added)), auditChangedFields(fields, true, QStringLiteral("IS NOT")),
         QStringLiteral("NEW"), subjects},
        {"UPDATE", updated, auditChangedFields(fields, false, QStringLiteral("IS NOT")), QStringLiteral("NEW"), false},
        {"DELETE", quotedLiteral(QLatin1String(rt.removed)), QStringLiteral("''"), QStringLiteral("OLD"), true},
    };
    for (const Op &op : ops)
      out << QStringLiteral("CREATE TRIGGER %1%2_%3 AFTER %4 ON %5 BEGIN INSERT INTO vorp_audit (at, action, code, "
                            "fields) SELECT %6, %7, %8, f FROM (SELECT %9 AS f) WHERE %10; END")
                 .arg(QLatin1String(FolderTriggerPrefix), table.toLower(), QString::fromLatin1(op.name).toLower(),
                      QLatin1String(op.name), quotedIdentifier(table), at, op.action, code.arg(op.row), op.fields)
                 .arg(op.always ? QStringLiteral("1") : QStringLiteral("f <> ''"));
  }
  return out;
}

// The trail's table and head in a folder, kept as written: an entry is sealed once (its login,
// workstation and hash, by the program that made it) and then never changed nor removed.
QStringList folderTrailTables() {
  return {
      QStringLiteral("CREATE TABLE IF NOT EXISTS vorp_audit (seq INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
                     "login TEXT NOT NULL DEFAULT '', workstation TEXT NOT NULL DEFAULT '', action TEXT NOT NULL, "
                     "code TEXT NOT NULL DEFAULT '', fields TEXT NOT NULL DEFAULT '', hash TEXT)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS vorp_audit_code ON vorp_audit (code)"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS vorp_audit_head (one INTEGER PRIMARY KEY CHECK (one = 1), seq INTEGER "
                     "NOT NULL, hash TEXT NOT NULL)"),
      QStringLiteral("INSERT OR IGNORE INTO vorp_audit_head VALUES (1, 0, '')"),
      QStringLiteral(
          "CREATE TRIGGER IF NOT EXISTS vorp_audit_kept BEFORE UPDATE ON vorp_audit WHEN OLD.hash IS NOT NULL "
          "BEGIN SELECT RAISE(ABORT, 'the audit trail is kept as written (update refused)'); END"),
      QStringLiteral("CREATE TRIGGER IF NOT EXISTS vorp_audit_kept_whole BEFORE DELETE ON vorp_audit "
                     "BEGIN SELECT RAISE(ABORT, 'the audit trail is kept as written (delete refused)'); END"),
      QStringLiteral(
          "CREATE TRIGGER IF NOT EXISTS vorp_audit_head_kept BEFORE UPDATE ON vorp_audit_head WHEN NEW.seq "
          "<= OLD.seq BEGIN SELECT RAISE(ABORT, 'the audit trail is kept as written (its end moved back)'); END"),
      QStringLiteral("CREATE TRIGGER IF NOT EXISTS vorp_audit_head_kept_whole BEFORE DELETE ON vorp_audit_head "
                     "BEGIN SELECT RAISE(ABORT, 'the audit trail is kept as written (delete refused)'); END"),
  };
}

} // namespace

QString auditHash(const AuditEntry &e, const QString &previous) {
  QByteArray text;
  for (const QString &part :
       {QString::number(e.number), e.at, e.login, e.workstation, e.action, e.code, e.fields, previous}) {
    const QByteArray utf8 = part.toUtf8();
    text += QByteArray::number(utf8.size()) + ':' + utf8 + ';';
  }
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QString auditVisible(const QString &value) {
  QString out;
  out.reserve(value.size());
  for (const QChar ch : value) {
    const char16_t u = ch.unicode();
    const auto category = ch.category();
    const bool bidiControl = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
    if (u == u'\\')
      out += QStringLiteral("\\\\");
    else if (u == u'\n')
      out += QStringLiteral("\\n");
    else if (u == u'\r')
      out += QStringLiteral("\\r");
    else if (u == u'\t')
      out += QStringLiteral("\\t");
    else if (category == QChar::Other_Control || category == QChar::Separator_Line ||
             category == QChar::Separator_Paragraph || bidiControl)
      out += QStringLiteral("\\u") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    else
      out += ch;
  }
  return out;
}

namespace {
Status record(Connection &c, AuditedAction action, const QString &code, AuditOutcome outcome, bool gather);
}

Status recordAudit(Connection &c, AuditedAction action, const QString &code, AuditOutcome outcome) {
  return record(c, action, code, outcome, true);
}

Status recordAuditNow(Connection &c, AuditedAction action, const QString &code, AuditOutcome outcome) {
  return record(c, action, code, outcome, false);
}

namespace {
Status record(Connection &c, AuditedAction action, const QString &code, AuditOutcome outcome, bool gather) {
  auto trail = hasTrail(c);
  if (!trail)
    return trail.status();
  if (!*trail && onFolder(c) && QFileInfo(c.path()).fileName() != QLatin1String(schema::file::Subjects)) {
    auto beside = subjectsBeside(c);
    if (!beside)
      return beside.status();
    return record(*beside.value(), action, code, outcome, false);
  }
  if (!*trail)
    return Status::success();
  const QString word = auditActionText(action, outcome);
  if (!onFolder(c))
    return execute(c, QStringLiteral("SELECT vorp_audit_record(?, ?)"), {word, code});
  detail::ConnectionState &st = detail_state(c);
  if (gather && isView(action) && !st.inTransaction) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (st.gatheredViews.isEmpty())
      st.gatheredSince = now;
    // The time as the file's own triggers write it.
    st.gatheredViews.append(
        {QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
             QStringLiteral("000Z"),
         word, code});
    // Written within a second: by the timer where the thread runs an event loop, else by the next
    // view after the second (and at the latest when the connection closes).
    if (now - st.gatheredSince >= GatheredViewsMs)
      return detail::writeGatheredViews(st);
    if (QAbstractEventDispatcher::instance()) {
      if (!st.viewWriter)
        st.viewWriter = std::make_unique<QObject>();
      if (st.gatheredViews.size() == 1) {
        detail::ConnectionState *state = &st;
        QTimer::singleShot(GatheredViewsMs, st.viewWriter.get(), [state] {
          if (Status s = detail::writeGatheredViews(*state); !s)
            qWarning("%s: views could not be written to the audit trail yet: %s", qPrintable(state->path),
                     qPrintable(s.error()));
        });
      }
    }
    return Status::success();
  }
  return execute(c,
                 QStringLiteral("INSERT INTO vorp_audit (at, action, code) VALUES (%1, ?, coalesce(?, ''))")
                     .arg(QLatin1String(FolderNow)),
                 {word, code});
}
} // namespace

AuditedBulkChange::AuditedBulkChange(Connection &c, AuditedAction action) {
  auto trail = hasTrail(c);
  if (!trail) {
    m_recorded = trail.status();
    return;
  }
  if (*trail || !onFolder(c) || QFileInfo(c.path()).fileName() == QLatin1String(schema::file::Subjects)) {
    m_recorded = recordAudit(c, action);
    return;
  }
  auto beside = subjectsBeside(c);
  if (!beside) {
    m_recorded = beside.status();
    return;
  }
  m_register = std::move(beside.value());
  m_change = std::make_unique<Transaction>(*m_register);
  m_recorded = m_change->begun();
  if (m_recorded)
    m_recorded = recordAudit(*m_register, action);
}

AuditedBulkChange::~AuditedBulkChange() = default;

Status AuditedBulkChange::commit() {
  if (!m_recorded || !m_change)
    return m_recorded;
  return m_change->commit();
}

Status writeGatheredAudit(Connection &c) { return detail::writeGatheredViews(detail_state(c)); }

namespace detail {
Status writeGatheredViews(ConnectionState &st) {
  if (st.gatheredViews.isEmpty())
    return Status::success();
  Engine &e = engine(st);
  // Within the change open on the connection, where one is; else in one of their own.
  const bool own = !st.inTransaction;
  if (own)
    if (auto s = e.begin(); !s)
      return s;
  for (const ConnectionState::GatheredView &v : std::as_const(st.gatheredViews))
    if (auto r = e.run(QStringLiteral("INSERT INTO vorp_audit (at, action, code) VALUES (?, ?, ?)"),
                       {v.at, v.action, v.code});
        !r) {
      if (own)
        e.rollback();
      return r.status();
    }
  if (own)
    if (auto s = e.commit(); !s) {
      e.rollback();
      return s;
    }
  st.gatheredViews.clear();
  return Status::success();
}
} // namespace detail

Result<QList<AuditEntry>> auditEntries(Connection &c, const AuditFilter &filter) {
  auto trail = hasTrail(c);
  if (!trail)
    return trail.failure();
  if (!*trail)
    return noTrail(c);
  // The views this connection gathered are part of what it reads.
  if (auto s = writeGatheredAudit(c); !s)
    return s.failure();
  // A folder keeps the time as text in the same form, which compares as the dates do.
  const QString day = onFolder(c) ? QStringLiteral("?") : QStringLiteral("?::date");
  QStringList where{QStringLiteral("1 = 1")};
  QVariantList binds;
  const auto add = [&](const QString &clause, const QVariant &value) {
    where << clause;
    binds << value;
  };
  if (!filter.code.isEmpty())
    add(QStringLiteral("code = ?"), filter.code);
  if (!filter.login.isEmpty())
    add(QStringLiteral("login = ?"), filter.login);
  if (!filter.action.isEmpty())
    add(QStringLiteral("action = ?"), filter.action);
  if (filter.since.isValid())
    add(QStringLiteral("at >= ") + day, filter.since.toString(Qt::ISODate));
  if (filter.until.isValid())
    add(QStringLiteral("at < ") + day, filter.until.addDays(1).toString(Qt::ISODate));
  auto rows = queryRows(c,
                        QStringLiteral("SELECT ") + columnsOf(c) + QStringLiteral(" FROM vorp_audit WHERE ") +
                            where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY seq"),
                        binds);
  if (!rows)
    return rows.failure();
  QList<AuditEntry> out;
  out.reserve(rows->size());
  for (const QStringList &r : std::as_const(*rows))
    out << entryOf(r);
  return out;
}

Result<AuditCheck> verifyAudit(Connection &c) {
  auto trail = hasTrail(c);
  if (!trail)
    return trail.failure();
  if (!*trail)
    return noTrail(c);
  if (auto s = writeGatheredAudit(c); !s)
    return s.failure();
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
                    .stream(QStringLiteral("SELECT ") + columnsOf(c) +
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
                              } else if (e.hash.isEmpty()) {
                                // Made by another tool, through the triggers of the file, but
                                // never sealed by the program.
                                check.intact = false;
                                check.broken = e.number;
                                check.why = QStringLiteral("entry %1 was written past the program").arg(e.number);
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
  // An entry another tool's write made through a folder's own triggers after the chain's end:
  // never sealed, and no program moved the end past it.
  auto unsealed = queryRows(c, QStringLiteral("SELECT min(seq) FROM vorp_audit WHERE hash IS NULL"), {});
  if (!unsealed)
    return unsealed.failure();
  if (const QString first = unsealed->value(0).value(0); !first.isEmpty()) {
    check.intact = false;
    check.broken = first.toLongLong();
    check.why = QStringLiteral("entry %1 was written past the program").arg(first);
    return check;
  }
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

Status ensureFolderTrail(Connection &c) {
  auto triggers =
      queryRows(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE ?"),
                {QLatin1String(FolderTriggerPrefix) + QLatin1Char('%')});
  if (!triggers)
    return triggers.status();
  auto table = tableExists(c, QStringLiteral("vorp_audit"));
  if (!table)
    return table.status();
  constexpr int PerTable = 3;
  if (*table && triggers->value(0).value(0).toInt() == PerTable * int(std::size(RecordTables)))
    return Status::success();
  ChangeScope change(c);
  if (!change.begun())
    return change.begun();
  auto statements = folderTriggers(c);
  if (!statements)
    return statements.status();
  auto older = queryRows(c,
                         QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                                        "'vorp_audit_%' AND name NOT LIKE 'vorp_audit_kept%' AND name NOT LIKE "
                                        "'vorp_audit_head%'"),
                         {});
  if (!older)
    return older.status();
  QStringList all = folderTrailTables();
  for (const QStringList &name : std::as_const(*older))
    all << QStringLiteral("DROP TRIGGER ") + quotedIdentifier(name.value(0));
  all << *statements;
  for (const QString &stmt : std::as_const(all))
    if (auto s = execute(c, stmt); !s)
      return Failure(QStringLiteral("cannot add the audit trail to %1: %2").arg(c.path(), s.error()),
                     s.failure().kind());
  if (auto s = change.commit(); !s)
    return s;
  detail_state(c).auditTrail = true;
  return armFolderTrail(detail_state(c));
}

Status armFolderTrail(detail::ConnectionState &st) {
  // The login a folder's entries name: the computer's account, which is a folder's access boundary.
  const QString login = quotedLiteral(computerAccount());
  static const QString workstation = quotedLiteral(QSysInfo::machineHostName());
  // A trigger of this connection alone: the entries the file's own triggers write are sealed with
  // who made them and their place in the chain, within the statement that made them. Another
  // tool's writes leave theirs unsealed, and the check of the chain names them.
  const QString seal =
      QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS vorp_audit_seal AFTER INSERT ON main.vorp_audit WHEN NEW.hash "
                     "IS NULL BEGIN "
                     "UPDATE vorp_audit SET login = %1, workstation = %2, hash = vorp_audit_hash(NEW.seq, NEW.at, %1, "
                     "%2, NEW.action, NEW.code, NEW.fields, coalesce((SELECT hash FROM vorp_audit WHERE seq < NEW.seq "
                     "ORDER BY seq DESC LIMIT 1), '')) WHERE seq = NEW.seq; "
                     "UPDATE vorp_audit_head SET seq = NEW.seq, hash = (SELECT hash FROM vorp_audit WHERE seq = "
                     "NEW.seq) WHERE seq < NEW.seq; "
                     "END")
          .arg(login, workstation);
  return detail::engine(st).run(seal, {}).status();
}

} // namespace vorp::store
