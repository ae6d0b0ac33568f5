#pragma once
// The subject-editing window: every registered subject in a grid, the chosen one's details beside
// it for correction. Code and registration time are read-only. Changes are written by "ذخیره";
// typed corrections are never dropped unasked: choosing another subject or closing the window
// with unsaved changes asks whether to save them first ("انصراف" and Esc are the explicit way to
// drop them).

#include "base/ProgramDir.h"
#include "store/Database.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableView;

namespace vorp::subjects {
class SubjectTableModel;
}

namespace vorp::subjects::ui {

class SubjectForm;

class SubjectEditWindow : public QDialog {
  Q_OBJECT
public:
  explicit SubjectEditWindow(const ProgramDir &dir, QWidget *parent = nullptr);
  ~SubjectEditWindow() override;

  // False when the subject register could not be opened (already reported to the user).
  bool isUsable() const { return m_conn != nullptr; }

  // "ذخیره": writes the current subject's changes; true when written (or nothing to write).
  bool save();
  // "انصراف" and Esc: re-reads the register, drops unsaved changes, the first subject becomes current.
  void cancel();
  // True when the detail inputs differ from what was loaded.
  bool hasUnsavedChanges() const;
  int currentRow() const { return m_row; }

  QTableView *grid() const { return m_grid; }
  SubjectForm *form() const { return m_form; }
  SubjectTableModel *model() const { return m_model; }

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void showRow(int row);
  void onCurrentRowChanged(int row, int previous);
  // Asks whether to save unsaved changes; false when the user's choice means "stay here".
  bool settleUnsavedChanges();

  std::unique_ptr<store::Connection> m_conn;
  SubjectTableModel *m_model = nullptr;
  QTableView *m_grid = nullptr;
  SubjectForm *m_form = nullptr;
  QPushButton *m_save = nullptr;
  QPushButton *m_cancel = nullptr;
  QPushButton *m_exit = nullptr;
  // The caption of a field's input, for messages.
  QString captionOf(const QString &field) const;

  store::Row m_read;   // the row as read from the register, to tell what others changed since
  store::Row m_loaded; // the form's values as loaded, to tell what the user changed
  int m_row = -1;
  bool m_moving = false;
};

} // namespace vorp::subjects::ui
