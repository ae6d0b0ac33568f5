#include "shell/CliCommands.h"

namespace vorp::shell {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::shell
