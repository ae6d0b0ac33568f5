#include "shell/ui/WaitDialog.h"
#include "shell/ui/Texts.h"
#include "store/Waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace vorp::ui {
namespace {

// The dialog of the wait under way; it goes once the waits stop coming (the waiting call has
// returned to the event loop, which runs the check).
struct Shown {
  QPointer<QProgressDialog> dialog;
  QElapsedTimer lastReport;
};
Shown &shown() {
  static Shown s;
  return s;
}

bool onWait(const store::WaitState &state) {
  if (!qApp || QThread::currentThread() != qApp->thread())
    return true; // work off the window thread waits on quietly
  Shown &s = shown();
  s.lastReport.start();
  if (state.elapsedMs < 1000)
    return true;
  if (!s.dialog) {
    auto *d = new QProgressDialog(QApplication::activeWindow());
    d->setObjectName(QStringLiteral("waitForRegister"));
    d->setWindowTitle(QString::fromUtf8(texts::WaitTitle));
    d->setCancelButtonText(QString::fromUtf8(texts::BtnCancel));
    d->setRange(0, 0); // no end known: a moving bar
    d->setMinimumDuration(0);
    d->setWindowModality(Qt::ApplicationModal);
    d->setAttribute(Qt::WA_DeleteOnClose);
    s.dialog = d;
    auto *closer = new QTimer(d);
    QObject::connect(closer, &QTimer::timeout, d, [d] {
      if (shown().lastReport.elapsed() > 300)
        d->close();
    });
    closer->start(200);
  }
  const QString text = QString::fromUtf8(texts::WaitText).arg(texts::ltr(state.holder)).arg(state.elapsedMs / 1000);
  if (s.dialog->labelText() != text) {
    s.dialog->setLabelText(text);
    s.dialog->setAccessibleDescription(text);
  }
  s.dialog->show();
  QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (s.dialog && s.dialog->wasCanceled()) {
    s.dialog->close();
    return false;
  }
  return true;
}

} // namespace

void showWaitsForTheRegister() { store::setWaitObserver(onWait); }

} // namespace vorp::ui
