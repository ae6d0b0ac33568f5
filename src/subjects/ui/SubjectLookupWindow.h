#pragma once
// The subject lookup window (caption "کد آزمودنی"): find a subject whose code was forgotten by
// browsing or by first name, last name or group, and delete a subject with its answers and
// competence record.

#include "base/ProgramDir.h"
#include "store/Database.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vorp::subjects {
class SubjectTableModel;
class ValueListModel;
} // namespace vorp::subjects

namespace vorp::subjects::ui {

class SubjectLookupWindow : public QDialog {
  Q_OBJECT
public:
  explicit SubjectLookupWindow(const ProgramDir &dir, QWidget *parent = nullptr);
  ~SubjectLookupWindow() override;

  bool isUsable() const { return m_conn != nullptr; }
  // "حذف ": deletes the subject whose code is in the code box, after asking.
  void deleteSubject();

  QTableView *grid() const { return m_grid; }
  SubjectTableModel *model() const { return m_model; }
  QComboBox *firstNameBox() const { return m_boxes[0]; }
  QComboBox *lastNameBox() const { return m_boxes[1]; }
  QComboBox *groupBox() const { return m_boxes[2]; }
  QLineEdit *codeBox() const { return m_code; }

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void search(int box, const QString &text);
  void reloadValueLists();

  std::unique_ptr<store::Connection> m_conn;
  SubjectTableModel *m_model = nullptr;
  ValueListModel *m_firstNames = nullptr;
  ValueListModel *m_lastNames = nullptr;
  QTableView *m_grid = nullptr;
  QComboBox *m_boxes[3] = {nullptr, nullptr, nullptr};
  QLineEdit *m_code = nullptr;
  QPushButton *m_delete = nullptr;
  QPushButton *m_exit = nullptr;
};

} // namespace vorp::subjects::ui
