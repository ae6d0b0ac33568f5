#pragma once
// The competence record of one subject (sports, hobbies, clubs, jobs, friends, comparisons, school),
// one page per part of the paper form. "ذخیره" writes what changed in one transaction; closing with
// changes not written asks whether to save them.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QTabWidget;

namespace vorp::administration::ui {

class CompetenceWindow : public QWidget {
  Q_OBJECT
public:
  // Reads the subject's Activity row; fails when the subject database cannot be opened or read.
  static Result<CompetenceWindow *> create(QWidget *parent, const ProgramDir &dir, const store::Row &subject);

  // The input of an Activity field (found by tests under the field's name too).
  QWidget *input(const QString &field) const { return m_inputs.value(field); }
  // What an input holds, as it would be stored.
  QString value(const QString &field) const;
  bool hasUnsavedChanges() const;
  // Writes the changes; a failure is shown with its reason. True when nothing is left unwritten.
  bool save();

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  CompetenceWindow(QWidget *parent, const ProgramDir &dir, const store::Row &subject,
                   std::unique_ptr<store::Connection> conn, store::Row stored);
  void buildUi(const store::Row &subject);
  QWidget *buildPage(int section);
  void setValue(const QString &field, const QString &stored);
  store::Row values() const;

  std::unique_ptr<store::Connection> m_conn;
  QString m_code;
  store::Row m_stored; // the Activity row as last read or written
  store::Row m_shown;  // what the inputs held when last loaded or saved
  QHash<QString, QWidget *> m_inputs;
  QTabWidget *m_pages = nullptr;
};

} // namespace vorp::administration::ui
