#pragma once
#include <QObject>

class QWidget;

namespace vorp::ui {

// Lets Backspace, the digits 0-9 and Enter through to a text box; anything else beeps, is dropped
// and shows the timed notice "شما بايد عدد وارد كنيد". Navigation and editing keys without text
// (arrows, Delete, Tab, shortcuts) pass, so the box stays usable from the keyboard.
class NumericKeyFilter : public QObject {
  Q_OBJECT
public:
  explicit NumericKeyFilter(QObject *parent = nullptr) : QObject(parent) {}
  // Installs a filter owned by the widget.
  static void install(QWidget *w);
  // True when a typed text is let through.
  static bool accepts(int key, const QString &text);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vorp::ui
