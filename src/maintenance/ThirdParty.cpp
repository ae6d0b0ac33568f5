/*
 * Builds the about screen's list of outside parts with their licences, and says where the full
 * licence texts are kept. The list has a fixed order: parts used on both platforms, then those
 * only the Windows build or only the other build carries, and the font last.
 */
#include "maintenance/ThirdParty.h"

#include <QCoreApplication>
#include <QDir>

namespace vorp::maintenance {

QList<ThirdPartyPart> thirdPartyParts() {
  // The Qt entry names the Qt version loaded at run time (qVersion), which can differ from the one
  // the program was built against.
  QList<ThirdPartyPart> parts = {
      {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), QStringLiteral("LGPL-3.0")},
      {QStringLiteral("OpenSSL"), QStringLiteral("Apache-2.0")},
      {QStringLiteral("libpq (PostgreSQL)"), QStringLiteral("PostgreSQL")},
      {QStringLiteral("SQLite"), QStringLiteral("public domain")},
      {QStringLiteral("libzip"), QStringLiteral("BSD-3-Clause")},
      {QStringLiteral("libxlsxwriter"), QStringLiteral("BSD-2-Clause")},
      {QStringLiteral("FreeXL"), QStringLiteral("MPL-1.1 / GPL-2.0+ / LGPL-2.1+")},
      {QStringLiteral("zlib"), QStringLiteral("Zlib")},
  };
#ifdef Q_OS_WIN
  // The Windows program carries its compiler's runtime and an iconv of its own.
  parts += {{QStringLiteral("win_iconv"), QStringLiteral("public domain")},
            {QStringLiteral("mingw-w64 runtime, winpthreads"), QStringLiteral("ZPL-2.1, MIT")},
            {QStringLiteral("GCC runtime (libgcc, libstdc++)"),
             QStringLiteral("GPL-3.0 with the GCC Runtime Library Exception")}};
#else
  parts += {{QStringLiteral("QtKeychain"), QStringLiteral("BSD-3-Clause")},
            {QStringLiteral("mdbtools (libmdb)"), QStringLiteral("LGPL-2.0+")}};
#endif
  parts += {{QStringLiteral("Vazirmatn"), QStringLiteral("OFL-1.1")}};
  return parts;
}

QString licencesPlace() {
#ifdef Q_OS_WIN
  // A folder beside the executable, shown with the platform's own separators.
  return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/licences"));
#else
  return QStringLiteral("/usr/share/doc/vorp/copyright");
#endif
}

} // namespace vorp::maintenance
