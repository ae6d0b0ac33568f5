#pragma once
// The three outputs a profile window runs after it has captured its picture.

#include "reports/ProfileOutput.h"
#include "shell/ui/AppContext.h"

class QWidget;

namespace vorp::reports::ui {

// "خروجي Word ": writes the .docx (and its picture file) in the program directory and opens it.
void exportWord(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile);
// First "پرينت": the printed profile (data report) in a print preview.
void showDataReport(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile);
// Second "پرينت": the template report.
void showTemplateReport(QWidget *owner, const vorp::ui::AppContext &ctx, const ProfileOutput &profile);

} // namespace vorp::reports::ui
