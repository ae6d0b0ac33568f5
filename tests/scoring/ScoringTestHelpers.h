#pragma once
// Helpers shared by this folder's tests.

#include "store/Schema.h"
#include "support/Fixtures.h"

#include <QTest>

namespace vorp::test {

// The eight stored syndrome scores of an IDE row, in scale order.
inline QStringList storedScores(const store::Row &ide) {
  QStringList s;
  for (const char *field : store::schema::SyndromeScoreFields)
    s << ide.value(QLatin1String(field));
  return s;
}

// Makes every later write to IDE fail with this reason, as a locked or damaged file would.
inline void refuseIdeWrites(const ProgramDirFixture &fx, const QString &reason) {
  QVERIFY(fx.sql(store::schema::file::Subjects,
                 QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                     .arg(QLatin1String(store::schema::table::Subject), reason)));
}

} // namespace vorp::test
