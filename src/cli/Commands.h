#pragma once
// The commands of vorp-cli. Each part adds its own in cli/<Topic>Commands.cpp; app/cli_main.cpp
// parses the common options and dispatches.

#include "base/ProgramDir.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace vorp::cli {

struct Context {
  ProgramDir dir;
  QTextStream &out;
  QTextStream &err;
};

struct Command {
  QString name;
  QString usage; // one line: arguments and what it does
  // Returns the exit code; errors go to ctx.err.
  std::function<int(Context &ctx, const QStringList &args)> run;
  // False for a command that never opens the register (a date, a blank workbook).
  bool usesRegister = true;
};

// Every command of every subsystem, in help order.
QList<Command> allCommands();
// Runs vorp-cli with the arguments after the program name.
int run(const QStringList &args, QTextStream &out, QTextStream &err, const ProgramDir &defaultDir);

} // namespace vorp::cli
