#include "base/ui/NumericKeyFilter.h"
#include "base/ui/Messages.h"
#include "base/ui/Texts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace vorp::ui {

void NumericKeyFilter::install(QWidget *w) {
  w->installEventFilter(new NumericKeyFilter(w));
  // Paste goes around key presses; the validator keeps pasted text to digits as well.
  if (auto *edit = qobject_cast<QLineEdit *>(w))
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

bool NumericKeyFilter::accepts(int key, const QString &text) {
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter)
    return true;
  if (text.isEmpty())
    return true; // no character would be typed: arrows, Delete, Home, Tab, modifiers
  if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))
    return true;
  return false;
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
  }
  return QObject::eventFilter(watched, event);
}

} // namespace vorp::ui
