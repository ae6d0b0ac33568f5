#include "profiles/ui/ProfileWindows.h"

namespace vorp::profiles::ui {
QWidget *openSyndromeProfile(const vorp::ui::AppContext &, const scoring::ScoringResult &, QWidget *) { return nullptr; }
QWidget *openDsmProfile(const vorp::ui::AppContext &, const scoring::ScoringResult &, QWidget *) { return nullptr; }
} // namespace vorp::profiles::ui
