#pragma once
// The administration window: one problem item per page, item 56 as a page of seven sub-items.
// Choices change the subject's answers in memory at once; every page change by its buttons, the
// save-and-exit button and the close box write them (one statement per commit).

#include "administration/AnswerRecord.h"
#include "administration/ItemPages.h"
#include "base/ProgramDir.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace vorp::administration::ui {

class AdministrationWindow : public QWidget {
  Q_OBJECT
public:
  // Loads, hidden, the subject's answers and the question texts. `home` is the window shown again
  // when the user leaves (the main window). Fails when the data cannot be read.
  static Result<AdministrationWindow *> create(QWidget *home, const ProgramDir &dir, const store::Row &subject);
  ~AdministrationWindow() override;

  // Shows the window and starts at item 1 (the start screen's "شروع").
  void begin();

  // The item the page shows and the choices answer (the box may read 0 meanwhile).
  int shownItem() const { return m_shownItem; }
  bool groupedPageShown() const;
  const AnswerRecord &record() const { return m_record; }

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void changeEvent(QEvent *e) override;

private:
  AdministrationWindow(QWidget *home, const ProgramDir &dir, const store::Row &subject,
                       std::unique_ptr<store::Connection> conn, AnswerRecord record, QHash<QString, QString> questions);
  void buildUi(const store::Row &subject);
  QWidget *buildHeader(const store::Row &subject);
  QWidget *buildItemPage();
  QWidget *buildGroupedPage();
  void start();
  void onItemText(const QString &text);
  void showItem(int item);
  void showChoice(QButtonGroup *group, const QString &stored);
  int boxNumber() const;
  void step(int delta);
  void leaveGroupedPage(int item);
  void focusChoices();
  void saveAndExit();
  void showHome();

  ProgramDir m_dir;
  QPointer<QWidget> m_home;
  std::unique_ptr<store::Connection> m_conn;
  AnswerRecord m_record;
  QHash<QString, QString> m_questions; // QUS: item number text -> question
  int m_shownItem = 0;
  bool m_loading = false; // choices are being set from the record, not by the user
  bool m_leaving = false; // saved and leaving: the close needs no second commit
  bool m_restartOnActivate = false;

  QLineEdit *m_itemBox = nullptr;
  QLabel *m_question = nullptr;
  QStackedWidget *m_pages = nullptr;
  QGroupBox *m_answerBox = nullptr;
  QButtonGroup *m_choices = nullptr;
  std::array<QButtonGroup *, 7> m_subChoices{};
  QPlainTextEdit *m_description = nullptr;
  QPushButton *m_previous = nullptr;
  QPushButton *m_next = nullptr;
  QPushButton *m_groupedPrevious = nullptr;
  QPushButton *m_groupedNext = nullptr;
};

} // namespace vorp::administration::ui
