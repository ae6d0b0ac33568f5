#pragma once
// Where a register on a PostgreSQL server is: what a libpq URL names
// (postgresql://USER@HOST:PORT/DATABASE?sslmode=...), read without ever holding a password.

#include "base/Result.h"

#include <QString>

namespace vorp::store {

struct ServerAddress {
  QString host; // a name, an address, or the folder of a Unix socket (starting with '/')
  int port = 5432;
  QString database;
  QString user;
  // TLS is required unless the URL asks otherwise; verify-full checks the server's certificate and
  // name. A Unix socket never carries TLS, and needs none: it does not leave the machine.
  QString sslmode = QStringLiteral("require");
  QString sslrootcert;

  // The server as people name it, for messages: user@host:port/database (never a password).
  QString display() const;
  // The URL that names it, as parseServerUrl reads it back.
  QString url() const;
};

// The connection file of a clinic whose register is on a server: in the program folder, an INI file
// whose [register] url names the server as a URL (never with a password). `vorp` and `vorp-cli` use
// the server it names instead of the folder's files.
inline constexpr auto ConnectionFile = "VORP-server.ini";
// The server the folder's connection file names, or empty when it has none.
QString serverOfFolder(const QString &folder);
// Makes the folder's connection file name `url`, or removes the file when `url` is empty (the
// folder's own files again). Takes effect at the next start of a program on the folder.
Status setServerOfFolder(const QString &folder, const QString &url);

// Reads a URL. A password in it is refused: it would end up in shell histories, process lists and
// settings files; it comes from PGPASSWORD, a .pgpass file or the credential store instead.
Result<ServerAddress> parseServerUrl(const QString &url);

} // namespace vorp::store
