#pragma once
#include <QDir>
#include <QString>

namespace vorp {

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
  QString server() const { return m_server; }
  bool onServer() const { return !m_server.isEmpty(); }
  ProgramDir withServer(QString url) const {
    ProgramDir d = *this;
    d.m_server = std::move(url);
    return d;
  }

private:
  QString m_path;
  QString m_server;
};

} // namespace vorp
