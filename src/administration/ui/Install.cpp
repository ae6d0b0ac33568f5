#include "administration/ui/Install.h"
#include "administration/AnswerRecord.h"
#include "administration/Texts.h"
#include "administration/ui/AdministrationWindow.h"
#include "administration/ui/AnswerSheetWindow.h"
#include "administration/ui/CompetenceWindow.h"
#include "administration/ui/StartScreen.h"
#include "administration/ui/Widgets.h"
#include "base/ui/Features.h"
#include "base/ui/Host.h"
#include "base/ui/Messages.h"
#include "store/Schema.h"
#include "subjects/ui/SelectSubject.h"

#include <QPointer>

namespace vorp::administration::ui {
namespace {
void reportError(QWidget *owner, const char *message, const QString &reason) {
  vorp::ui::error(owner, utf8(texts::ErrorTitle), utf8(message).arg(reason));
}

void openCompetence(QWidget *owner, const ProgramDir &dir, const store::Row &subject) {
  auto window = CompetenceWindow::create(owner, dir, subject);
  if (!window)
    return reportError(owner, texts::competence::NotRead, window.error());
  (*window)->show();
}

// The competence record from the main window: the subject by its code, then the window.
void competence(vorp::ui::Host &main) {
  if (const auto subject = subjects::ui::promptAndSelect(main.widget(), main.dir()))
    openCompetence(main.widget(), main.dir(), *subject);
}

// "اجرای تست": select the subject, make sure its answer rows exist, then the start screen, whose
// "شروع" shows the administration window loaded here.
void runTest(vorp::ui::Host &main) {
  main.panelReset();
  const auto subject = subjects::ui::promptAndSelect(main.widget(), main.dir());
  if (!subject)
    return;
  const QString code = subject->value(schema::field::Code);
  {
    const Status made = vorp::ui::retryWhileUnavailable(main.widget(), [&] {
      auto conn = store::Connection::open(main.dir(), schema::file::Subjects);
      return conn ? ensureAnswerRows(*conn.value(), code) : conn.status();
    });
    if (!made)
      return reportError(main.widget(), texts::RowsNotCreated, vorp::ui::failureText(made));
  }
  auto window = AdministrationWindow::create(main.widget(), main.dir(), *subject);
  if (!window)
    return reportError(main.widget(), texts::AnswersNotRead, window.error());
  // One start screen at a time: a new run replaces one left open (closing it changes nothing).
  static QPointer<StartScreen> open;
  if (open)
    open->close();
  auto *start = new StartScreen(main.widget(), main.dir());
  open = start;
  AdministrationWindow *administration = *window;
  QObject::connect(start, &StartScreen::started, administration, &AdministrationWindow::begin);
  QObject::connect(start, &StartScreen::dismissed, administration, &QObject::deleteLater);
  QObject::connect(start, &StartScreen::competenceRequested, start,
                   [start, dir = main.dir(), subject = *subject] { openCompetence(start, dir, subject); });
  start->show();
}

void answerSheet(vorp::ui::Host &main) {
  auto window = AnswerSheetWindow::create(main.widget(), main.dir());
  if (!window)
    return reportError(main.widget(), texts::AnswersNotRead, window.error());
  (*window)->show();
}
} // namespace

// Connects this subsystem's windows to the main window's menu.
void install(vorp::ui::Features &f) {
  f.runTest = runTest;
  f.answerSheet = answerSheet;
  f.competence = competence;
}
} // namespace vorp::administration::ui
