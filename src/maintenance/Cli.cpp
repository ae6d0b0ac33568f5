#include "shell/CliCommands.h"

namespace vorp::maintenance {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::maintenance
