#pragma once
// The copy routine behind backup and restore: raw bytes in small blocks, so that a window can show
// progress and stay responsive between blocks, into a temporary file beside the target that takes
// the target's name only once every byte is written.

#include "base/Result.h"

#include <QString>
#include <functional>

namespace vorp::maintenance {

// Block size of the copy (4048, not 4096: the size backups have always been copied in).
inline constexpr qint64 CopyBlockSize = 4048;

// Called after every block with the bytes copied so far and the source's length.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies `source` to `target` byte for byte. The target ends up holding exactly the source's bytes,
// or, on any failure, stays as it was (a missing target stays missing). The error text is the
// system's description of what failed.
Status copyFile(const QString &source, const QString &target, const CopyProgress &progress = {});

} // namespace vorp::maintenance
