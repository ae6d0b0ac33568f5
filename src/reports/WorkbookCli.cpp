/*
 * Registers no workbook commands; the list passed in is left unchanged.
 */
#include "shell/CliCommands.h"

namespace vorp::reports {
void addWorkbookCliCommands(QList<cli::Command> &) {}
} // namespace vorp::reports
