/*
 * Copies a source into a QSaveFile in blocks of CopyBlockSize bytes, reporting each written block
 * to the callback, and replaces the target only through commit once the whole length read at the
 * start has been written.
 */
#include "maintenance/FileCopy.h"

#include <QFile>
#include <QSaveFile>

namespace vorp::maintenance {

Status copyFile(const QString &source, const QString &target, const CopyProgress &progress) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return Status::failure(QStringLiteral("%1: %2").arg(source, in.errorString()));
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return Status::failure(QStringLiteral("%1: %2").arg(target, out.errorString()));

  // The size is read once: a source that grows later is copied only to this length, and one that
  // shrinks meets the zero-byte read below.
  const qint64 total = in.size();
  QByteArray block(static_cast<qsizetype>(CopyBlockSize), Qt::Uninitialized);
  qint64 done = 0;
  while (done < total) {
    // A 10000-byte source reads 4048, 4048, then 1904.
    const qint64 want = qMin(CopyBlockSize, total - done);
    const qint64 got = in.read(block.data(), want);
    if (got < 0)
      return Status::failure(QStringLiteral("%1: %2").arg(source, in.errorString()));
    if (got == 0)
      return Status::failure(QStringLiteral("%1: the file became shorter while it was copied").arg(source));
    if (out.write(block.constData(), got) != got)
      return Status::failure(QStringLiteral("%1: %2").arg(target, out.errorString()));
    done += got;
    if (progress)
      progress(done, total);
  }
  // The save file removes its temporary file on every early return above.
  if (!out.commit())
    return Status::failure(QStringLiteral("%1: %2").arg(target, out.errorString()));
  return Status::success();
}

} // namespace vorp::maintenance
