#pragma once
// The hand-over to the reports built from the program directory rather than from an open profile
// window: what vorp-cli reports and the window pictures use. Same profile, same painter, the stored
// interpretation.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "profiles/Profile.h"
#include "profiles/ProfileOutput.h"
#include "store/Database.h"

namespace vorp::profiles {

// The hand-over of a profile without its window picture: title, subject line, the given stored
// interpretation, the scale rows, and a painter that draws the chart and table on white at any
// resolution.
ProfileOutput profileOutput(const profiles::Profile &profile, const scoring::ScoringResult &subject,
                            const QString &interpretation);

// The answers given in the subject's competence record, by part; none when nothing is filled.
Result<QList<CompetencePart>> competenceParts(store::Connection &c, const QString &code);
// The same from an Activity row as it stands (an earlier administration's); an empty row has none.
QList<CompetencePart> competencePartsOf(const store::Row &activity);

// The subject `code` profiled as the profile window shows it, with the interpretation stored in the
// subject's record (Taf or Taf2) and the window picture rendered off-screen on white.
Result<ProfileOutput> profileOutputFor(const ProgramDir &dir, const QString &code, ProfileKind kind);

} // namespace vorp::profiles
