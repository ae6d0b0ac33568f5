/*
 * Registers no report commands: the list it is given is left unchanged.
 */
#include "shell/CliCommands.h"

namespace vorp::reports {
void addReportCliCommands(QList<cli::Command> &) {}
} // namespace vorp::reports
