#pragma once
// The question editor: the problem items' texts one by one. An edited text is never dropped: moving
// to another number, "بستن" and the panel reset save it first. When that save fails the editor says
// so and keeps the text (and, after a panel reset, opens on it again).

#include <QFrame>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorp::shell::ui {

class MainWindow;

class QuestionEditorPanel : public QFrame {
  Q_OBJECT
public:
  explicit QuestionEditorPanel(MainWindow &main);
  // Shows question 1, or the question whose edited text could not be saved last time.
  void open();
  int item() const { return m_item; }
  bool hasUnsavedText() const;
  QLineEdit *numberBox() const { return m_number; }
  QPlainTextEdit *textBox() const { return m_text; }

protected:
  void hideEvent(QHideEvent *e) override;

private:
  void onNumberChanged();
  void step(int delta);
  void showItem(int item);
  void setNumberText(int item);
  bool saveText();
  void onSave();
  void onClose();

  MainWindow &m_main;
  QLineEdit *m_number = nullptr;
  QPlainTextEdit *m_text = nullptr;
  QPushButton *m_save = nullptr;
  int m_item = 0;
  QString m_stored; // the text as read or last written
  bool m_readable = false;
  bool m_adjusting = false;
  bool m_open = false;
};

} // namespace vorp::shell::ui
