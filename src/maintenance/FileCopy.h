#pragma once
// The copy routine behind backup and restore (the one beside the checked writer every file the
// program writes goes through): blocks of 4048 bytes, larger ones for a large register, into a temporary file
// beside the target that takes the target's name only once every byte is on the disk.

#include "base/SafeFile.h"

namespace vorp::maintenance {

// Copies `source` to `target` byte for byte. The target ends up holding exactly the source's bytes,
// or, on any failure, stays as it was (a missing target stays missing). The error text is the
// system's description of what failed.
inline Status copyFile(const QString &source, const QString &target, const CopyProgress &progress = {}) {
  return copyWholeFile(source, target, progress);
}

} // namespace vorp::maintenance
