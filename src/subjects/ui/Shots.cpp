/*
 * Adds named screen builders for the shots program. Each builder takes the main window host and
 * returns the widget to capture, or null when there is nothing to show. The edit and lookup
 * windows are only constructed here and not run, and the search shot prefills part of a last name
 * in the lookup window.
 */
#include "subjects/ui/Shots.h"
#include "base/ui/Host.h"
#include "base/ui/Prompts.h"
#include "store/Schema.h"
#include "subjects/Texts.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectForm.h"
#include "subjects/ui/SubjectLookupWindow.h"

#include <QComboBox>
#include <QInputDialog>

#include <QLineEdit>

namespace vorp::subjects::ui {

void addShots(QList<vorp::ui::Shot> &shots) {
  // The code prompt every subject command opens with.
  shots.append({QStringLiteral("subjects-code-prompt"), [](vorp::ui::Host &main) -> QWidget * {
                  return vorp::ui::createTextPrompt(main.widget(), QString::fromUtf8(texts::CodePromptTitle),
                                                    QString::fromUtf8(texts::CodePromptLabel), QStringLiteral("1"));
                }});
  shots.append(
      {QStringLiteral("subjects-registration"), [](vorp::ui::Host &main) -> QWidget * {
         auto *panel = RegistrationPanel::of(main);
         // With no registration panel in this main window there is nothing to capture.
         if (!panel)
           return nullptr;
         panel->start();
         panel->form()->lineEdit(QLatin1String(store::schema::field::FirstName))->setText(QStringLiteral("نیما"));
         // The panel is drawn inside the main window, so the main window is the widget captured.
         return main.widget();
       }});
  shots.append({QStringLiteral("subjects-edit"),
                [](vorp::ui::Host &main) -> QWidget * { return new SubjectEditWindow(main.dir(), main.widget()); }});
  shots.append({QStringLiteral("subjects-lookup"),
                [](vorp::ui::Host &main) -> QWidget * { return new SubjectLookupWindow(main.dir(), main.widget()); }});
  // A last name typed in Persian letters finds the one stored in Arabic ones ("كريمي").
  shots.append({QStringLiteral("subjects-lookup-search"), [](vorp::ui::Host &main) -> QWidget * {
                  auto *w = new SubjectLookupWindow(main.dir(), main.widget());
                  // Only the edit text is set, so the capture shows whatever the lookup window
                  // does with typed text.
                  w->lastNameBox()->setEditText(QStringLiteral("کری"));
                  return w;
                }});
}
} // namespace vorp::subjects::ui
