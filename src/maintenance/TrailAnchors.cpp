/*
 * Gathers the audit trail's anchors from this workstation, from backup files in two folders and
 * from files the user names, then hands them all to the store's chain check. Any failure along the
 * way stops the gathering and is passed on unchanged.
 */
#include "maintenance/TrailAnchors.h"
#include "maintenance/Backup.h"
#include "maintenance/Texts.h"

#include <QDir>

namespace vorp::maintenance {

Result<QList<store::AuditAnchor>> foundAnchors(const ProgramDir &dir, store::Connection &c, const QStringList &named) {
  QList<store::AuditAnchor> out;
  auto own = store::workstationAnchor(c);
  if (!own)
    return own.failure();
  if (*own)
    out << **own;
  const QString identity = store::auditRegisterIdentity(c);
  auto chain = store::auditChainIdentity(c);
  if (!chain)
    return chain.failure();
  QStringList files;
  // Only files directly in each folder whose names end in the backup extension are taken;
  // subfolders are not searched.
  for (const QString &folder : {defaultBackupFolder(dir), dir.path()}) {
    const QDir d(folder);
    for (const QString &name : d.entryList({QLatin1Char('*') + QString::fromUtf8(texts::BackupExtension)}, QDir::Files))
      files << d.filePath(name);
  }
  // Backups of other registers are dropped here, but the named files below are kept whatever
  // register they name.
  for (const store::AuditAnchor &a : store::anchorsInFiles(files))
    if (a.registerIdentity == identity || a.registerIdentity == *chain)
      out << a;
  for (const QString &path : named) {
    auto a = store::anchorInFile(path);
    if (!a)
      return a.failure();
    out << *a;
  }
  return out;
}

Result<QList<store::AnchorCheck>> checkFoundAnchors(const ProgramDir &dir, store::Connection &c,
                                                    const QStringList &named) {
  auto anchors = foundAnchors(dir, c, named);
  if (!anchors)
    return anchors.failure();
  return store::checkAnchors(c, *anchors);
}

} // namespace vorp::maintenance
