#pragma once
// Backup and restore of the subject database on the way out (Frmbackup). Closing it, or a backup
// or a restore that succeeded, ends the program; a failure keeps it open with the paths as typed.

#include "base/ProgramDir.h"

#include <QDate>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vorp::maintenance::ui {

class BackupWindow : public QWidget {
  Q_OBJECT
public:
  explicit BackupWindow(ProgramDir dir, QWidget *parent = nullptr);

  QLineEdit *backupPath() const { return m_backupPath; }
  QLineEdit *restorePath() const { return m_restorePath; }
  QLabel *dateLabel() const { return m_date; }
  QLabel *timeLabel() const { return m_time; }
  QFrame *helpPanel() const { return m_help; }
  QPlainTextEdit *helpText() const { return m_helpText; }
  QProgressBar *progress() const { return m_progress; }
  bool busy() const { return m_busy; }

  // The proposed backup name: the date taken at opening, the time of now.
  QString defaultName() const;
  // The help text as the program keeps it: 40 lines, each ended by CR LF.
  static QString helpTextCrLf();

  void browseBackup();
  void backup();
  void browseRestore();
  void restore();
  void refreshClock();

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  void buildUi();
  // Runs a copy with the window locked and the progress bar showing; events keep running.
  template <class Work> auto whileCopying(Work work);
  void finish(const QString &message);

  ProgramDir m_dir;
  QDate m_openedOn;
  QLineEdit *m_backupPath = nullptr;
  QLineEdit *m_restorePath = nullptr;
  QLabel *m_date = nullptr;
  QLabel *m_time = nullptr;
  QFrame *m_help = nullptr;
  QPlainTextEdit *m_helpText = nullptr;
  QProgressBar *m_progress = nullptr;
  QTimer *m_clock = nullptr;
  bool m_busy = false;
  bool m_ended = false;
};

} // namespace vorp::maintenance::ui
