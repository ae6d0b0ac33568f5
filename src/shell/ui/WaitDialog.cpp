#include "shell/ui/WaitDialog.h"
#include "base/ui/Messages.h"
#include "shell/ui/Texts.h"
#include "store/Waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace vorp::shell::ui {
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

} // namespace

bool showWait(const store::WaitState &state) {
  if (!qApp || QThread::currentThread() != qApp->thread())
    return true; // work off the window thread waits on quietly
  Shown &s = shown();
  s.lastReport.start();
  if (state.elapsedMs < 1000)
    return true;
  if (!s.dialog) {
    QProgressDialog *d = createWaitDialog(QApplication::activeWindow());
    s.dialog = d;
    auto *closer = new QTimer(d);
    QObject::connect(closer, &QTimer::timeout, d, [d] {
      if (shown().lastReport.elapsed() > 300)
        d->close();
    });
    closer->start(200);
  }
  describeWait(s.dialog, state.holder, state.elapsedMs);
  s.dialog->show();
  QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (s.dialog && s.dialog->wasCanceled()) {
    s.dialog->close();
    return false;
  }
  return true;
}

QProgressDialog *createWaitDialog(QWidget *parent) {
  auto *d = new QProgressDialog(parent);
  d->setObjectName(QStringLiteral("waitForRegister"));
  d->setWindowTitle(QString::fromUtf8(texts::WaitTitle));
  d->setCancelButtonText(QString::fromUtf8(texts::BtnCancel));
  d->setRange(0, 0); // no end known: a moving bar
  d->setMinimumDuration(0);
  d->setWindowModality(Qt::ApplicationModal);
  d->setAttribute(Qt::WA_DeleteOnClose);
  return d;
}

void describeWait(QProgressDialog *d, const QString &holder, qint64 elapsedMs) {
  const QString text = QString::fromUtf8(texts::WaitText).arg(vorp::ui::holderName(holder)).arg(elapsedMs / 1000);
  if (d->labelText() != text) {
    d->setLabelText(text);
    d->setAccessibleDescription(text);
  }
}

} // namespace vorp::shell::ui
