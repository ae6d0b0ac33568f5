#pragma once
// The names of the temporary files a writer puts beside its target until the target is replaced,
// and the removal of those a killed writer left behind.
//
// A name is short and of one fixed form whatever the target's name, so it fits wherever the
// target's name fits: ".vorp-HHHH-PID-RRRRRRRR.tmp", HHHH standing for the computer, PID for the
// writing process and RRRRRRRR making it unique. A temporary is stale once that process has ended
// on this computer; nothing of another form, of another computer or of a process still running is
// ever removed.

#include <QString>
#include <QStringList>

namespace vorp {

// A new temporary name (no folder) for a file this process writes.
QString temporaryName();

// True when `name` is of the form temporaryName() makes.
bool isTemporaryName(const QString &name);

// True while the process `pid` runs on this computer (or cannot be told to have ended).
bool processRunning(qint64 pid);

// Removes from `folder` the temporaries this computer's ended writers left. Returns what could not
// be removed, and why.
QStringList removeStaleTemporaries(const QString &folder);

} // namespace vorp
