#pragma once
// Every message box of the program goes through here. The real service shows real dialogs;
// tests install a recorder (tests/support) that logs each message and answers as scripted.

#include "base/Result.h"

#include <QHash>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace vorp::ui {

enum class Icon { None, Information, Warning, Error, Question };

class MessageService {
public:
  virtual ~MessageService() = default;
  // A notice titled "پیام" with OK only and no icon that closes itself after about one second.
  virtual void timedNotice(QWidget *owner, const QString &text) = 0;
  // An ordinary box that waits for OK.
  virtual void show(QWidget *owner, const QString &title, const QString &text, Icon icon) = 0;
  // Yes/No; true for Yes.
  virtual bool ask(QWidget *owner, const QString &title, const QString &text, Icon icon) = 0;
  // A question with its own buttons, first to last; the index of the one chosen (the last when the
  // box is closed without a choice, so the last should be the choice that changes nothing).
  virtual int choose(QWidget *owner, const QString &title, const QString &text, const QStringList &buttons,
                     Icon icon) = 0;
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
int choose(QWidget *owner, const QString &title, const QString &text, const QStringList &buttons,
           Icon icon = Icon::Question);

// The reason a failed step gives, for a message box: the error text, or, when another program held
// the data file for longer than the store waits, a Persian sentence saying so (the store's own
// words are for vorp-cli). Takes a Status or any Result.
QString otherProgramWritingText();
// The same for a register held by a named workstation, and for a lost connection to the server.
QString heldByText(const QString &holder);
// Who holds the register, as a window names it: the store's name of it (a program and its process, a
// workstation and its user), or the window's own words when the system did not say.
QString holderName(const QString &holder);
QString connectionLostText(const QString &error);
// A step the register's server refused to this login: said as such, with the server's words.
QString refusedByServerText(const QString &error);
template <class Outcome> QString failureText(const Outcome &failed) {
  if (failed.busy())
    return !failed.holder().isEmpty() ? heldByText(failed.holder()) : otherProgramWritingText();
  if (failed.connectionLost())
    return connectionLostText(failed.error());
  if (failed.refused())
    return refusedByServerText(failed.error());
  return failed.error();
}

// Says, in Persian, that `path` was refused as a target because it is one of the program's own
// files, when `check` (the store's check of that target) failed; true when it did.
bool refusedTarget(QWidget *owner, const Status &check, const QString &path);

// A save found that another workstation changed some of the same fields since this window read
// them. `changed` lists them as the user knows them, with the values stored now.
enum class ChangedElsewhere { KeepTheirs, Overwrite, Cancel };
ChangedElsewhere askChangedElsewhere(QWidget *owner, const QStringList &changed);

// Runs a step that writes; while it fails for a reason that passes by itself (another program or
// workstation holds the register, the connection to the server was lost), says so, naming the
// holder, says that what was typed is kept, and runs it again if the user asks to. The last outcome,
// for the caller to report when it still failed.
Status retryWhileUnavailable(QWidget *owner, const std::function<Status()> &step);
// The same for a step that gives a Result<T>: the last Result, whole.
template <class Step, class R = std::invoke_result_t<Step &>>
requires(!std::is_same_v<R, Status>) R retryWhileUnavailable(QWidget *owner, Step &&step) {
  std::optional<R> last;
  retryWhileUnavailable(owner, std::function<Status()>([&] {
                          last.emplace(step());
                          return last->status();
                        }));
  return std::move(*last);
}
// The question it asks after such a failure; nothing after any other outcome.
struct RetryQuestion {
  QString title, text;
};
std::optional<RetryQuestion> retryQuestion(const Status &failed);

// Saves what the user typed unless somebody else changed it: `save(asRead, values)` writes the fields
// `values` where the stored fields still equal `asRead` (the store's checked updates) and gives their
// outcome (found, theirs: what another workstation stored meanwhile, written()). While the register
// is unavailable the user may try again; when another workstation changed some of the fields, the
// user is asked, showing `describe(theirs)`: keep theirs (`keepTheirs(theirs)` puts them on screen;
// they are not written again), overwrite them, or cancel. Gives the fields as now stored (asRead
// with theirs and what was written), nothing when the user cancelled, or why the save failed
// (`gone` when no row was found to save into). Nothing typed is dropped on the way.
using Fields = QHash<QString, QString>;
template <class Save>
Result<std::optional<Fields>> saveUnlessChangedElsewhere(QWidget *owner, Fields asRead, Fields values, Save &&save,
                                                         const std::function<QStringList(const Fields &)> &describe,
                                                         const std::function<void(const Fields &)> &keepTheirs,
                                                         const QString &gone) {
  using R = Result<std::optional<Fields>>;
  for (;;) {
    const auto saved = retryWhileUnavailable(owner, [&] { return save(std::as_const(asRead), std::as_const(values)); });
    if (!saved)
      return saved.failure();
    if (!saved->found)
      return R::failure(gone.isEmpty() ? QStringLiteral("the row being saved no longer exists") : gone);
    if (saved->written()) {
      for (auto it = values.cbegin(); it != values.cend(); ++it)
        asRead.insert(it.key(), it.value());
      return R(std::optional<Fields>(std::move(asRead)));
    }
    const ChangedElsewhere choice = askChangedElsewhere(owner, describe(saved->theirs));
    if (choice == ChangedElsewhere::Cancel)
      return R(std::optional<Fields>());
    for (auto it = saved->theirs.cbegin(); it != saved->theirs.cend(); ++it) {
      asRead.insert(it.key(), it.value());
      if (choice == ChangedElsewhere::KeepTheirs)
        values.remove(it.key());
    }
    if (choice == ChangedElsewhere::KeepTheirs) {
      keepTheirs(saved->theirs);
      if (values.isEmpty())
        return R(std::optional<Fields>(std::move(asRead)));
    }
  }
}

// The box the real service shows, built but not yet shown; the contact sheet pictures it too.
// yesNo gives the Persian Yes/No buttons instead of OK.
QMessageBox *createMessageBox(QWidget *owner, const QString &title, const QString &text, Icon icon, bool yesNo);

// How long a timed notice stays (ms).
inline constexpr int TimedNoticeMs = 1000;

} // namespace vorp::ui
