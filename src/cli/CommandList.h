#pragma once
// The commands of each part of the program, one function a part; Commands.cpp lists them in help order.

#include "cli/Commands.h"

namespace vorp::cli {
void addStoreCommands(QList<Command> &commands);       // init, server-migrate, import-legacy
void addCalendarCommands(QList<Command> &commands);    // date
void addSubjectCommands(QList<Command> &commands);     // find
void addScoringCommands(QList<Command> &commands);     // score
void addProfileCommands(QList<Command> &commands);     // profile, export-scores, norms-import
void addReportCommands(QList<Command> &commands);      // report
void addWorkbookCommands(QList<Command> &commands);    // import-workbook, blank-workbook
void addPaperFormCommands(QList<Command> &commands);   // read-form
void addMaintenanceCommands(QList<Command> &commands); // verify-update, backup, restore
void addStaffCommands(QList<Command> &commands);       // staff, audit
} // namespace vorp::cli
