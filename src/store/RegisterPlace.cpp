/*
 * Decides whether a program directory's register is kept in its folder's files or on a server, and
 * turns each outcome into the words for that place. Almost every function asks
 * RegisterAddress::onServer first and takes one branch for each place. Server names meant for the
 * user go through shownServer, which falls back to the raw URL when parseServerUrl gives nothing.
 * sweepLeftovers is the only function that touches the folder: it takes a FolderLock for `holder`
 * and lets it go when that object goes out of scope.
 */
#include "store/RegisterPlace.h"
#include "base/Texts.h"
#include "store/FolderLock.h"
#include "store/RegisterAddress.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "store/Texts.h"

#include <QFileInfo>

namespace vorp::store {
namespace {

// The server as messages name it; the URL itself when it does not read as one.
QString shownServer(const QString &url) {
  const auto address = parseServerUrl(url);
  return address ? address->display() : url;
}

} // namespace

ProgramDir withSavedConnection(const ProgramDir &dir) {
  // A run that already names a server keeps it, so a --server given for the run wins over whatever
  // the folder's connection file says.
  if (RegisterAddress::onServer(dir))
    return dir;
  return dir.withServer(serverOfFolder(dir.path()));
}

QString offeredServerUrl(const ProgramDir &dir) {
  const QString saved = serverOfFolder(dir.path());
  // The folder's saved connection comes first; the URL this run uses is offered only when nothing
  // is saved.
  return saved.isEmpty() ? RegisterAddress::serverUrl(dir) : saved;
}

QString sweepLeftovers(const ProgramDir &dir, const QString &holder) {
  // On a server the folder holds no register whose operations could have been cut short.
  if (RegisterAddress::onServer(dir) || !QFileInfo(dir.path()).isDir())
    return QString();
  // The lock lives only until the function returns: leftoverProblem is read while the folder is
  // held, and the destructor lets the folder go at once.
  const FolderLock sweep(dir.path(), holder);
  return sweep.leftoverProblem();
}

QString registerNowText(const ProgramDir &dir) {
  if (RegisterAddress::onServer(dir))
    return t(texts::ServerNowServer).arg(shownServer(RegisterAddress::serverUrl(dir)));
  return t(texts::ServerNowFolder);
}

QString createdNotice(const ProgramDir &dir, const QStringList &created) {
  // Nothing made gives an empty string, so callers have no notice to show.
  if (created.isEmpty())
    return QString();
  if (RegisterAddress::onServer(dir))
    return t(texts::TablesCreatedText).arg(RegisterAddress::serverUrl(dir), vorp::texts::ltrLines(created));
  // Full paths: on a first start the user learns where the register now lives.
  QStringList paths;
  for (const QString &name : created)
    paths << QDir::toNativeSeparators(dir.file(name));
  return t(texts::FilesCreatedText).arg(vorp::texts::ltrLines(paths));
}

QStringList createdReport(const ProgramDir &dir, const QStringList &created) {
  QStringList lines;
  if (RegisterAddress::onServer(dir)) {
    const QString server = shownServer(RegisterAddress::serverUrl(dir));
    // On a server, "all tables exist" is written only when nothing was made; otherwise there is
    // one line per file. For example, two created files give two lines, each naming the same shown
    // server.
    if (created.isEmpty())
      lines << QStringLiteral("all tables exist on %1").arg(server);
    for (const QString &f : created)
      lines << QStringLiteral("created the tables of %1 on %2").arg(f, server);
    return lines;
  }
  if (created.isEmpty())
    lines << QStringLiteral("all data files exist in %1").arg(dir.path());
  for (const QString &f : created)
    lines << QStringLiteral("created %1").arg(dir.file(f));
  return lines;
}

QString openFailureText(const ProgramDir &dir, const QString &reason) {
  // A server that cannot be reached is said as such, with what stood in the way.
  if (RegisterAddress::onServer(dir)) {
    const QString url = RegisterAddress::serverUrl(dir);
    // The raw URL and the store's reason are passed as they are, while the explaining sentence
    // uses the shorter shown name.
    return t(texts::ServerErrorText).arg(url, reason, serverProblemText(shownServer(url), reason));
  }
  return t(texts::DataErrorText).arg(reason);
}

QString serverProblemText(const QString &server, const QString &reason) {
  // Starts from the generic sentence, which stays in place for None and Other.
  const char *sentence = texts::ServerOtherProblem;
  switch (serverProblemOf(reason)) {
  case ServerProblem::Unreachable:
    sentence = texts::ServerUnreachable;
    break;
  case ServerProblem::NoPassword:
    sentence = texts::ServerNoPassword;
    break;
  case ServerProblem::LoginRefused:
    sentence = texts::ServerLoginRefused;
    break;
  case ServerProblem::TlsRefused:
    sentence = texts::ServerTlsRefused;
    break;
  case ServerProblem::TlsCertificate:
    sentence = texts::ServerTlsCertificate;
    break;
  case ServerProblem::TlsLost:
    sentence = texts::ServerTlsLost;
    break;
  case ServerProblem::NoDatabase:
    sentence = texts::ServerNoDatabase;
    break;
  case ServerProblem::None:
  case ServerProblem::Other:
    break;
  }
  return t(sentence).arg(server);
}

} // namespace vorp::store
