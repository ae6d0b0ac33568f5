#pragma once
#include <QObject>
#include <QValidator>

class QWidget;
class QKeyEvent;

namespace vorp::ui {

// Lets Backspace, the digits 0-9 and Enter through to a text box; anything else beeps, is dropped
// and shows the timed notice "شما باید عدد وارد کنید". Navigation and editing keys without text
// (arrows, Delete, Tab, shortcuts) pass, so the box stays usable from the keyboard. A Persian or
// Arabic-Indic digit key reaches the box as the Latin digit the data files hold.
class NumericKeyFilter : public QObject {
  Q_OBJECT
public:
  explicit NumericKeyFilter(QObject *parent = nullptr) : QObject(parent) {}
  // Installs a filter owned by the widget.
  static void install(QWidget *w);
  // True when a typed text is let through.
  static bool accepts(int key, const QString &text);
  // When a key types a Persian or Arabic-Indic digit, sends the same key with the Latin digit to the
  // widget and returns true: the original key is then to be dropped.
  static bool retypeAsLatin(QObject *widget, const QKeyEvent &key);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Keeps a box to the given Latin digits (e.g. "012"); pasted or typed Persian and Arabic-Indic digits
// are turned into Latin ones rather than refused.
class DigitsValidator : public QValidator {
  Q_OBJECT
public:
  DigitsValidator(const QString &allowed, QObject *parent) : QValidator(parent), m_allowed(allowed) {}
  State validate(QString &input, int &pos) const override;

private:
  QString m_allowed;
};

} // namespace vorp::ui
