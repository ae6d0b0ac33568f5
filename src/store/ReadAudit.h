#pragma once
// Reads of a child's scores and interpretation made past the program (psql with a login's own
// rights) write no row, so the register's trail cannot see them. Where the server loads
// PostgreSQL's audit extension (pgaudit, which only the server's own settings can load), the
// register's owner sets it up with the access: an auditor role holding SELECT on the stored scores,
// the interpretation and the earlier administrations, named as the database's pgaudit.role, so
// that the server's log records every statement that reads them, whoever runs it. The log is the
// server's: only its administrator (a superuser, or a member of pg_read_server_files) reads it.

#include "base/Result.h"

#include <QString>

namespace vorp::store {

class Connection;

struct ReadTracing {
  enum class State {
    Folder,      // a register in a folder: the computer's own account is its boundary
    NoExtension, // the server does not load pgaudit: reads through psql are not traced
    NotSetUp,    // pgaudit is loaded, but the database does not name the register's auditor role
    Traced,      // reads of scores and interpretation are logged by the server
  };
  State state = State::Folder;
  QString auditor; // the register's auditor role
  // In English for vorp-cli: what the state means, and what the server's administrator does next.
  QString text() const;
};
Result<ReadTracing> readTracing(Connection &c);

} // namespace vorp::store
