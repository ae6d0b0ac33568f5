#include "base/ui/NumericKeyFilter.h"
#include "base/Digits.h"
#include "base/ui/Messages.h"
#include "base/ui/Texts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace vorp::ui {

void NumericKeyFilter::install(QWidget *w) {
  w->installEventFilter(new NumericKeyFilter(w));
  // Paste goes around key presses; the validator keeps pasted text to digits as well.
  if (auto *edit = qobject_cast<QLineEdit *>(w))
    edit->setValidator(new DigitsValidator(QStringLiteral("0123456789"), edit));
}

bool NumericKeyFilter::accepts(int key, const QString &text) {
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter)
    return true;
  if (text.isEmpty())
    return true; // no character would be typed: arrows, Home, modifiers
  // Tab, Escape and Delete come with a control character but type nothing: a keyboard user must be
  // able to leave the box.
  if (text.size() == 1 && (text[0].unicode() < 0x20 || text[0].unicode() == 0x7f))
    return true;
  return text.size() == 1 && digits::valueOf(text[0]).has_value();
}

bool NumericKeyFilter::retypeAsLatin(QObject *widget, const QKeyEvent &key) {
  const QString text = key.text();
  if (text.size() != 1)
    return false;
  const auto value = digits::valueOf(text[0]);
  if (!value || text[0] == digits::toLatin(text[0]))
    return false;
  QKeyEvent latin(key.type(), Qt::Key_0 + *value, key.modifiers(), QString(QChar(char16_t(u'0' + *value))),
                  key.isAutoRepeat(), ushort(key.count()));
  QApplication::sendEvent(widget, &latin);
  return true;
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(event);
    const bool shortcut = ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !accepts(ke->key(), ke->text())) {
      QApplication::beep();
      timedNotice(qobject_cast<QWidget *>(watched), QString::fromUtf8(texts::MustEnterNumber));
      return true;
    }
    if (!shortcut && retypeAsLatin(watched, *ke))
      return true;
  }
  return QObject::eventFilter(watched, event);
}

QValidator::State DigitsValidator::validate(QString &input, int &) const {
  input = digits::toLatin(input);
  for (const QChar c : input)
    if (!m_allowed.contains(c))
      return Invalid;
  return Acceptable;
}

} // namespace vorp::ui
