/*
 * Turns a PostgreSQL server's address into text for messages and a libpq URL, reads such URLs back
 * into a ServerAddress, and keeps a folder's connection file. parseServerUrl is the one check on a
 * URL: it refuses passwords, unknown settings, bad ports and unencrypted remote hosts.
 * setServerOfFolder runs that check before it writes the file, then reads the file back with
 * serverOfFolder to confirm the write.
 */
#include "store/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace vorp::store {

QString ServerAddress::display() const {
  QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
  // An IPv6 address is bracketed so its colons are not mistaken for the port's. A socket folder
  // starting with '/' is left bare. For example, user "ann", host "::1", port 5432 and database
  // "reg" give "ann@[::1]:5432/reg".
  if (where.contains(QLatin1Char(':')) && !where.startsWith(QLatin1Char('/')))
    where = QLatin1Char('[') + where + QLatin1Char(']');
  return QStringLiteral("%1@%2:%3/%4").arg(user, where).arg(port).arg(database);
}

QString ServerAddress::url() const {
  auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
  QString u = QStringLiteral("postgresql://") + enc(user) + QLatin1Char('@');
  QStringList query;
  if (host.startsWith(QLatin1Char('/'))) {
    // A Unix socket's folder does not fit where a host name goes.
    query << QStringLiteral("host=") + enc(host) << QStringLiteral("port=%1").arg(port);
    u += QLatin1Char('/') + enc(database);
  } else {
    // A bracketed host is left unencoded, because encoding would turn its colons into %3A. An
    // empty host gives "ann@:5432/reg", which the parser reads back as an empty host with port
    // 5432.
    const QString where = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : enc(host);
    u += QStringLiteral("%1:%2/").arg(where).arg(port) + enc(database);
  }
  // "require" is left out because parseServerUrl takes it as the default.
  if (sslmode != QLatin1String("require"))
    query << QStringLiteral("sslmode=") + enc(sslmode);
  if (!sslrootcert.isEmpty())
    query << QStringLiteral("sslrootcert=") + enc(sslrootcert);
  if (!query.isEmpty())
    u += QLatin1Char('?') + query.join(QLatin1Char('&'));
  return u;
}

Status setServerOfFolder(const QString &folder, const QString &url) {
  const QString path = QDir(folder).filePath(QLatin1String(ConnectionFile));
  // An empty URL removes the file. A folder that already has no file also succeeds.
  if (url.isEmpty()) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
      return Status::failure(QStringLiteral("cannot remove %1").arg(QDir::toNativeSeparators(path)));
    return Status::success();
  }
  // Only a URL the program can read, and never one with a password in it.
  if (auto a = parseServerUrl(url); !a)
    return a.failure();
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(QStringLiteral("register/url"), url);
  settings.sync();
  // The value is read back as well, so a file that QSettings could not write or parse still fails
  // here.
  if (settings.status() != QSettings::NoError || serverOfFolder(folder) != url)
    return Status::failure(QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(path)));
  return Status::success();
}

QString serverOfFolder(const QString &folder) {
  const QString path = QDir(folder).filePath(QLatin1String(ConnectionFile));
  // With no file the result is a null string, which callers take as no server.
  if (!QFileInfo::exists(path))
    return QString();
  const QSettings settings(path, QSettings::IniFormat);
  return settings.value(QStringLiteral("register/url")).toString().trimmed();
}

Result<ServerAddress> parseServerUrl(const QString &url) {
  using R = Result<ServerAddress>;
  auto decode = [](QStringView s) { return QUrl::fromPercentEncoding(s.toUtf8()); };
  QString rest;
  for (const char *scheme : {"postgresql://", "postgres://"})
    if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
      rest = url.mid(static_cast<qsizetype>(qstrlen(scheme)));
  // rest stays null only when no scheme matched.
  if (rest.isNull())
    return R::failure(QStringLiteral("a server is named as postgresql://USER@HOST:PORT/DATABASE, not \"%1\"").arg(url));
  ServerAddress a;
  QString query;
  // The query is split off first, so a '/' or '@' inside a query value is never read as part of
  // the path or the user.
  if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
    query = rest.mid(q + 1);
    rest.truncate(q);
  }
  QString hostPart = rest;
  if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
    hostPart = rest.left(slash);
    a.database = decode(QStringView(rest).mid(slash + 1));
  }
  // The last '@' ends the user, so an unencoded user "a@b" in "a@b@host" still parses.
  if (const qsizetype at = hostPart.lastIndexOf(QLatin1Char('@')); at >= 0) {
    const QString userInfo = hostPart.left(at);
    hostPart = hostPart.mid(at + 1);
    if (userInfo.contains(QLatin1Char(':')))
      return R::failure(QStringLiteral("the server's URL holds a password; give it in PGPASSWORD or a .pgpass file "
                                       "instead, where it is not shown to others"));
    a.user = decode(userInfo);
  }
  QString portText;
  // In "[::1]:5433" the host becomes "::1" and the port "5433". Text after ']' must be empty or
  // start with ':'.
  if (hostPart.startsWith(QLatin1Char('['))) {
    const qsizetype close = hostPart.indexOf(QLatin1Char(']'));
    if (close < 0)
      return R::failure(QStringLiteral("the server's address %1 lacks its closing ]").arg(hostPart));
    a.host = hostPart.mid(1, close - 1);
    const QString after = hostPart.mid(close + 1);
    if (after.startsWith(QLatin1Char(':')))
      portText = after.mid(1);
    else if (!after.isEmpty())
      return R::failure(QStringLiteral("cannot read the server's address %1").arg(hostPart));
  } else {
    // The last colon separates the port, so "db.example:6432" gives host "db.example" and port
    // "6432".
    const qsizetype colon = hostPart.lastIndexOf(QLatin1Char(':'));
    a.host = decode(colon >= 0 ? QStringView(hostPart).left(colon) : QStringView(hostPart));
    if (colon >= 0)
      portText = hostPart.mid(colon + 1);
  }
  // Query settings override the path's host, port, user and database, and a later setting
  // overrides an earlier one. A key with no '=' gets an empty value, and any key not listed here
  // is refused.
  for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    const QString key = decode(QStringView(pair).left(eq < 0 ? pair.size() : eq));
    const QString value = eq < 0 ? QString() : decode(QStringView(pair).mid(eq + 1));
    if (key == QLatin1String("host"))
      a.host = value;
    else if (key == QLatin1String("port"))
      portText = value;
    else if (key == QLatin1String("user"))
      a.user = value;
    else if (key == QLatin1String("dbname"))
      a.database = value;
    else if (key == QLatin1String("sslmode")) {
      // Only these four modes are accepted, so libpq's "prefer" and "allow" are refused.
      static const QStringList modes{QStringLiteral("disable"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                                     QStringLiteral("verify-full")};
      if (!modes.contains(value))
        return R::failure(
            QStringLiteral("sslmode is one of %1, not \"%2\"").arg(modes.join(QStringLiteral(", ")), value));
      a.sslmode = value;
    } else if (key == QLatin1String("sslrootcert"))
      a.sslrootcert = value;
    else if (key == QLatin1String("password"))
      return R::failure(QStringLiteral("the server's URL holds a password; give it in PGPASSWORD or a .pgpass file "
                                       "instead, where it is not shown to others"));
    else
      return R::failure(
          QStringLiteral("the server's URL has the setting \"%1\", which this program does not use").arg(key));
  }
  // An empty port keeps the default of 5432. "0", "70000" and "abc" all fail here.
  if (!portText.isEmpty()) {
    bool ok = false;
    a.port = portText.toInt(&ok);
    if (!ok || a.port < 1 || a.port > 65535)
      return R::failure(QStringLiteral("the server's port is a number from 1 to 65535, not \"%1\"").arg(portText));
  }
  if (a.database.isEmpty())
    return R::failure(QStringLiteral("the server's URL names no database: postgresql://USER@HOST:PORT/DATABASE"));
  if (a.user.isEmpty())
    return R::failure(QStringLiteral("the server's URL names no user: postgresql://USER@HOST:PORT/DATABASE"));
  // Children's records and passwords do not cross a network in the clear: without TLS only to a
  // server on this computer.
  static const QStringList thisComputer{QString(), QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                                        QStringLiteral("::1")};
  // The host is lowercased first, so "LOCALHOST" counts as local. An empty host or a socket folder
  // also passes.
  if (a.sslmode == QLatin1String("disable") && !a.host.startsWith(QLatin1Char('/')) &&
      !thisComputer.contains(a.host.toLower()))
    return R::failure(QStringLiteral("sslmode=disable would send the register to %1 unencrypted; that is allowed only "
                                     "to a server on this computer, so use TLS (sslmode=require or verify-full)")
                          .arg(a.host));
  return a;
}

} // namespace vorp::store
