#include "shell/CliCommands.h"

namespace vorp::profiles {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::profiles
