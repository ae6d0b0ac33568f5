/*
 * Routes every message box through one MessageService. messages() returns the service last given
 * to setMessageService, or the built-in RealMessages while none is set, so setting a replacement
 * once changes what every caller sees. RealMessages builds a modal QMessageBox for each call and
 * blocks in exec() until it closes. The free functions below only pick the icon and forward to the
 * current service.
 */
#include "shell/ui/Messages.h"
#include "shell/ui/Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace vorp::ui {
namespace {

// Icon::None, and any value the switch does not list, falls through to NoIcon.
QMessageBox::Icon toQt(Icon i) {
  switch (i) {
  case Icon::Information: return QMessageBox::Information;
  case Icon::Warning: return QMessageBox::Warning;
  case Icon::Error: return QMessageBox::Critical;
  case Icon::Question: return QMessageBox::Question;
  case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Every box reads right to left, and its text can be selected with the mouse so it can be copied.
void prepare(QMessageBox &box) {
  box.setLayoutDirection(Qt::RightToLeft);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
}

class RealMessages final : public MessageService {
public:
  // An Ok box with no icon and the fixed message title. It closes itself after TimedNoticeMs
  // unless the user closes it first.
  void timedNotice(QWidget *owner, const QString &text) override {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(texts::MessageTitle), text, QMessageBox::Ok, owner);
    prepare(box);
    // The timer belongs to this box: it can only ever close this box, and dies with it.
    QTimer::singleShot(TimedNoticeMs, &box, [&box] { box.accept(); });
    box.exec();
  }
  void show(QWidget *owner, const QString &title, const QString &text, Icon icon) override {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, owner);
    prepare(box);
    box.exec();
  }
  bool ask(QWidget *owner, const QString &title, const QString &text, Icon icon) override {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, owner);
    prepare(box);
    // The buttons get the program's own captions. The result is true only when Yes closed the box,
    // so any other way of closing it gives false.
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8(texts::Yes));
    box.button(QMessageBox::No)->setText(QString::fromUtf8(texts::No));
    return box.exec() == QMessageBox::Yes;
  }
};

// s_real is the fallback. Passing nullptr to setMessageService goes back to the real boxes.
RealMessages s_real;
MessageService *s_current = nullptr;

} // namespace

MessageService &messages() { return s_current ? *s_current : s_real; }
void setMessageService(MessageService *service) { s_current = service; }

void timedNotice(QWidget *owner, const QString &text) { messages().timedNotice(owner, text); }
void information(QWidget *owner, const QString &title, const QString &text) {
  messages().show(owner, title, text, Icon::Information);
}
void warning(QWidget *owner, const QString &title, const QString &text) { messages().show(owner, title, text, Icon::Warning); }
void error(QWidget *owner, const QString &title, const QString &text) { messages().show(owner, title, text, Icon::Error); }
bool askYesNo(QWidget *owner, const QString &title, const QString &text, Icon icon) {
  return messages().ask(owner, title, text, icon);
}

} // namespace vorp::ui
