#pragma once
// What a profile window hands to the reports: its picture, its title, the subject line and the
// stored interpretation, with the scored subject for the printed profile.

#include "scoring/Scales.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorp::profiles {

enum class ProfileKind { Syndrome, Dsm };

struct ScaleRow {
  QString code;       // AD ... or AFP ...
  QString raw;        // raw score text
  QString tScore;     // T-score text with its marker ("67-B")
  QString percentile; // as stored in the norm table
};

// A part of the competence record (sports, hobbies, ...) with a line for each answer given.
struct CompetencePart {
  QString title;
  QStringList lines;
};

struct ProfileOutput {
  ProfileKind kind = ProfileKind::Syndrome;
  QImage picture;         // the window picture: chart and table on white
  QString title;          // the profile window's title text
  QString subjectLine;    // "کد آزمودنی:  ..." as built by the profile window
  QString interpretation; // the stored interpretation (Taf or Taf2), not the box's text
  scoring::ScoringResult subject;
  QList<ScaleRow> scales;           // in the profile's order
  bool demonstrationNorms = false;  // the norms in use are the built-in demonstration table
  QList<CompetencePart> competence; // the answers of the competence record; empty when none is given
  // Paints the window picture's content (chart and table on white) into `target` on any device,
  // at that device's resolution; printed pages and PDFs use this rather than stretching `picture`.
  std::function<void(QPainter &, const QRectF &target)> paintPicture;
};

} // namespace vorp::profiles
