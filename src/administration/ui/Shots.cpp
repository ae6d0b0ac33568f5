/*
 * Registers the administration subsystem's windows to be pictured. Each Shot pairs a name with a
 * builder that takes the main window's Host and returns the window set up as a user would see it,
 * or nullptr when the subject or the window cannot be read. Builders that need a subject pick
 * demonstration subject "1" by its code, with no prompt. They then drive the window through its
 * public calls or through children found by object name.
 */
#include "administration/ui/Shots.h"
#include "administration/ui/AdministrationWindow.h"
#include "administration/ui/AnswerSheetWindow.h"
#include "administration/ui/CompetenceWindow.h"
#include "administration/ui/StartScreen.h"
#include "base/ui/Host.h"
#include "store/Schema.h"
#include "subjects/SubjectSelection.h"

#include <QLineEdit>
#include <QPushButton>

namespace vorp::administration::ui {
namespace {
// The administration window for demonstration subject 1 (answers filled in), at `item`.
QWidget *administrationAt(vorp::ui::Host &main, int item) {
  // A failed read and a selection that reports nothing selected both give nullptr, so the picture
  // counts as failed.
  const auto s = subjects::selectByCode(main.dir(), QStringLiteral("1"));
  if (!s || !s->selected())
    return nullptr;
  // begin() runs before the item number is typed, and the window must hold a QLineEdit named
  // "itemNumber".
  auto w = AdministrationWindow::create(main.widget(), main.dir(), s->subject);
  if (!w)
    return nullptr;
  (*w)->begin();
  (*w)->findChild<QLineEdit *>(QStringLiteral("itemNumber"))->setText(QString::number(item));
  return *w;
}
} // namespace

void addShots(QList<vorp::ui::Shot> &shots) {
  shots.append({QStringLiteral("administration-start"),
                [](vorp::ui::Host &main) -> QWidget * { return new StartScreen(main.widget(), main.dir()); }});
  // The same window, pictured twice, at items 7 and 56.
  shots.append({QStringLiteral("administration-item"), [](vorp::ui::Host &main) { return administrationAt(main, 7); }});
  shots.append(
      {QStringLiteral("administration-item56"), [](vorp::ui::Host &main) { return administrationAt(main, 56); }});
  shots.append({QStringLiteral("administration-competence"), [](vorp::ui::Host &main) -> QWidget * {
                  const auto s = subjects::selectByCode(main.dir(), QStringLiteral("1"));
                  if (!s || !s->selected())
                    return nullptr;
                  auto w = CompetenceWindow::create(main.widget(), main.dir(), s->subject);
                  if (!w)
                    return nullptr;
                  (*w)->show();
                  return *w;
                }});
  shots.append({QStringLiteral("administration-answer-sheet"), [](vorp::ui::Host &main) -> QWidget * {
                  // Typing "1" into the "code" child and clicking "selectSubject" loads the
                  // subject the way a user would. Both children must exist under those names.
                  auto w = AnswerSheetWindow::create(main.widget(), main.dir());
                  if (!w)
                    return nullptr;
                  (*w)->show();
                  (*w)->findChild<QLineEdit *>(QStringLiteral("code"))->setText(QStringLiteral("1"));
                  (*w)->findChild<QPushButton *>(QStringLiteral("selectSubject"))->click();
                  return *w;
                }});
}
} // namespace vorp::administration::ui
