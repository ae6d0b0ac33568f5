#pragma once
// The answer sheet: every problem-item answer of one subject on one screen, corrected by keyboard.
// Typing a box moves on to the next; every twentieth change, "ذخیره", selecting another subject and
// leaving the window write the answers.

#include "administration/AnswerRecord.h"
#include "administration/AnswerSheet.h"
#include "base/ProgramDir.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace vorp::administration::ui {

class AnswerSheetWindow : public QWidget {
  Q_OBJECT
public:
  // Opens the subject database; fails when it cannot be opened.
  static Result<AnswerSheetWindow *> create(QWidget *parent, const ProgramDir &dir);

  // The box of a box number, or nullptr for the unbound boxes 56 and 113.
  QLineEdit *box(int number) const;
  bool subjectSelected() const { return m_selected; }
  const AnswerRecord &record() const { return m_record; }
  const sheet::Typing &typing() const { return m_typing; }

protected:
  void closeEvent(QCloseEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  AnswerSheetWindow(QWidget *parent, const ProgramDir &dir, std::unique_ptr<store::Connection> conn);
  void buildUi();
  QWidget *buildGrid();
  void selectSubject();
  void fillBoxes();
  void onBoxEdited(int number, const QString &text);
  // The box number of an answer box, 0 for any other object.
  int numberOf(const QObject *box) const;
  void focusBox(std::optional<int> number);
  bool writeAnswers();
  void save();

  ProgramDir m_dir;
  std::unique_ptr<store::Connection> m_conn;
  AnswerRecord m_record;
  bool m_selected = false;
  sheet::Typing m_typing;

  QLineEdit *m_code = nullptr;
  QLabel *m_name = nullptr;
  QWidget *m_grid = nullptr;
  std::array<QLineEdit *, sheet::LastBox + 1> m_boxes{};
};

} // namespace vorp::administration::ui
