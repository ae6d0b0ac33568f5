#include "shell/CliCommands.h"

namespace vorp::subjects {
// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &) {}
} // namespace vorp::subjects
