#pragma once
// Every message box of the program goes through here. The real service shows real dialogs;
// tests install a recorder (tests/support) that logs each message and answers as scripted.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vorp::ui {

enum class Icon { None, Information, Warning, Error, Question };

class MessageService {
public:
  virtual ~MessageService() = default;
  // A notice titled "پيام" with OK only and no icon that closes itself after about one second.
  virtual void timedNotice(QWidget *owner, const QString &text) = 0;
  // An ordinary box that waits for OK.
  virtual void show(QWidget *owner, const QString &title, const QString &text, Icon icon) = 0;
  // Yes/No; true for Yes.
  virtual bool ask(QWidget *owner, const QString &title, const QString &text, Icon icon) = 0;
};

// The service in force (the real one unless a test replaced it).
MessageService &messages();
// Replaces the service; pass nullptr to go back to the real one. Not owned.
void setMessageService(MessageService *service);

// Conveniences over messages().
void timedNotice(QWidget *owner, const QString &text);
void information(QWidget *owner, const QString &title, const QString &text);
void warning(QWidget *owner, const QString &title, const QString &text);
void error(QWidget *owner, const QString &title, const QString &text);
bool askYesNo(QWidget *owner, const QString &title, const QString &text, Icon icon = Icon::Question);

// The reason a failed step gives, for a message box: the error text, or, when another program held
// the data file for longer than the store waits, a Persian sentence saying so (the store's own
// words are for vorp-cli). Takes a Status or any Result.
QString otherProgramWritingText();
template <class Outcome> QString failureText(const Outcome &failed) {
  return failed.busy() ? otherProgramWritingText() : failed.error();
}

// The box the real service shows, built but not yet shown; the contact sheet pictures it too.
// yesNo gives the Persian Yes/No buttons instead of OK.
QMessageBox *createMessageBox(QWidget *owner, const QString &title, const QString &text, Icon icon, bool yesNo);

// How long a timed notice stays (ms).
inline constexpr int TimedNoticeMs = 1000;

} // namespace vorp::ui
