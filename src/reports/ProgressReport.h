#pragma once
// The progress report of a child: the progress profile (both charts), the change table between two
// administrations and the clinician's interpretation of the change, as a right-to-left Word
// document and as PDF pages, written only when complete.

#include "base/Result.h"
#include "profiles/Comparison.h"
#include "profiles/ProfileChart.h"
#include "reports/Docx.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vorp::reports {

struct ProgressReport {
  QString subjectLine;
  QList<profiles::ProgressLine> syndrome, dsm; // the administrations on the charts, oldest first
  bool demonstrationNorms = false;
  QString between; // which two administrations the change table compares
  profiles::ChangeTable change;
  QString interpretation; // the clinician's, as typed
};

docx::Document progressDocument(const ProgressReport &report, const QDateTime &created);
// Two A4 pages: the charts, then the change table and the interpretation.
Result<QByteArray> progressPdf(const ProgressReport &report);

// Writes the document (.docx) or the PDF to `path`; a failure names the file and the reason.
Status writeProgressWord(const ProgressReport &report, const QString &path, const QDateTime &created);
Status writeProgressPdf(const ProgressReport &report, const QString &path);

} // namespace vorp::reports
