/*
 * Finds a password the server takes for a connection by trying sources in turn: the one remembered
 * in memory this run, libpq's own sources (an empty password), the system's credential store, then
 * the registered prompt. Only a refused login moves on to the next source; any other failure ends
 * the attempt at once. Passwords that worked are kept in a mutex-guarded map keyed by the
 * address's display(). Credential-store jobs run inside a nested event loop that gives up after a
 * timeout. The file also sorts a connection's failure text into a ServerProblem and tests a
 * connection read-only in checkServer.
 */
#include "store/ServerLogin.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlAccess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QThread>
#include <QTimer>
#include <memory>
#include <utility>

#ifdef VORP_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace vorp::store {

namespace {

// Guards the remembered map, which rememberPassword, forgetPassword and rememberedPassword may
// reach from any thread.
QMutex s_mutex;
QHash<QString, QString> &remembered() {
  static QHash<QString, QString> passwords;
  return passwords;
}
// Returned by reference so that WithoutPasswordPrompt can take the prompt out and put it back.
PasswordPrompt &prompt() { return hooks<LoginHooks>().askPassword; }

std::optional<QString> rememberedPassword(const QString &key) {
  const QMutexLocker lock(&s_mutex);
  const auto it = remembered().constFind(key);
  if (it == remembered().constEnd())
    return std::nullopt;
  return *it;
}

// The credential store and the user are asked only from the main thread: the store's jobs need
// its event loop, and a question needs the windows.
bool onMainThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

#ifdef VORP_HAVE_KEYCHAIN
constexpr auto CredentialService = "VORP";
// A credential store that does not answer within this time is taken as none.
constexpr int CredentialWaitMs = 10000;

struct JobOutcome {
  bool done = false;
  // Starts as a failure, so an outcome that never finished (a timeout, or a call off the main
  // thread) never reads as success.
  QKeychain::Error error = QKeychain::OtherError;
  QString errorText;
  QString password;
};

// Runs a credential-store job to its end. The job deletes itself when it finishes, even after we
// stopped waiting for it.
std::shared_ptr<JobOutcome> runJob(QKeychain::Job *job) {
  // Shared because the finished handler holds its own copy of the outcome besides the one
  // returned.
  auto outcome = std::make_shared<JobOutcome>();
  if (!onMainThread()) {
    outcome->errorText = QStringLiteral("the credential store is used only from the program's main thread");
    // The job was never started, so its auto-delete cannot fire and it is deleted here.
    delete job;
    return outcome;
  }
  job->setAutoDelete(true);
  // Never the plain settings file QtKeychain can fall back to: a password is not kept in clear.
  job->setInsecureFallback(false);
  QEventLoop loop;
  // The handler's context is `loop`, so Qt drops the handler when the loop goes out of scope, and
  // a job that finishes later touches nothing of this call.
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&loop, outcome](QKeychain::Job *j) {
    outcome->done = true;
    outcome->error = j->error();
    outcome->errorText = j->errorString();
    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
      outcome->password = read->textData();
    loop.quit();
  });
  QTimer::singleShot(CredentialWaitMs, &loop, &QEventLoop::quit);
  job->start();
  // A job that finished already inside start() needs no loop.
  if (!outcome->done)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!outcome->done)
    outcome->errorText = QStringLiteral("the system's credential store did not answer");
  return outcome;
}
#endif

std::optional<QString> fromCredentialStore(const ServerAddress &address) {
#ifdef VORP_HAVE_KEYCHAIN
  auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(CredentialService));
  job->setKey(address.display());
  const auto outcome = runJob(job);
  // A timeout or any store error gives nothing, and the caller goes on to ask the user.
  if (outcome->done && outcome->error == QKeychain::NoError)
    return outcome->password;
#else
  Q_UNUSED(address);
#endif
  return std::nullopt;
}

QString reasonOf(const QSqlDatabase &db) {
  // The server's own words come first; the driver's text is used only when the server gave none.
  QString why = db.lastError().databaseText().trimmed();
  if (why.isEmpty())
    why = db.lastError().text().trimmed();
  return why;
}

bool refusedLogin(const QSqlDatabase &db) {
  const ServerProblem p = serverProblemOf(reasonOf(db));
  // Only these two mean another password might succeed; an unreachable server or a TLS failure
  // would fail the same way whatever password is given.
  return p == ServerProblem::NoPassword || p == ServerProblem::LoginRefused;
}

bool openWith(QSqlDatabase &db, const QString &password) {
  db.setPassword(password);
  return db.open();
}

} // namespace

ServerProblem serverProblemOf(const QString &reason) {
  // Case-insensitive substring tests, checked in order. For example, 'database "vorp" does not
  // exist' fails every test before the NoDatabase one, because it has no 'role "' in it.
  auto has = [&](const char *words) { return reason.contains(QLatin1String(words), Qt::CaseInsensitive); };
  if (reason.isEmpty())
    return ServerProblem::None;
  if (has("does not support SSL"))
    return ServerProblem::TlsRefused;
  if (has("certificate verify failed") || has("root certificate") || has("does not match host name") ||
      has("server certificate for") || has("unknown ca") || has("self-signed certificate") ||
      has("self signed certificate"))
    return ServerProblem::TlsCertificate;
  if (has("SSL SYSCALL") || has("SSL connection has been closed") || has("SSL error"))
    return ServerProblem::TlsLost;
  if (has("no password supplied"))
    return ServerProblem::NoPassword;
  // A login an administrator disabled is refused as any wrong login is.
  if (has("authentication failed") || has("no pg_hba.conf entry") || has("is not permitted to log in") ||
      (has("role \"") && has("does not exist")) || has("permission denied for database"))
    return ServerProblem::LoginRefused;
  if (has("database \"") && has("does not exist"))
    return ServerProblem::NoDatabase;
  if (has("Connection refused") || has("could not translate host name") || has("timeout expired") ||
      has("No such file or directory") || has("Network is unreachable") || has("No route to host") ||
      has("Connection timed out") || has("could not connect") || has("Name or service not known"))
    return ServerProblem::Unreachable;
  return ServerProblem::Other;
}

// The exchange leaves an empty prompt in place, so openWithLogin finds nobody to ask while this
// object lives.
WithoutPasswordPrompt::WithoutPasswordPrompt() : m_saved(std::exchange(prompt(), PasswordPrompt())) {}
// Objects nested inside one another restore their prompts in reverse order, ending with the first
// one saved.
WithoutPasswordPrompt::~WithoutPasswordPrompt() { prompt() = std::move(m_saved); }

void rememberPassword(const ServerAddress &address, const QString &password) {
  const QMutexLocker lock(&s_mutex);
  // An insert replaces any earlier password for the same display().
  remembered().insert(address.display(), password);
}

void forgetPassword(const ServerAddress &address) {
  const QMutexLocker lock(&s_mutex);
  remembered().remove(address.display());
}

Status keepInCredentialStore(const ServerAddress &address, const QString &password) {
#ifdef VORP_HAVE_KEYCHAIN
  auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(CredentialService));
  job->setKey(address.display());
  job->setTextData(password);
  const auto outcome = runJob(job);
  if (outcome->done && outcome->error == QKeychain::NoError)
    return Status::success();
  return Status::failure(
      QStringLiteral("the system's credential store did not keep the password: %1").arg(outcome->errorText));
#else
  Q_UNUSED(address);
  Q_UNUSED(password);
  return Status::failure(QStringLiteral("this build of the program has no access to a credential store"));
#endif
}

Status removeFromCredentialStore(const ServerAddress &address) {
#ifdef VORP_HAVE_KEYCHAIN
  auto *job = new QKeychain::DeletePasswordJob(QString::fromLatin1(CredentialService));
  job->setKey(address.display());
  const auto outcome = runJob(job);
  // A missing entry counts as removed.
  if (outcome->done && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound))
    return Status::success();
  return Status::failure(
      QStringLiteral("the system's credential store did not remove the password: %1").arg(outcome->errorText));
#else
  Q_UNUSED(address);
  // Without a credential store nothing was kept there, so there is nothing to remove.
  return Status::success();
#endif
}

namespace detail {

bool openWithLogin(QSqlDatabase &db, const ServerAddress &address) {
  const QString key = address.display();
  // A password that worked before in this run: every operation opens a connection, and asking
  // libpq's sources first each time would cost a refused login per operation.
  if (const auto known = rememberedPassword(key)) {
    if (openWith(db, *known))
      return true;
    if (!refusedLogin(db))
      return false;
    // A remembered password the server now refuses is dropped, so later operations do not try it
    // again.
    forgetPassword(address);
  }
  // PGPASSWORD and .pgpass: libpq reads them when we give no password.
  if (openWith(db, QString()))
    return true;
  if (!refusedLogin(db))
    return false;
  // Tells the first question that a stored password was tried and refused.
  bool refused = false;
  if (onMainThread()) {
    if (const auto stored = fromCredentialStore(address)) {
      if (openWith(db, *stored)) {
        rememberPassword(address, *stored);
        return true;
      }
      if (!refusedLogin(db))
        return false;
      refused = true;
    }
  }
  // Off the main thread neither the store nor the user is asked, and the connection fails with its
  // refused login.
  if (!onMainThread())
    return false;
  const PasswordPrompt ask = prompt();
  if (!ask)
    return false;
  // A few tries for a mistyped password, as a login screen gives.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto given = ask(address, refused);
    if (!given)
      return false;
    if (openWith(db, given->password)) {
      rememberPassword(address, given->password);
      // Keeping it in the store is best effort: its Status is ignored and the login stands either
      // way.
      if (given->keep)
        keepInCredentialStore(address, given->password);
      return true;
    }
    if (!refusedLogin(db))
      return false;
    refused = true;
  }
  // Three refused tries in a row end the login.
  return false;
}

} // namespace detail

Result<ServerCheck> checkServer(const QString &url) {
  using R = Result<ServerCheck>;
  auto address = parseServerUrl(url);
  if (!address)
    return address.failure();
  auto conn = Connection::open(ProgramDir(QStringLiteral(".")).withServer(url), schema::file::Subjects);
  if (!conn)
    return conn.failure();
  Connection &c = *conn.value();
  ServerCheck check;
  check.server = address->display();
  // A host that starts with '/' is the directory of a local socket, as libpq reads it.
  check.localSocket = address->host.startsWith(QLatin1Char('/'));
  auto ssl = serverQuery(detail_state(c), QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"),
                         {}, [&](const ServerRow &q) { check.encrypted = q.text(0) == QLatin1String("t"); });
  if (!ssl)
    return ssl.failure();
  auto present = tableExists(c, schema::table::Subject);
  if (!present)
    return present.failure();
  check.hasRegister = *present;
  // Subjects are counted only where the table exists; otherwise the count stays 0.
  if (check.hasRegister) {
    auto n = rowCount(c, schema::table::Subject);
    if (!n)
      return n.failure();
    check.subjects = *n;
  }
  return R(check);
}

} // namespace vorp::store
