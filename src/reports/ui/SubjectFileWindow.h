#pragma once
// The subject-file window: select a subject, read a parent's answer workbook into the 119 answer
// slots, store them in the subject's Answer row; and hand out the blank workbook.

#include "base/ProgramDir.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace vorp::reports::ui {

class SubjectFileWindow : public QDialog {
  Q_OBJECT
public:
  explicit SubjectFileWindow(const ProgramDir &dir, QWidget *parent = nullptr);

  // The commands, as the buttons run them.
  void selectSubject();                 // asks for the code
  bool selectCode(const QString &code); // the same for a code already known
  void chooseWorkbook();
  void save();
  void downloadBlankWorkbook();
  void saveBlankWorkbook();

  QString workingCode() const { return m_code; }
  const QStringList &answerSlots() const { return m_slots; }

  // A Qt file-dialog filter from the "description|pattern|..." form the texts use.
  static QString dialogFilter(const QString &pairs);

private:
  void adoptSubject(const QString &code, const QString &nameLine);

  ProgramDir m_dir;
  QString m_code;
  QStringList m_slots;
  QLabel *m_name = nullptr;
  QPushButton *m_select = nullptr;
  QPushButton *m_choose = nullptr;
  QPushButton *m_save = nullptr;
  QPushButton *m_exit = nullptr;
  QPushButton *m_download = nullptr;
  QPushButton *m_saveBlank = nullptr;
};

} // namespace vorp::reports::ui
