/*
 * Keeps and checks the audit chain's head outside the register. headAndEntry reads the head and
 * one entry's hash in a single query: directly on a folder, and through the owner's
 * vorp_audit_anchor function on a server. auditHead, auditChainIdentity, keepWorkstationAnchor and
 * checkAnchors all build on that read. An anchor takes three forms that share one JSON shape: a
 * per-register file in the user's configuration folder, a table written into a server backup, and
 * a saved line of text. When an anchored entry's hash has changed, folderRestoreUpTo tells a
 * folder restore, which replaced the trail, apart from a cut or a rewrite.
 */
#include "store/AuditAnchor.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include "base/SafeFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

namespace vorp::store {

namespace {

constexpr auto BackupAnchorTable = "vorp_backup_head";
// anchorOfText refuses any text whose "format" is not exactly this string.
constexpr auto AnchorFormat = "vorp audit anchor 1";

// An anchor as its file and a saved head hold it.
QJsonObject anchorObject(const QString &identity, const AuditHead &head) {
  // JSON numbers are doubles, so the entry number is stored as one and converted back in
  // anchorOfText; it stays exact up to 2^53.
  return {{QStringLiteral("format"), QLatin1String(AnchorFormat)},
          {QStringLiteral("register"), identity},
          {QStringLiteral("entry"), double(head.entry)},
          {QStringLiteral("hash"), head.hash}};
}

// The register's head, and the hash its entry `entry` has now (none when the chain holds no such
// entry), in one read. On a server through the owner's function: every login of the staff may
// learn the chain's end, none may read the trail itself.
struct HeadAndEntry {
  AuditHead head;
  std::optional<QString> entryHash;
};
// The fourth column says whether the entry exists, so a missing entry can be told from one whose
// hash is empty. Entries start at 1, so asking for entry 0 reads only the head.
Result<HeadAndEntry> headAndEntry(Connection &c, qint64 entry) {
  const bool folder = onFolder(c);
  const QString sql =
      folder ? QStringLiteral("SELECT h.seq, h.hash, (SELECT a.hash FROM vorp_audit a WHERE a.seq = ?), "
                              "(SELECT count(*) FROM vorp_audit a WHERE a.seq = ?) FROM vorp_audit_head h")
             : QStringLiteral(
                   "SELECT seq, hash, entry_hash, (entry_hash IS NOT NULL)::int FROM vorp_audit_anchor(?::bigint)");
  auto rows = queryRows(c, sql, folder ? QVariantList{entry, entry} : QVariantList{entry});
  if (!rows)
    return rows.failure();
  // An empty result means the head table holds no row at all, not an empty trail.
  if (rows->isEmpty())
    return Result<HeadAndEntry>::failure(QStringLiteral("the audit trail of %1 has no head").arg(c.path()));
  const QStringList &r = rows->first();
  HeadAndEntry out;
  out.head = {r.value(0).toLongLong(), r.value(1)};
  // When the entry does not exist, entryHash stays unset. Callers read that as a cut chain
  // (checkAnchors sets cut from it).
  if (r.value(3).toInt() > 0)
    out.entryHash = r.value(2);
  return out;
}

// A restore of a folder's register brings the backup's trail: the entries after the backup's
// head are those of the trail it replaced, kept in the restore's safety copy. The first restore
// entry up to `entry`, or 0.
Result<qint64> folderRestoreUpTo(Connection &c, qint64 entry) {
  // A server's trail is never replaced by a restore in this sense, so 0 means no restore applies.
  if (!onFolder(c))
    return qint64(0);
  // coalesce turns "no restore entry" into 0. For example, with restores at 40 and 90 and entry
  // 100, the result is 40.
  auto rows = queryRows(c,
                        QStringLiteral("SELECT coalesce(min(seq), 0) FROM vorp_audit WHERE action = 'restore' AND "
                                       "seq <= ?"),
                        {entry});
  if (!rows)
    return rows.failure();
  return rows->value(0).value(0).toLongLong();
}

QString anchorFileOf(const QString &identity) {
  // The first 32 hex digits of the identity's SHA-256 name the file. This gives one file per
  // register, and no path characters from the identity end up in the file name.
  const QByteArray key = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return QDir(workstationAnchorFolder()).filePath(QString::fromLatin1(key) + QStringLiteral(".json"));
}

Result<AuditAnchor> anchorOfText(const QByteArray &text, const QString &source) {
  QJsonParseError error;
  // Trimming drops the newline that keepWorkstationAnchor writes. When parsing fails, doc.object()
  // is empty, so the format check below refuses the text too.
  const QJsonDocument doc = QJsonDocument::fromJson(text.trimmed(), &error);
  const QJsonObject o = doc.object();
  if (error.error != QJsonParseError::NoError ||
      o.value(QStringLiteral("format")).toString() != QLatin1String(AnchorFormat))
    return Result<AuditAnchor>::failure(
        QStringLiteral("%1 is neither a backup nor a head of the audit trail that vorp-cli audit --head saved")
            .arg(source));
  AuditAnchor a;
  a.source = source;
  a.registerIdentity = o.value(QStringLiteral("register")).toString();
  a.head = {qint64(o.value(QStringLiteral("entry")).toDouble()), o.value(QStringLiteral("hash")).toString()};
  // Entry 0 (an empty trail) needs no hash. Any later entry needs a 64-character hash, the hex
  // length of SHA-256.
  if (a.head.entry < 0 || (a.head.entry > 0 && a.head.hash.size() != 64))
    return Result<AuditAnchor>::failure(QStringLiteral("%1 holds no head of the audit trail").arg(source));
  return a;
}

} // namespace

QString auditRegisterIdentity(Connection &c) {
  if (onFolder(c)) {
    const QFileInfo file(c.path());
    // canonicalFilePath is empty for a file that does not exist, so the absolute path stands in.
    // Otherwise two paths to one file give one identity.
    const QString full = file.canonicalFilePath();
    return QStringLiteral("folder ") + QDir::toNativeSeparators(full.isEmpty() ? file.absoluteFilePath() : full);
  }
  // user@host:port/database: the login is not part of the register.
  const QString where = c.path();
  // For example, "user@host:5432/db" becomes "host:5432/db". Without an '@', lastIndexOf gives -1
  // and the whole path is kept.
  return QStringLiteral("server ") + where.mid(where.lastIndexOf(QLatin1Char('@')) + 1);
}

Result<QString> auditChainIdentity(Connection &c) {
  // The hash of entry 1 names the chain.
  auto first = headAndEntry(c, 1);
  if (!first)
    return first.failure();
  return QStringLiteral("chain ") + first->entryHash.value_or(QString());
}

Result<AuditHead> auditHead(Connection &c) {
  // Entry 0 never exists, so only the head part of the read matters here.
  auto read = headAndEntry(c, 0);
  if (!read)
    return read.failure();
  return read->head;
}

QString workstationAnchorFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("VORP/audit-anchors"));
}

Result<std::optional<AuditAnchor>> workstationAnchor(Connection &c) {
  using R = Result<std::optional<AuditAnchor>>;
  const QString path = anchorFileOf(auditRegisterIdentity(c));
  QFile f(path);
  // No file means no anchor yet, which is not an error.
  if (!f.exists())
    return R(std::optional<AuditAnchor>());
  if (!f.open(QIODevice::ReadOnly))
    return R::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  auto a = anchorOfText(f.readAll(), path);
  if (!a)
    return a.failure();
  AuditAnchor own = *a;
  // The source names the workstation's file, so messages from checkAnchors point to it.
  own.source = QStringLiteral("this workstation's anchor (%1)").arg(QDir::toNativeSeparators(path));
  own.workstation = true;
  return R(std::optional<AuditAnchor>(own));
}

Status keepWorkstationAnchor(Connection &c, const AuditHead &head, bool replace) {
  const QString identity = auditRegisterIdentity(c);
  const QString path = anchorFileOf(identity);
  if (!QDir().mkpath(QFileInfo(path).path()))
    return Status::failure(QStringLiteral("cannot create the folder %1").arg(QFileInfo(path).path()));
  // Two programs of this user at once: one at a time reads the anchor and writes it on.
  QLockFile lock(path + QStringLiteral(".lock"));
  // A lock left by a crashed program is taken over after 10 seconds, and this call waits at most 5
  // seconds for it.
  lock.setStaleLockTime(10000);
  if (!lock.tryLock(5000))
    return Status::failure(QStringLiteral("%1 is held by another program").arg(path));
  if (!replace) {
    auto kept = workstationAnchor(c);
    if (!kept)
      return kept.status();
    if (*kept) {
      const AuditHead &seen = (*kept)->head;
      // An older or identical head leaves the kept anchor as it is. For example, with 120 kept and
      // head 100, nothing is written.
      if (head.entry < seen.entry || (head.entry == seen.entry && head.hash == seen.hash))
        return Status::success();
      // Further along: kept only when the chain still holds the anchored entry as it was seen, so
      // that a chain cut and grown again past it does not wipe out what shows the cut.
      auto now = headAndEntry(c, seen.entry);
      if (!now)
        return now.status();
      // When the anchored entry now has another hash and no folder restore explains it, the old
      // anchor stays as evidence. Entry 0 is skipped because it anchors nothing.
      if (seen.entry > 0 && now->entryHash != seen.hash) {
        auto restored = folderRestoreUpTo(c, seen.entry);
        if (!restored)
          return restored.status();
        // A restore at or before the anchored entry replaced the trail, so the anchor may move on
        // to the new head.
        if (*restored == 0)
          return Status::success();
      }
    }
  }
  QJsonObject o = anchorObject(identity, head);
  // The "seen" time is extra: anchorOfText ignores it.
  o.insert(QStringLiteral("seen"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
  // The file is written readable by the owner only.
  return writeWholeFile(path, QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n', FileAccess::OwnerOnly);
}

Status anchorAuditHead(Connection &c) {
  auto head = auditHead(c);
  if (!head)
    return head.status();
  return keepWorkstationAnchor(c, *head);
}

Status anchorAuditHead(const ProgramDir &dir) {
  // A folder's register is its subject file.
  auto c = Connection::open(dir, QLatin1String(schema::file::Subjects));
  if (!c)
    return c.status();
  return anchorAuditHead(**c);
}

QByteArray anchorText(const AuditAnchor &anchor) {
  // Unlike the workstation file, this carries no "seen" time and no trailing newline.
  return QJsonDocument(anchorObject(anchor.registerIdentity, anchor.head)).toJson(QJsonDocument::Compact);
}

Result<AuditAnchor> anchorInFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return Result<AuditAnchor>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  // The 16-byte SQLite header tells a backup from a saved head. Text is read only up to 4112
  // bytes.
  const QByteArray start = f.read(16);
  if (start != QByteArray("SQLite format 3\0", 16)) {
    // A saved head is one short line.
    return anchorOfText(start + f.read(4096), path);
  }
  // The file is closed before SQLite opens it by path.
  f.close();
  auto c = Connection::openFile(path);
  if (!c)
    return c.failure();
  auto carried = tableExists(**c, QLatin1String(BackupAnchorTable));
  if (!carried)
    return carried.failure();
  // Only a server backup holds this table, written by writeBackupAnchor.
  if (*carried) {
    auto rows =
        queryRows(**c, QStringLiteral("SELECT register, seq, hash FROM ") + QLatin1String(BackupAnchorTable), {});
    if (!rows)
      return rows.failure();
    const QStringList r = rows->value(0);
    return AuditAnchor{path, r.value(0), {r.value(1).toLongLong(), r.value(2)}};
  }
  // A folder's backup: the trail it holds, up to its head.
  auto trail = tableExists(**c, QStringLiteral("vorp_audit_head"));
  if (!trail || !*trail)
    return Result<AuditAnchor>::failure(QStringLiteral("%1 carries no head of the audit trail (a backup made before "
                                                       "registers kept the trail)")
                                            .arg(path));
  // A folder backup names no register, so it is named by its chain.
  auto chain = auditChainIdentity(**c);
  if (!chain)
    return chain.failure();
  auto head = auditHead(**c);
  if (!head)
    return head.failure();
  return AuditAnchor{path, *chain, *head};
}

QList<AuditAnchor> anchorsInFiles(const QStringList &paths) {
  QList<AuditAnchor> out;
  for (const QString &path : paths) {
    QFile f(path);
    // Only database files count here: a saved text head is skipped, and files anchorInFile cannot
    // read are dropped without an error.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
      continue;
    f.close();
    if (auto a = anchorInFile(path))
      out << *a;
  }
  return out;
}

Status writeBackupAnchor(Connection &file, const AuditAnchor &anchor) {
  const QString table = QLatin1String(BackupAnchorTable);
  // Dropping and recreating the table leaves exactly one row, the newest head.
  for (const QString &stmt :
       {QStringLiteral("DROP TABLE IF EXISTS ") + table,
        QStringLiteral("CREATE TABLE ") + table +
            QStringLiteral(" (register TEXT NOT NULL, seq INTEGER NOT NULL, hash TEXT NOT NULL)")})
    if (auto s = execute(file, stmt); !s)
      return s;
  return execute(file, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (?, ?, ?)"),
                 {anchor.registerIdentity, anchor.head.entry, anchor.head.hash});
}

Status dropBackupAnchor(Connection &file) {
  return execute(file, QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(BackupAnchorTable));
}

Result<QList<AnchorCheck>> checkAnchors(Connection &c, const QList<AuditAnchor> &anchors) {
  QList<AnchorCheck> out;
  for (const AuditAnchor &a : anchors) {
    AnchorCheck check;
    check.anchor = a;
    // An anchor at entry 0 (an empty trail) has nothing to compare, so it agrees.
    if (a.head.entry > 0) {
      auto now = headAndEntry(c, a.head.entry);
      if (!now)
        return now.failure();
      check.chainEnd = now->head.entry;
      if (now->entryHash != a.head.hash) {
        auto restored = folderRestoreUpTo(c, a.head.entry);
        if (!restored)
          return restored.failure();
        // An anchor from before a restore is reported as not checked, rather than as disagreeing.
        if (*restored > 0) {
          check.checked = false;
          check.why = QStringLiteral("entry %1 was seen before the restore of entry %2, which replaced the trail; the "
                                     "trail it replaced is in that restore's safety copy")
                          .arg(a.head.entry)
                          .arg(*restored);
        } else {
          check.agrees = false;
          // A missing entry is a cut; a present entry with another hash is a rewrite.
          check.cut = !now->entryHash;
          check.why = now->entryHash ? QStringLiteral("entry %1 is not the one %2 saw: the chain was written anew")
                                           .arg(a.head.entry)
                                           .arg(a.source)
                                     : QStringLiteral("entry %1, which %2 saw, is missing (the chain ends at %3): the "
                                                      "chain was cut")
                                           .arg(a.head.entry)
                                           .arg(a.source)
                                           .arg(now->head.entry);
        }
      }
    }
    out << check;
  }
  return out;
}

// The function runs with its owner's rights and a fixed search_path, and returns only the head and
// one entry's hash. Execute is revoked from PUBLIC, then granted only when all four roles exist.
QStringList auditAnchorServerStatements() {
  return {
      // The chain's end and the hash of one entry (a workstation's anchor), and nothing else of the
      // trail, for every login of the staff.
      QStringLiteral("CREATE OR REPLACE FUNCTION vorp_audit_anchor(p_entry bigint) RETURNS TABLE (seq bigint, hash "
                     "text, entry_hash text) LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @S@, pg_temp AS "
                     "$f$ SELECT h.seq, h.hash, (SELECT a.hash FROM vorp_audit a WHERE a.seq = p_entry) FROM "
                     "vorp_audit_head h $f$"),
      QStringLiteral("REVOKE ALL ON FUNCTION vorp_audit_anchor(bigint) FROM PUBLIC"),
      QStringLiteral(
          "DO $f$ BEGIN IF (SELECT count(*) FROM pg_roles WHERE rolname IN (@CLL@, @FDL@, @RSL@, @ADL@)) = 4 "
          "THEN GRANT EXECUTE ON FUNCTION vorp_audit_anchor(bigint) TO @CL@, @FD@, @RS@, @AD@; "
          "END IF; END $f$"),
  };
}

} // namespace vorp::store
