#pragma once
// Helpers the subject tests share: a main window on a fixture and driving the detail inputs.

#include "shell/ui/MainWindow.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace vorp::test {

inline std::unique_ptr<ui::MainWindow> mainWindowOn(const ProgramDirFixture &fx) {
  ui::AppContext ctx;
  ctx.dir = fx.dir();
  auto w = std::make_unique<ui::MainWindow>(ctx);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->show();
  return w;
}

// Types text key by key; Persian letters arrive as a keyboard layout sends them (text without a
// Latin key code), which QTest::keyClicks cannot do.
inline void typeText(QWidget *w, const QString &text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80)
      QTest::keyClick(w, char(ch.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

// Types into a line edit as a user does (after emptying it).
inline void retype(QLineEdit *edit, const QString &text) {
  QVERIFY(edit);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  typeText(edit, text);
}

// Picks an entry of a non-editable drop-down list from the keyboard, as a user does.
inline void pick(QComboBox *box, const QString &entry) {
  QVERIFY(box);
  const int target = box->findText(entry, Qt::MatchExactly);
  QVERIFY(target >= 0);
  box->setFocus();
  while (box->currentIndex() < target)
    QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > target)
    QTest::keyClick(box, Qt::Key_Up);
  QCOMPARE(box->currentIndex(), target);
}

// Makes every write of `kind` (INSERT, UPDATE, DELETE) to `table` fail, as a full disk would.
inline void breakWrites(const ProgramDirFixture &fx, const char *table, const char *kind) {
  auto c = fx.subjects();
  QSqlQuery q(c->db());
  QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, "
                                "'simulated write failure'); END")
                     .arg(QLatin1String(table), QLatin1String(kind))));
}

} // namespace vorp::test
