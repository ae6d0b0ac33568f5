#pragma once
// Reading the Jet 4.0 database files of earlier installations (through mdbtools' libmdb).
// Every value comes back as the text our store keeps: numbers without trailing zeros, yes/no as
// "0"/"1", dates as "YYYY-MM-DD HH:MM:SS", text decoded to Unicode (compressed Unicode included).

#include "base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vorp::store {

struct JetTable {
  QString name;
  QStringList columns;
  QList<QStringList> rows;
};

// Whether this build reads Jet files at all. The Windows build does not (mdbtools' libmdb is not
// built for Windows): there JetFile::open() of a Jet file fails with NoJetReaderHint, and the
// files are converted with the Linux build's vorp-cli instead.
bool jetReadable();
inline constexpr auto NoJetReaderHint =
    "this build cannot read the earlier program's Jet files; copy the folder to a Linux computer with "
    "the program's Debian package, run 'vorp-cli --dir FOLDER import-legacy FOLDER' there on that "
    "folder and bring the folder back";

enum class FileKind { Missing, Jet, SQLite, Other };
// What a file holds, judged by its first bytes, never by its name.
FileKind fileKind(const QString &path);

class JetFile {
public:
  ~JetFile();
  JetFile(JetFile &&) noexcept;
  JetFile &operator=(JetFile &&) noexcept;
  // Fails with a message naming the file and the problem (not a Jet file, encrypted, damaged).
  static Result<JetFile> open(const QString &path);

  QString path() const { return m_path; }
  // The user tables, in catalog order.
  QStringList tables() const;
  // One whole table; fails when the table is missing or a page cannot be read.
  Result<JetTable> read(const QString &table) const;

private:
  struct Handle;
  JetFile(QString path, std::unique_ptr<Handle> h);
  QString m_path;
  std::unique_ptr<Handle> m_h;
};

} // namespace vorp::store
