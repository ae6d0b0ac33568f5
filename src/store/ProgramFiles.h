#pragma once
// The files a program folder is made of, and the one check every writer makes before it writes
// where a user asked: a target that is one of them (by the file system's identity, so a link or
// another spelling of the path is caught too) is refused and nothing is written.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace vorp::store {

// The folder's lock file, inside the folder itself.
inline constexpr auto LockFile = "VORP.lock";
// This workstation's own settings (how long idle before the windows lock), beside the data.
inline constexpr auto WorkstationFile = "VORP-workstation.ini";

// "TELMAR-before-restore-": how the name of every safety copy of the register begins (in the
// program folder). The copy being made carries ".unfinished" after its final name until the
// register has been replaced; one left so is the copy of a restore that changed nothing.
QString safetyCopyStem();
inline constexpr auto UnfinishedSuffix = ".unfinished";

// The program's own files in `dir`, whether they exist or not: the three data files and SQLite's
// companions of each, the logo, the connection file, the lock, the restore's staged file, every
// safety copy, the workstation's settings and every file of the skin folder.
QStringList programFiles(const ProgramDir &dir);

// Refuses `target` when writing there would write one of programFiles(dir) or one of
// `otherOutputs` (the other files the same command writes). The error is a plain sentence naming
// the file and what it is.
Status refuseProgramFile(const ProgramDir &dir, const QString &target, const QStringList &otherOutputs = {});

} // namespace vorp::store
