/*
 * Holds an exclusive program lock on the program directory under a fixed holder name, and tells a
 * running copy of the program apart from other holders.
 */
#include "shell/SingleInstance.h"

namespace vorp::shell {

QString SingleInstance::holderName() { return QStringLiteral("the program VORP"); }

SingleInstance::SingleInstance(const QString &programDir)
    : m_lock(programDir, holderName(), store::FolderLock::Share::None, store::FolderLock::Kind::Program) {}

bool SingleInstance::refusedByProgram() const {
  return !acquired() && m_lock.heldByAnother() && (m_lock.holder().isEmpty() || m_lock.holder() == holderName());
}

} // namespace vorp::shell
