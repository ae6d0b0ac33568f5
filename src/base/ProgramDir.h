#pragma once
#include <QDir>
#include <QString>

namespace vorp {

// The folder that holds the data files, skins and logo. By default the folder of the executable,
// so that the program and its data travel together.
class ProgramDir {
public:
  ProgramDir() = default;
  explicit ProgramDir(QString path) : m_path(QDir::cleanPath(std::move(path))) {}
  static ProgramDir ofExecutable();

  QString path() const { return m_path; }
  QString file(const QString &name) const { return QDir(m_path).filePath(name); }
  QString skinDir() const { return file(QStringLiteral("skin")); }
  QString logoFile() const { return file(QStringLiteral("VORPpic.jpg")); }
  bool isValid() const { return !m_path.isEmpty(); }

private:
  QString m_path;
};

} // namespace vorp
