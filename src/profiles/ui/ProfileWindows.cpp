/*
 * Two entry points that open the syndrome or DSM profile window by passing the matching
 * ProfileKind to openProfile, with the context, subject and parent unchanged.
 */
#include "profiles/ui/ProfileWindows.h"
#include "profiles/ui/ProfileWindow.h"

namespace vorp::profiles::ui {

QWidget *openSyndromeProfile(const vorp::ui::AppContext &ctx, const scoring::ScoringResult &subject, QWidget *parent) {
  return openProfile(ProfileKind::Syndrome, ctx, subject, parent);
}

QWidget *openDsmProfile(const vorp::ui::AppContext &ctx, const scoring::ScoringResult &subject, QWidget *parent) {
  return openProfile(ProfileKind::Dsm, ctx, subject, parent);
}

} // namespace vorp::profiles::ui
