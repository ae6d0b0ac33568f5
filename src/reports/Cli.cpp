#include "shell/CliCommands.h"

namespace vorp::reports {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::reports
