/*
 * Sorts files by their first bytes and, in builds with libmdb, reads Jet 4.0 files table by table
 * as text rows. open() checks the file's kind and engine byte, then opens it through libmdb, sets
 * the value size and the date and yes/no formats, and reads the catalog into the shared Handle.
 * tables() and read() both walk that catalog. read() binds one buffer per column, fetches row
 * after row, and turns each value into text by its column type.
 */
#include "store/JetFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef VORP_HAVE_JET
extern "C" {
#include <mdbtools.h>
}
#endif

namespace vorp::store {

#ifdef VORP_HAVE_JET
bool jetReadable() { return true; }
#else
bool jetReadable() { return false; }
#endif

#ifdef VORP_HAVE_JET
namespace {
constexpr size_t LongestValueBytes = 256 * 1024;
// Parses the text libmdb gives for a number and prints it again with at most 15 significant
// digits, so "12.50" becomes "12.5" and "3.000000" becomes "3". Text that does not parse as a
// number is returned as it came.
QString numberText(const QString &raw) {
  bool ok = false;
  const double v = raw.trimmed().toDouble(&ok);
  if (!ok)
    return raw;
  return QString::number(v, 'g', 15);
}
} // namespace
#endif

// A path that is not a regular file (absent, or a folder) is Missing, and one that exists but will
// not open is Other. Only the first 32 bytes count: the SQLite header text at the very start, or a
// Jet or ACE signature of 15 bytes at offset 4, which needs at least 20 bytes read.
FileKind fileKind(const QString &path) {
  QFile f(path);
  if (!QFileInfo(path).isFile())
    return FileKind::Missing;
  if (!f.open(QIODevice::ReadOnly))
    return FileKind::Other;
  const QByteArray head = f.read(32);
  if (head.startsWith("SQLite format 3"))
    return FileKind::SQLite;
  if (head.size() >= 20 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
    return FileKind::Jet;
  return FileKind::Other;
}

// Owns the libmdb handle and closes it when destroyed; a moved-from JetFile holds no Handle, so
// the database is closed only once.
struct JetFile::Handle {
#ifdef VORP_HAVE_JET
  MdbHandle *mdb = nullptr;
  ~Handle() {
    if (mdb)
      mdb_close(mdb);
  }
#endif
};

JetFile::JetFile(QString path, std::unique_ptr<Handle> h) : m_path(std::move(path)), m_h(std::move(h)) {}
// Defaulted here, where Handle is a complete type, because destroying the unique_ptr needs its
// full definition.
JetFile::~JetFile() = default;
JetFile::JetFile(JetFile &&) noexcept = default;
JetFile &JetFile::operator=(JetFile &&) noexcept = default;

Result<JetFile> JetFile::open(const QString &path) {
  using R = Result<JetFile>;
  const QString name = QFileInfo(path).fileName();
  switch (fileKind(path)) {
  case FileKind::Missing:
    return R::failure(QStringLiteral("%1: the file does not exist").arg(name));
  case FileKind::SQLite:
    return R::failure(QStringLiteral("%1: already in the new format").arg(name));
  case FileKind::Other:
    return R::failure(QStringLiteral("%1: not a Jet (Access) database file").arg(name));
  case FileKind::Jet:
    break;
  }
  // When the file cannot be opened again here, or holds fewer than 0x15 bytes, the engine check is
  // skipped and libmdb decides.
  QFile raw(path);
  if (raw.open(QIODevice::ReadOnly)) {
    const QByteArray head = raw.read(0x80);
    // Byte 0x14 is the engine version: 0 Jet 3, 1 Jet 4, 2 and up Access 2007+. Older and newer
    // engines store text differently from what this program's files ever were.
    if (head.size() > 0x14 && static_cast<unsigned char>(head[0x14]) != 1)
      return R::failure(QStringLiteral("%1: not a Jet 4.0 database (engine version %2)")
                            .arg(name)
                            .arg(static_cast<unsigned char>(head[0x14])));
  }
#ifndef VORP_HAVE_JET
  // The file is a Jet 4.0 file, but this build has no reader for it.
  return R::failure(QStringLiteral("%1: %2").arg(name, QLatin1String(NoJetReaderHint)));
#else
  auto h = std::make_unique<Handle>();
  h->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!h->mdb)
    return R::failure(QStringLiteral("%1: the database cannot be opened (damaged?)").arg(name));
  // libmdb cuts every value at its bind size (16 KiB unless told): room for the longest memo a
  // form could hold (65,535 characters, up to three UTF-8 bytes each).
  mdb_set_bind_size(h->mdb, LongestValueBytes);
  // With these formats libmdb already returns dates and yes/no values as the store keeps them, so
  // read() only has to tidy numbers.
  mdb_set_date_fmt(h->mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(h->mdb);
  // tables() and read() both depend on this catalog being loaded.
  if (!mdb_read_catalog(h->mdb, MDB_TABLE))
    return R::failure(QStringLiteral("%1: the table list cannot be read (damaged or encrypted file)").arg(name));
  return JetFile(path, std::move(h));
#endif
}

#ifndef VORP_HAVE_JET
// No JetFile is ever made without a reader: open() always fails.
QStringList JetFile::tables() const { return {}; }
Result<JetTable> JetFile::read(const QString &tableName) const {
  return Result<JetTable>::failure(QStringLiteral("%1: %2").arg(tableName, QLatin1String(NoJetReaderHint)));
}
#else

// Only catalog entries that are tables and that libmdb counts as user tables are listed, so its
// system tables are left out.
QStringList JetFile::tables() const {
  QStringList out;
  for (unsigned int i = 0; i < m_h->mdb->num_catalog; ++i) {
    auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_h->mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
      out << QString::fromUtf8(entry->object_name);
  }
  return out;
}

Result<JetTable> JetFile::read(const QString &tableName) const {
  using R = Result<JetTable>;
  const QString file = QFileInfo(m_path).fileName();
  MdbCatalogEntry *entry = nullptr;
  // The name must match exactly, case included, and the first matching table in the catalog wins.
  for (unsigned int i = 0; i < m_h->mdb->num_catalog; ++i) {
    auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_h->mdb->catalog, i));
    if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name) == tableName) {
      entry = e;
      break;
    }
  }
  if (!entry)
    return R::failure(QStringLiteral("%1: no table %2").arg(file, tableName));
  MdbTableDef *table = mdb_read_table(entry);
  if (!table)
    return R::failure(QStringLiteral("%1: table %2 cannot be read").arg(file, tableName));
  // Frees the table definition on every return below, the early failures included.
  struct TableGuard {
    MdbTableDef *t;
    ~TableGuard() { mdb_free_tabledef(t); }
  } guard{table};
  if (!mdb_read_columns(table))
    return R::failure(QStringLiteral("%1: the columns of %2 cannot be read").arg(file, tableName));

  JetTable out;
  out.name = tableName;
  const unsigned int n = table->num_cols;
  // A bind size of 0 means libmdb's default, so the buffers are sized the same way libmdb cuts
  // values.
  const size_t bindSize = m_h->mdb->bind_size ? m_h->mdb->bind_size : MDB_BIND_SIZE;
  std::vector<std::vector<char>> buffers(n, std::vector<char>(bindSize + 1, 0));
  std::vector<int> lengths(n, 0);
  std::vector<int> types(n, 0);
  for (unsigned int c = 0; c < n; ++c) {
    auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
    out.columns << QString::fromUtf8(col->name);
    types[c] = col->col_type;
    // Columns are bound by 1-based number; each fetch fills the buffer and sets lengths[c].
    mdb_bind_column(table, static_cast<int>(c) + 1, buffers[c].data(), &lengths[c]);
  }
  mdb_rewind_table(table);
  while (mdb_fetch_row(table)) {
    QStringList row;
    row.reserve(static_cast<int>(n));
    for (unsigned int c = 0; c < n; ++c) {
      QString v;
      // A zero length gives an empty value, except for yes/no fields, which are handled below.
      if (lengths[c] > 0) {
        switch (types[c]) {
        case MDB_OLE:
        case MDB_BINARY:
          break; // pictures and binary blobs have no place in our text fields
        case MDB_BOOL:
          // Any text other than "0" counts as yes, so the store only ever sees "0" or "1".
          v = QString::fromUtf8(buffers[c].data(), lengths[c]).trimmed() == QLatin1String("0") ? QStringLiteral("0")
                                                                                               : QStringLiteral("1");
          break;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
        case MDB_MONEY:
          v = numberText(QString::fromUtf8(buffers[c].data(), lengths[c]));
          break;
        default:
          // A value that filled the whole buffer may have been cut: refuse rather than convert less.
          if (static_cast<size_t>(lengths[c]) >= bindSize)
            return R::failure(QStringLiteral("%1: a value in %2.%3 is longer than %4 bytes and would be cut")
                                  .arg(file, tableName, out.columns.value(static_cast<int>(c)))
                                  .arg(bindSize));
          v = QString::fromUtf8(buffers[c].data(), lengths[c]);
        }
      } else if (types[c] == MDB_BOOL) {
        // libmdb reports a false yes/no field with length 0.
        v = QStringLiteral("0");
      }
      row << v;
      // Reset so that a length the next fetch does not set reads as empty, rather than as this
      // row's value.
      lengths[c] = 0;
    }
    out.rows << row;
  }
  return out;
}
#endif

} // namespace vorp::store
