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

#include "base/Clock.h"
#include "base/Texts.h"
#include "calendar/PersianDate.h"

#include <QDateTime>
#include <QPointer>

namespace vorp::administration::ui {
namespace {
void reportError(QWidget *owner, const char *message, const QString &reason) {
  vorp::ui::error(owner, t(texts::ErrorTitle), t(message).arg(reason));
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

// A child whose latest administration is complete is asked about: continue it, begin a new one
// (the latest set aside whole, the child's answers empty), or neither. False when the run stops
// there (cancelled, or a step failed and was said).
bool continueOrBeginNew(QWidget *owner, const ProgramDir &dir, const store::Row &subject) {
  const QString code = subject.value(store::schema::field::Code);
  Result<bool> complete = false;
  const Status read = vorp::ui::retryWhileUnavailable(owner, [&] {
    auto conn = store::Connection::open(dir, store::schema::file::Subjects);
    if (!conn)
      return conn.status();
    complete = latestIsComplete(*conn.value(), code);
    return complete.status();
  });
  if (!read) {
    reportError(owner, texts::CompletenessNotRead, vorp::ui::failureText(read));
    return false;
  }
  if (!*complete)
    return true;
  const QStringList buttons{t(texts::BtnContinueLatest), t(texts::BtnBeginNew), t(vorp::texts::BtnCancel)};
  const QString date = vorp::texts::ltr(subject.value(store::schema::field::CompletionDate));
  switch (vorp::ui::choose(owner, t(texts::AgainTitle), t(texts::AgainQuestion).arg(date), buttons)) {
  case 0:
    return true;
  case 1:
    break;
  default:
    return false;
  }
  const QDateTime now = Clock::now();
  store::NewAdministration fresh;
  fresh.entry = store::EntryRoute::Screen;
  fresh.date = calendar::persianDate(now);
  fresh.time = now.time().toString(QStringLiteral("HH:mm:ss"));
  const Status begun = vorp::ui::retryWhileUnavailable(owner, [&] {
    auto conn = store::Connection::open(dir, store::schema::file::Subjects);
    return conn ? store::beginAdministration(*conn.value(), code, fresh).status() : conn.status();
  });
  if (!begun) {
    reportError(owner, texts::NewNotBegun, vorp::ui::failureText(begun));
    return false;
  }
  return true;
}

// "اجرای تست": select the subject, make sure its answer rows exist, then the start screen, whose
// "شروع" shows the administration window loaded here.
void runTest(vorp::ui::Host &main) {
  main.panelReset();
  const auto subject = subjects::ui::promptAndSelect(main.widget(), main.dir());
  if (!subject)
    return;
  const QString code = subject->value(store::schema::field::Code);
  if (!continueOrBeginNew(main.widget(), main.dir(), *subject))
    return;
  {
    const Status made = vorp::ui::retryWhileUnavailable(main.widget(), [&] {
      auto conn = store::Connection::open(main.dir(), store::schema::file::Subjects);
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
