#pragma once
// The login to a register on a server: where its password comes from, and what a connection that
// failed means, so that a window can say it plainly.
//
// A password is never written to a file by the program. libpq's own sources come first
// (PGPASSWORD, the user's .pgpass file); when they give none the server takes, the system's
// credential store is asked, then whoever the program registered to ask the user. A password that
// worked is kept in memory for the rest of the run, since every operation opens a connection.

#include "base/Hooks.h"
#include "base/Result.h"
#include "store/ServerAddress.h"

#include <functional>
#include <optional>

namespace vorp::store {

// What stood in the way of a connection.
enum class ServerProblem {
  None,
  Unreachable,    // no server answers at that address and port, or the name is unknown
  NoPassword,     // the server wants a password and none was found
  LoginRefused,   // a wrong user or password, or the server does not let this user in from here
  TlsRefused,     // the server offers no TLS, which the connection requires
  TlsCertificate, // the server's certificate does not pass the check against the CA file
  TlsLost,        // the encrypted connection broke off
  NoDatabase,     // the server has no database of that name
  Other,
};
// Reads the reason a connection gave (libpq's and the server's words).
ServerProblem serverProblemOf(const QString &reason);

// What the user gave when asked for a password.
struct GivenPassword {
  QString password;
  bool keep = false; // to be kept in the system's credential store once the server took it
};
// Asks for the password of `address`; `refused` when the last one given was refused. Nothing when
// the user gives none. Called only on the program's main thread.
using PasswordPrompt = std::function<std::optional<GivenPassword>(const ServerAddress &address, bool refused)>;
// Asking the user is the windows' business, above this layer: the program hands its question in
// once at start (base/Hooks.h). Without one, nobody is asked.
struct LoginHooks {
  PasswordPrompt askPassword;
};
// While it lives, nobody is asked: a window that has its own password box (the settings' test of a
// connection) says a refused login itself rather than raise a second question.
class WithoutPasswordPrompt {
public:
  WithoutPasswordPrompt();
  ~WithoutPasswordPrompt();
  WithoutPasswordPrompt(const WithoutPasswordPrompt &) = delete;
  WithoutPasswordPrompt &operator=(const WithoutPasswordPrompt &) = delete;

private:
  PasswordPrompt m_saved;
};

// Uses `password` for `address` for the rest of the run (memory only): a password typed into the
// settings to test a connection.
void rememberPassword(const ServerAddress &address, const QString &password);
void forgetPassword(const ServerAddress &address);

// The system's credential store (the keyring of the desktop, the Windows credential manager), keyed
// by the server's display(). Fails saying why when there is none to keep it in.
Status keepInCredentialStore(const ServerAddress &address, const QString &password);
Status removeFromCredentialStore(const ServerAddress &address);

// What a successful test of a connection found.
struct ServerCheck {
  QString server;         // as display() names it
  bool encrypted = false; // TLS protects the connection (a local socket needs none)
  bool localSocket = false;
  bool hasRegister = false; // the database holds the register's tables
  qint64 subjects = 0;
};
// Connects to the database `url` names (the login as every connection makes it) and reads what it
// holds; changes nothing.
Result<ServerCheck> checkServer(const QString &url);

} // namespace vorp::store

class QSqlDatabase;

namespace vorp::store::detail {
// Opens `db`, set up with everything but the password, trying the password sources in turn.
bool openWithLogin(QSqlDatabase &db, const ServerAddress &address);
} // namespace vorp::store::detail
