#include "base/ProgramDir.h"
#include <QCoreApplication>

namespace vorp {
ProgramDir ProgramDir::ofExecutable() { return ProgramDir(QCoreApplication::applicationDirPath()); }
} // namespace vorp
