#pragma once
// Helpers the subject tests share: a main window on a fixture and failing writes.

#include "shell/ui/MainWindow.h"
#include "support/Fixtures.h"
#include "support/Typing.h"

#include "store/Schema.h"
#include <QTest>
#include <memory>

namespace vorp::test {

inline std::unique_ptr<shell::ui::MainWindow> mainWindowOn(const ProgramDirFixture &fx) {
  ui::AppContext ctx;
  ctx.dir = fx.dir();
  auto w = std::make_unique<shell::ui::MainWindow>(ctx);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->show();
  return w;
}

// Makes every write of `kind` (INSERT, UPDATE, DELETE) to `table` fail, as a full disk would.
inline void breakWrites(const ProgramDirFixture &fx, const char *table, const char *kind) {
  QVERIFY(fx.sql(store::schema::file::Subjects,
                 QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                                "'simulated write failure'); END")
                     .arg(QLatin1String(table), QLatin1String(kind))));
}

} // namespace vorp::test
