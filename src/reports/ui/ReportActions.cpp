#include "reports/ui/ReportActions.h"

namespace vorp::reports::ui {
void exportWord(QWidget *, const vorp::ui::AppContext &, const ProfileOutput &) {}
void showDataReport(QWidget *, const vorp::ui::AppContext &, const ProfileOutput &) {}
void showTemplateReport(QWidget *, const vorp::ui::AppContext &, const ProfileOutput &) {}
} // namespace vorp::reports::ui
