#pragma once
// Helpers shared by the maintenance tests: file bytes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vorp::test {

// Bytes that differ from block to block, so that a block copied twice or skipped shows.
inline QByteArray patternBytes(qint64 n, int seed = 0) {
  QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
  for (qint64 i = 0; i < n; ++i)
    b[i] = static_cast<char>((i * 131 + i / 4048 * 7 + seed) & 0xff);
  return b;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList filesIn(const QString &dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace vorp::test
