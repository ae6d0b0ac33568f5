#pragma once
// Where a program directory's register is, as the store's own sources read it: the folder's data
// files, or a database on a PostgreSQL server. Everything above the store goes through the
// operations that depend on it (RegisterPlace.h, DataFiles.h, Backup.h) and never asks.

#include "base/ProgramDir.h"

namespace vorp::store {

struct RegisterAddress {
  static bool onServer(const ProgramDir &dir) { return dir.onServer(); }
  // The libpq URL of the server; empty for the folder's own files.
  static QString serverUrl(const ProgramDir &dir) { return dir.server(); }
};

} // namespace vorp::store
