#pragma once
// The questionnaire's start screen: heading, the informant's instructions, "شروع" and "خروج".
// Modeless; the main window stays usable behind it.

#include "base/ProgramDir.h"

#include <QWidget>

namespace vorp::administration::ui {

class StartScreen : public QWidget {
  Q_OBJECT
public:
  StartScreen(QWidget *parent, const ProgramDir &dir);

signals:
  // "شروع": the problem items open for the subject; the screen closes.
  void started();
  // "فعالیت‌ها و توانمندی‌ها": the subject's competence record, filled before the problem items.
  void competenceRequested();
  // The screen closed without starting ("خروج", Esc or its close box): nothing is run or changed.
  void dismissed();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  bool m_started = false;
};

} // namespace vorp::administration::ui
