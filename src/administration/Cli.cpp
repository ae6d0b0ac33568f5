#include "shell/CliCommands.h"

namespace vorp::administration {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::administration
