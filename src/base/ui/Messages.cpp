#include "base/ui/Messages.h"
#include "base/ui/Texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace vorp::ui {
namespace {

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

class RealMessages final : public MessageService {
public:
  void timedNotice(QWidget *owner, const QString &text) override {
    std::unique_ptr<QMessageBox> box(createMessageBox(owner, QString::fromUtf8(texts::MessageTitle), text, Icon::None, false));
    // The timer belongs to this box: it can only ever close this box, and dies with it.
    QMessageBox *b = box.get();
    QTimer::singleShot(TimedNoticeMs, b, [b] { b->accept(); });
    box->exec();
  }
  void show(QWidget *owner, const QString &title, const QString &text, Icon icon) override {
    std::unique_ptr<QMessageBox>(createMessageBox(owner, title, text, icon, false))->exec();
  }
  bool ask(QWidget *owner, const QString &title, const QString &text, Icon icon) override {
    return std::unique_ptr<QMessageBox>(createMessageBox(owner, title, text, icon, true))->exec() == QMessageBox::Yes;
  }
};

RealMessages s_real;
MessageService *s_current = nullptr;

} // namespace

QMessageBox *createMessageBox(QWidget *owner, const QString &title, const QString &text, Icon icon, bool yesNo) {
  auto *box = new QMessageBox(toQt(icon), title, text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  box->setLayoutDirection(Qt::RightToLeft);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (yesNo) {
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8(texts::Yes));
    box->button(QMessageBox::No)->setText(QString::fromUtf8(texts::No));
  }
  return box;
}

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

QString otherProgramWritingText() { return QString::fromUtf8(texts::OtherProgramWriting); }

} // namespace vorp::ui
