#pragma once
#include <QDir>
#include <QString>

namespace vorp {

namespace store {
struct RegisterAddress;
} // namespace store

// The folder that holds the data files, skins and logo. By default the folder of the executable
// when it is writable, so that a portable copy of the program and its data travel together (as the
// earlier program kept them); an installed program keeps its data in the machine's data folder.
class ProgramDir {
public:
  ProgramDir() = default;
  explicit ProgramDir(QString path) : m_path(QDir::cleanPath(std::move(path))) {}
  static ProgramDir ofExecutable();
  // The default for a run: the executable's folder when it is writable and not where packages and
  // installers put programs (/usr, /opt; Program Files), else machineDataFolder().
  static ProgramDir forThisProgram();
  static ProgramDir forExecutableIn(const QString &executableFolder);
  // ProgramData\VORP on Windows, the user's data folder (~/.local/share/VORP) elsewhere.
  static QString machineDataFolder();
  static bool isInstalledLocation(const QString &folder);

  QString path() const { return m_path; }
  QString file(const QString &name) const { return QDir(m_path).filePath(name); }
  QString skinDir() const { return file(QStringLiteral("skin")); }
  QString logoFile() const { return file(QStringLiteral("VORPpic.jpg")); }
  bool isValid() const { return !m_path.isEmpty(); }

  // The register on a PostgreSQL server instead of the folder's data files, as a libpq URL
  // (postgresql://USER@HOST:PORT/DATABASE); empty for the folder's own files. Skins, the logo and
  // everything else that is not the register stay in the folder either way.
  ProgramDir withServer(QString url) const {
    ProgramDir d = *this;
    d.m_server = std::move(url);
    return d;
  }
  // Another folder for the same register's address (a server named before the folder was).
  ProgramDir withFolder(QString path) const {
    ProgramDir d = *this;
    d.m_path = QDir::cleanPath(std::move(path));
    return d;
  }

private:
  // Which engine holds the register, and what the address says, is the store's to read: whatever
  // depends on it (opening, making the tables, backups, the words for where the register lives) is
  // a store operation that works on either, so nothing above the store branches on it.
  friend struct store::RegisterAddress;

  QString server() const { return m_server; }
  bool onServer() const { return !m_server.isEmpty(); }

  QString m_path;
  QString m_server;
};

} // namespace vorp
