#pragma once
#include <QtGlobal>
// What a window shows while the program waits for another program that holds the register: after
// a second, a small dialog naming the holder, with a command to stop waiting.

class QProgressDialog;
class QString;
class QWidget;

namespace vorp::store {
struct WaitState;
}

namespace vorp::shell::ui {

// The dialog itself, and what it says of a wait: who holds the register and for how long.
QProgressDialog *createWaitDialog(QWidget *parent);
void describeWait(QProgressDialog *dialog, const QString &holder, qint64 elapsedMs);

// The store's wait hook (installed at start): shows a wait of this process on the register so when it
// runs on the user-interface thread; false when the user gave the wait up.
bool showWait(const store::WaitState &state);

} // namespace vorp::shell::ui
