// A window's write that finds the register held by another program: after a second the wait is
// shown, naming the holder, and can be given up from the keyboard.

#include "shell/ui/WaitDialog.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Waiting.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

using namespace vorp;

namespace {

QProgressDialog *waitDialog() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->objectName() == QLatin1String("waitForRegister"))
      return d;
  return nullptr;
}

} // namespace

class TestWaitDialog : public QObject {
  Q_OBJECT
private slots:
  void init() { hooks<store::WaitHooks>().observeWait = shell::ui::showWait; }
  void cleanup() { hooks<store::WaitHooks>() = {}; }

  void waitIsShownNamedAndCancelled() {
    test::ProgramDirFixture fx;
    auto holder = test::startChild("hold-write-lock", {fx.dir().file(store::schema::file::Subjects)});
    QVERIFY(test::readLineFrom(*holder, "locked"));
    auto conn = fx.subjects();
    QElapsedTimer waited;
    bool shown = false;
    qint64 firstSeenAt = -1;
    QString said, readAloud;
    // Nothing is shown, and nothing else runs, during the first second of a wait.
    QTimer::singleShot(600, [&] { firstSeenAt = waitDialog() ? waited.elapsed() : -1; });
    QTimer::singleShot(1800, [&] {
      QProgressDialog *d = waitDialog();
      shown = d && d->isVisible();
      if (!d)
        return;
      said = d->labelText();
      readAloud = QAccessible::queryAccessibleInterface(d)->text(QAccessible::Description);
      QTest::keyClick(d, Qt::Key_Escape);
    });
    waited.start();
    store::Transaction tx(*conn);
    QVERIFY2(firstSeenAt >= 1000, qPrintable(QString::number(firstSeenAt)));
    QVERIFY(shown);
    const QString pid = QString::number(holder->processId());
    QVERIFY2(said.contains(QStringLiteral("(process %1)").arg(pid)), qPrintable(said));
    QCOMPARE(readAloud, said);
    QVERIFY(!tx.begun().ok());
    QVERIFY(tx.begun().busy());
    QVERIFY2(tx.begun().error().contains("was cancelled"), qPrintable(tx.begun().error()));
    QVERIFY(waited.elapsed() < store::StuckAfterMs);
    QTRY_VERIFY(waitDialog() == nullptr);
    holder->closeWriteChannel();
    QVERIFY(holder->waitForFinished(10000));
    // Once the holder has let go, the same change goes through without a word.
    store::Transaction again(*conn);
    QVERIFY(again.begun().ok());
  }
};

VORP_TEST_CLASS(TestWaitDialog)
#include "tst_waitdialog.moc"
