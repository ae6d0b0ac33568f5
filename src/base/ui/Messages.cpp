/*
 * Shows the program's message boxes through a replaceable service. RealMessages runs each box from
 * createMessageBox modally and deletes it afterwards, and messages() hands out the installed
 * service or the real one. The free functions forward to messages() and compose the Persian
 * failure texts. retryWhileUnavailable repeats a step while retryQuestion finds a passing cause
 * and the user says yes.
 */
#include "base/ui/Messages.h"
#include "base/ui/Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace vorp::ui {
namespace {

// Icon::None and any unlisted value give no icon.
QMessageBox::Icon toQt(Icon i) {
  switch (i) {
  case Icon::Information:
    return QMessageBox::Information;
  case Icon::Warning:
    return QMessageBox::Warning;
  case Icon::Error:
    return QMessageBox::Critical;
  case Icon::Question:
    return QMessageBox::Question;
  case Icon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

class RealMessages final : public MessageService {
public:
  void timedNotice(QWidget *owner, const QString &text) override {
    std::unique_ptr<QMessageBox> box(
        createMessageBox(owner, QString::fromUtf8(texts::MessageTitle), text, Icon::None, false));
    // The timer belongs to this box: it can only ever close this box, and dies with it.
    QMessageBox *b = box.get();
    // Accepting ends exec() after TimedNoticeMs, as if OK were pressed.
    QTimer::singleShot(TimedNoticeMs, b, [b] { b->accept(); });
    box->exec();
  }
  void show(QWidget *owner, const QString &title, const QString &text, Icon icon) override {
    // The box is parented to owner; the unique_ptr deletes it when exec() returns rather than
    // leaving it until the owner dies.
    std::unique_ptr<QMessageBox>(createMessageBox(owner, title, text, icon, false))->exec();
  }
  bool ask(QWidget *owner, const QString &title, const QString &text, Icon icon) override {
    // Only Yes gives true; No, Escape or closing the window give false.
    return std::unique_ptr<QMessageBox>(createMessageBox(owner, title, text, icon, true))->exec() == QMessageBox::Yes;
  }
  int choose(QWidget *owner, const QString &title, const QString &text, const QStringList &buttons,
             Icon icon) override {
    std::unique_ptr<QMessageBox> box(createMessageBox(owner, title, text, icon, false));
    // Drops the default OK, so only the caller's buttons show.
    box->removeButton(box->button(QMessageBox::Ok));
    QList<QAbstractButton *> made;
    made.reserve(buttons.size());
    for (qsizetype i = 0; i < buttons.size(); ++i)
      made.append(
          box->addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (!made.isEmpty())
      box->setEscapeButton(made.last());
    box->exec();
    // A close without a click leaves clickedButton outside `made`, so the last index is returned.
    const qsizetype chosen = made.indexOf(box->clickedButton());
    return static_cast<int>(chosen < 0 ? buttons.size() - 1 : chosen);
  }
};

RealMessages s_real;
MessageService *s_current = nullptr;

} // namespace

QMessageBox *createMessageBox(QWidget *owner, const QString &title, const QString &text, Icon icon, bool yesNo) {
  auto *box =
      new QMessageBox(toQt(icon), title, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  box->setLayoutDirection(Qt::RightToLeft);
  // Selectable text lets the user copy a path or an error.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (yesNo) {
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8(texts::Yes));
    box->button(QMessageBox::No)->setText(QString::fromUtf8(texts::No));
  }
  return box;
}

// While no test service is installed, the real one answers.
MessageService &messages() { return s_current ? *s_current : s_real; }
// The service is not owned and must outlive its installation.
void setMessageService(MessageService *service) { s_current = service; }

void timedNotice(QWidget *owner, const QString &text) { messages().timedNotice(owner, text); }
void information(QWidget *owner, const QString &title, const QString &text) {
  messages().show(owner, title, text, Icon::Information);
}
void warning(QWidget *owner, const QString &title, const QString &text) {
  messages().show(owner, title, text, Icon::Warning);
}
void error(QWidget *owner, const QString &title, const QString &text) {
  messages().show(owner, title, text, Icon::Error);
}
bool askYesNo(QWidget *owner, const QString &title, const QString &text, Icon icon) {
  return messages().ask(owner, title, text, icon);
}

int choose(QWidget *owner, const QString &title, const QString &text, const QStringList &buttons, Icon icon) {
  return messages().choose(owner, title, text, buttons, icon);
}

QString otherProgramWritingText() { return QString::fromUtf8(texts::OtherProgramWriting); }
QString heldByText(const QString &holder) { return QString::fromUtf8(texts::HeldBy).arg(holderName(holder)); }
QString holderName(const QString &holder) {
  // An empty holder gives the generic Persian phrase; a named one is isolated as a left-to-right
  // run.
  return !holder.isEmpty() ? texts::ltr(holder) : QString::fromUtf8(texts::AnotherProgram);
}
QString connectionLostText(const QString &error) { return QString::fromUtf8(texts::ConnectionLost).arg(error); }
QString refusedByServerText(const QString &error) {
  // simplified() turns line breaks into spaces, because an isolate ends at a line break.
  return QString::fromUtf8(texts::RefusedByServer).arg(texts::ltr(error.simplified()));
}

bool refusedTarget(QWidget *owner, const Status &check, const QString &path) {
  // A passing check shows nothing.
  if (check)
    return false;
  error(owner, QString::fromUtf8(texts::ProgramFileTitle),
        QString::fromUtf8(texts::ProgramFileTarget).arg(QDir::toNativeSeparators(path)));
  return true;
}

ChangedElsewhere askChangedElsewhere(QWidget *owner, const QStringList &changed) {
  // The order of the buttons matches the enum; Cancel comes last, so closing the box cancels.
  const int chosen = choose(owner, QString::fromUtf8(texts::ChangedElsewhereTitle),
                            QString::fromUtf8(texts::ChangedElsewhere).arg(changed.join(QLatin1Char('\n'))),
                            {QString::fromUtf8(texts::KeepTheirs), QString::fromUtf8(texts::OverwriteTheirs),
                             QString::fromUtf8(texts::CancelSave)},
                            Icon::Warning);
  // Index 0 keeps theirs, 1 overwrites, and anything else, including a close, cancels.
  return chosen == 0   ? ChangedElsewhere::KeepTheirs
         : chosen == 1 ? ChangedElsewhere::Overwrite
                       : ChangedElsewhere::Cancel;
}

std::optional<RetryQuestion> retryQuestion(const Status &failed) {
  // A lost connection is checked before busy, so it decides when both hold.
  if (failed.connectionLost())
    return RetryQuestion{QString::fromUtf8(texts::ConnectionLostTitle),
                         QString::fromUtf8(texts::ConnectionLostRetry).arg(failed.error())};
  if (failed.busy())
    return RetryQuestion{QString::fromUtf8(texts::HeldRetryTitle),
                         QString::fromUtf8(texts::HeldRetry).arg(holderName(failed.holder()))};
  return std::nullopt;
}

Status retryWhileUnavailable(QWidget *owner, const std::function<Status()> &step) {
  // Each round calls the step again; the loop ends on success, on a failure with no retry
  // question, or on No, and returns that Status.
  for (;;) {
    const Status s = step();
    const auto question = retryQuestion(s);
    if (!question || !askYesNo(owner, question->title, question->text, Icon::Warning))
      return s;
  }
}

} // namespace vorp::ui
