#pragma once
// Where the audit trail's anchors are found for a check of its chain: this workstation's own, and
// every backup of the register in the backup folder and the program folder (the restores' safety
// copies among them), together with any head saved elsewhere that the user names.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/AuditAnchor.h"

#include <QStringList>

namespace vorp::store {
class Connection;
}

namespace vorp::maintenance {

// This workstation's anchor and the backups of this register (by the register a server's backup
// names, or the chain a folder's backup begins with) found
// in the backup folder and the program folder; then the anchors in `named` files, whichever register
// they name (a file that holds none is a failure that says so).
Result<QList<store::AuditAnchor>> foundAnchors(const ProgramDir &dir, store::Connection &c,
                                               const QStringList &named = {});

// The chain checked against every anchor found: the anchors' checks.
Result<QList<store::AnchorCheck>> checkFoundAnchors(const ProgramDir &dir, store::Connection &c,
                                                    const QStringList &named = {});

} // namespace vorp::maintenance
