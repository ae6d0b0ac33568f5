#pragma once
// Helpers shared by the maintenance tests: file bytes, a register of many subjects, a small disk
// that can be filled.

#include "store/Database.h"
#include "store/Schema.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace vorp::test {

// Bytes that differ from block to block, so that a block copied twice or skipped shows.
inline QByteArray patternBytes(qint64 n, int seed = 0) {
  QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
  for (qint64 i = 0; i < n; ++i)
    b[i] = static_cast<char>((i * 131 + i / 4048 * 7 + seed) & 0xff);
  return b;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Subjects `from` to `to` (IDE and Answer rows) in one transaction: quick to write, and large
// enough to be copied in many blocks.
inline void fillRegister(const ProgramDirFixture &fx, int from, int to) {
  auto c = fx.subjects();
  store::Transaction tx(*c);
  for (int i = from; i <= to; ++i) {
    const QString code = QString::number(i);
    QVERIFY(store::insertRow(*c, store::schema::table::Subject,
                             {{store::schema::field::Code, code}, {store::schema::field::FirstName, "نام"}}));
    QVERIFY(store::insertRow(*c, store::schema::table::Answer, {{store::schema::field::Code, code}}));
  }
  QVERIFY(tx.commit().ok());
}

// The codes of the children in a register file, or why it could not be read.
inline QStringList codesIn(const QString &databasePath) {
  auto c = store::Connection::openFile(databasePath);
  if (!c)
    return {QStringLiteral("cannot open: ") + c.error()};
  QStringList codes;
  for (const store::Row &r : store::selectAll(**c, store::schema::table::Subject).valueOr({}))
    codes << r.value(store::schema::field::Code);
  return codes;
}

inline QStringList filesIn(const QString &dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file system of its own, `bytes` large (a tmpfs), that a test fills to see every writer fail.
// Mounting needs root: elsewhere ok() is false and why() says so, for the test to skip.
class SmallDisk {
public:
  explicit SmallDisk(qint64 bytes) {
#ifdef Q_OS_LINUX
    if (::geteuid() != 0) {
      m_why = QStringLiteral("mounting a small tmpfs needs root (running as uid %1)").arg(::geteuid());
      return;
    }
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1").arg(bytes), QStringLiteral("vorp-test"), m_point.path()});
    m_mounted = mount.waitForFinished(20000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!m_mounted)
      m_why = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(mount.readAll()).trimmed());
#else
    Q_UNUSED(bytes);
    m_why = QStringLiteral("a small tmpfs is only mounted on Linux");
#endif
  }
  ~SmallDisk() {
    if (m_mounted)
      QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_point.path()});
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  bool ok() const { return m_mounted; }
  QString why() const { return m_why; }
  QString path() const { return m_point.path(); }
  QString filePath(const QString &name) const { return QDir(path()).filePath(name); }
  qint64 free() const {
    QStorageInfo info(path());
    info.refresh();
    return info.bytesAvailable();
  }
  // Fills the disk with a file of zeros (as dd would) until only `leave` bytes stay free.
  bool fill(qint64 leave = 0) {
    if (!m_mounted) // never fill the disk the folder would otherwise lie on
      return false;
    QFile f(filePath(QStringLiteral("filler-%1").arg(m_fillers++)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
      return false;
    for (qint64 chunk : {qint64(1) << 16, qint64(4096), qint64(512), qint64(1)}) {
      const QByteArray zeros(static_cast<qsizetype>(chunk), '\0');
      while ((leave == 0 || free() - leave >= chunk) && f.write(zeros) == chunk) {
      }
    }
    return leave == 0 ? free() == 0 : free() < leave + 4096;
  }

private:
  QTemporaryDir m_point;
  bool m_mounted = false;
  QString m_why;
  int m_fillers = 0;
};

// A throwaway release key made by the minisign tool for one test, and signatures made with it the
// way scripts/sign-update makes them.
class ThrowawaySigningKey {
public:
  ThrowawaySigningKey() {
    QProcess p;
    p.start(QStringLiteral("minisign"), {"-G", "-W", "-p", publicPath(), "-s", secretPath()});
    m_ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    m_error = QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
  }
  bool ok() const { return m_ok; }
  QString error() const { return m_error; }
  QString publicPath() const { return m_dir.filePath("release.pub"); }
  QString secretPath() const { return m_dir.filePath("release.key"); }
  // The base64 line of the public key, as the program holds it.
  QByteArray publicLine() const {
    for (const QByteArray &l : readBytes(publicPath()).split('\n'))
      if (l.startsWith("RW"))
        return l.trimmed();
    return {};
  }
  // Signs FILE into FILE.minisig with the given trusted comment; the signature's text.
  QByteArray sign(const QString &file, const QString &trustedComment) const {
    QProcess p;
    p.start(QStringLiteral("minisign"), {"-S", "-s", secretPath(), "-m", file, "-t", trustedComment});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
      return {};
    return readBytes(file + ".minisig");
  }

private:
  QTemporaryDir m_dir;
  bool m_ok = false;
  QString m_error;
};

} // namespace vorp::test
