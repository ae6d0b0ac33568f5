#include "shell/ui/Prompts.h"
#include <QInputDialog>
#include "shell/ui/Shots.h"
#include "subjects/Texts.h"
#include "store/Schema.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectForm.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectLookupWindow.h"

#include <QLineEdit>

namespace vorp::subjects::ui {
// This subsystem's windows for vorp-shots.
void addShots(QList<vorp::ui::Shot> &shots) {
  // The code prompt every subject command opens with.
  shots.append({QStringLiteral("subjects-code-prompt"), [](vorp::ui::MainWindow &main) -> QWidget * {
                  return vorp::ui::createTextPrompt(&main, QString::fromUtf8(texts::CodePromptTitle),
                                                    QString::fromUtf8(texts::CodePromptLabel), QStringLiteral("1"));
                }});
  shots.append({QStringLiteral("subjects-registration"), [](vorp::ui::MainWindow &main) -> QWidget * {
                  auto *panel = RegistrationPanel::of(main);
                  if (!panel)
                    return nullptr;
                  panel->start();
                  panel->form()->lineEdit(QLatin1String(schema::field::FName))->setText(QStringLiteral("نيما"));
                  return &main;
                }});
  shots.append({QStringLiteral("subjects-edit"), [](vorp::ui::MainWindow &main) -> QWidget * {
                  return new SubjectEditWindow(main.dir(), &main);
                }});
  shots.append({QStringLiteral("subjects-lookup"), [](vorp::ui::MainWindow &main) -> QWidget * {
                  return new SubjectLookupWindow(main.dir(), &main);
                }});
}
} // namespace vorp::subjects::ui
