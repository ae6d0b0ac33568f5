#pragma once
// Driving inputs from the keyboard as a user does, Persian letters included.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace vorp::test {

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

} // namespace vorp::test
