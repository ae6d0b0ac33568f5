#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace vorp {

QString SingleInstance::lockPathFor(const QString &programDir) {
  const QByteArray key = QFileInfo(programDir).absoluteFilePath().toUtf8();
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
  return QDir(QDir::tempPath()).filePath(QStringLiteral("vorp-%1.lock").arg(hash));
}

SingleInstance::SingleInstance(const QString &programDir)
    : m_lock(std::make_unique<QLockFile>(lockPathFor(programDir))) {
  m_lock->setStaleLockTime(0);
  m_acquired = m_lock->tryLock(0);
}

} // namespace vorp
