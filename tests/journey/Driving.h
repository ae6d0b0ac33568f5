#pragma once
// Driving the real windows in the journeys: finding a named control (a missing one fails the test
// where it is looked for) and clicking it as a user does.

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

template <class W> W *visibleTopLevel() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
      return x;
  return nullptr;
}

template <class T = QPushButton> T *child(QObject *parent, const char *name) {
  T *w = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
  if (!w)
    QTest::qFail(qPrintable(QStringLiteral("no %1").arg(QLatin1String(name))), __FILE__, __LINE__);
  return w;
}

void click(QWidget *w) {
  QVERIFY(w);
  QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(w->objectName()));
  QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace
