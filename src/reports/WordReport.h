#pragma once
// The Word report of a profile: the window picture, the subject line and the stored interpretation
// in a right-to-left .docx, written directly and stored with its content.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "reports/Docx.h"
#include "reports/ProfileHandOver.h"

#include <QDateTime>
#include <QStringList>

namespace vorp::reports {

struct WordFiles {
  QString document; // VORPIR.docx / VORP2IR.docx
  QString picture;  // ".bmp" / VORP2IRpic.bmp
};
// The fixed file names in the program directory.
WordFiles wordFiles(const ProgramDir &dir, ProfileKind kind);

// The text after the picture, one entry per paragraph: the subject line, CR LF twice, then the
// stored interpretation, each line break becoming a paragraph break.
QStringList wordTextLines(const ProfileOutput &profile);

// The document: (demonstration notice,) an empty paragraph, the picture, an empty paragraph, then
// the text lines.
docx::Document wordDocument(const ProfileOutput &profile, const QDateTime &created);

// Writes the document to `documentPath` and, unless `picturePath` is empty, the window picture as a
// bitmap to `picturePath`. Each file is replaced only when it is complete. A failure names the file
// and the reason ("<file>\n<reason>").
Status writeWordReport(const ProfileOutput &profile, const QString &documentPath, const QString &picturePath,
                       const QDateTime &created);

} // namespace vorp::reports
