#include "shell/CliCommands.h"

namespace vorp::scoring {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::scoring
