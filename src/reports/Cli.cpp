#include "shell/CliCommands.h"

namespace vorp::reports {
void addReportCliCommands(QList<cli::Command> &c);
void addWorkbookCliCommands(QList<cli::Command> &c);

// This subsystem's vorp-cli commands.
void addCliCommands(QList<cli::Command> &c) {
  addReportCliCommands(c);
  addWorkbookCliCommands(c);
}
} // namespace vorp::reports
