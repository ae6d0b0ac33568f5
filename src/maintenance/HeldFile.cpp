/*
 * Keeps a file open until release or destruction: on Windows a CreateFileW handle that shares only
 * reading, elsewhere a heap QFile opened read-only; m_handle stores either as void* and is null
 * when nothing is held.
 */
#include "maintenance/HeldFile.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vorp::maintenance {

bool HeldFile::hold(const QString &path, QString *why) {
  // A second hold first drops the file held before, even when the new path then fails to open.
  release();
#ifdef Q_OS_WIN
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  HANDLE h = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (why)
      *why =
          QStringLiteral("cannot hold %1 (Windows error %2)").arg(QDir::toNativeSeparators(path)).arg(GetLastError());
    return false;
  }
  m_handle = h;
#else
  auto *f = new QFile(path);
  if (!f->open(QIODevice::ReadOnly)) {
    if (why)
      *why = QStringLiteral("cannot hold %1: %2").arg(path, f->errorString());
    delete f;
    return false;
  }
  m_handle = f;
#endif
  return true;
}

void HeldFile::release() {
  if (!m_handle)
    return;
#ifdef Q_OS_WIN
  CloseHandle(static_cast<HANDLE>(m_handle));
#else
  delete static_cast<QFile *>(m_handle);
#endif
  m_handle = nullptr;
}

} // namespace vorp::maintenance
