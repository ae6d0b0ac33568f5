#pragma once
// Opening the two profile windows from the scoring window. Each window keeps its own copy of the
// scored subject, so a later selection in the scoring window can never mix two subjects.

#include "base/ui/AppContext.h"
#include "scoring/Scales.h"

class QWidget;

namespace vorp::profiles::ui {

// The syndrome-scale profile (chart 1). Modeless; returns the window, or nullptr when it could not open.
QWidget *openSyndromeProfile(const vorp::ui::AppContext &ctx, const scoring::ScoringResult &subject, QWidget *parent);
// The DSM-oriented profile (chart 2).
QWidget *openDsmProfile(const vorp::ui::AppContext &ctx, const scoring::ScoringResult &subject, QWidget *parent);

} // namespace vorp::profiles::ui
