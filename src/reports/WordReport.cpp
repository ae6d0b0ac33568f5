/*
 * Builds a profile's Word report and writes it to disk. wordFiles picks the fixed pair of file
 * names for the profile kind. wordDocument turns the profile into a docx::Document: notices, the
 * rendered picture, the text lines from wordTextLines and any competence answers. writeWordReport
 * encodes that document with docx::build, writes it, and then, if a picture path is given, also
 * writes the window picture as a bitmap.
 */
#include "reports/WordReport.h"
#include "reports/Page.h"
#include "reports/Texts.h"
#include "scoring/Texts.h"

#include <QBuffer>
#include <QRegularExpression>

namespace vorp::reports {

namespace {
// The picture in the document is rendered at twice the window's size, so it prints sharply.
constexpr double DocumentPictureScale = 2.0;
} // namespace

WordFiles wordFiles(const ProgramDir &dir, ProfileKind kind) {
  // Only the Dsm kind gets the VORP2 pair; every other kind falls through to the syndrome pair.
  if (kind == ProfileKind::Dsm)
    return {dir.file(QStringLiteral("VORP2IR.docx")), dir.file(QStringLiteral("VORP2IRpic.bmp"))};
  // The syndrome picture file really is named ".bmp", with nothing before the dot.
  return {dir.file(QStringLiteral("VORPIR.docx")), dir.file(QStringLiteral(".bmp"))};
}

QStringList wordTextLines(const ProfileOutput &profile) {
  // The pattern is static, so it is compiled once. "\r\n" is tried first, so a CR LF pair splits
  // once rather than leaving an empty entry between CR and LF.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  // Example: subject "A" and interpretation "x\ny" give "A\r\n\r\nx\ny", which splits into A, "",
  // x and y. The empty entry becomes a blank paragraph between the subject line and the
  // interpretation.
  const QString text = profile.subjectLine + QStringLiteral("\r\n\r\n") + profile.interpretation;
  return text.split(breaks);
}

docx::Document wordDocument(const ProfileOutput &profile, const QDateTime &created) {
  docx::Document doc;
  doc.title = profile.title;
  doc.creator = QStringLiteral("VORP");
  doc.created = created;
  doc.fontFamily = page::fontFamily();
  // What the reader must know before reading the profile, above it in bold red.
  auto notice = [&](const char *text) {
    docx::Paragraph p;
    p.text = QString::fromUtf8(text);
    p.bold = true;
    p.color = QColor(0xb0, 0x00, 0x20);
    doc.paragraphs.append(p);
  };
  if (profile.demonstrationNorms)
    notice(texts::DemoNormsNotice);
  if (profile.subject.tooManyUnanswered())
    notice(scoring::texts::TooManyUnanswered);
  doc.paragraphs.append(docx::Paragraph{});
  // When rendering gives a null image, the picture and its paragraph are left out, but the blank
  // paragraphs on either side still stay.
  const QImage picture = page::renderProfile(profile, DocumentPictureScale);
  if (!picture.isNull()) {
    doc.pictures.append(picture);
    docx::Paragraph p;
    // Index 0 is the first entry of doc.pictures, and this function appends at most one picture.
    p.pictureIndex = 0;
    doc.paragraphs.append(p);
  }
  doc.paragraphs.append(docx::Paragraph{});
  for (const QString &line : wordTextLines(profile)) {
    docx::Paragraph p;
    p.text = line;
    doc.paragraphs.append(p);
  }
  // The competence answers after the interpretation, only when the record holds any.
  if (!profile.competence.isEmpty()) {
    doc.paragraphs.append(docx::Paragraph{});
    docx::Paragraph heading;
    heading.text = QString::fromUtf8(texts::CompetenceHeading);
    heading.bold = true;
    // Word sizes are in half-points, so 26 makes the heading 13 point.
    heading.halfPoints = 26;
    doc.paragraphs.append(heading);
    for (const CompetencePart &part : profile.competence) {
      docx::Paragraph title;
      title.text = part.title;
      title.bold = true;
      doc.paragraphs.append(title);
      for (const QString &line : part.lines) {
        docx::Paragraph p;
        p.text = line;
        doc.paragraphs.append(p);
      }
    }
  }
  return doc;
}

Status writeWordReport(const ProfileOutput &profile, const QString &documentPath, const QString &picturePath,
                       const QDateTime &created) {
  // If building fails, the failure names the document path and nothing is written.
  auto bytes = docx::build(wordDocument(profile, created));
  if (!bytes)
    return page::fileFailure(documentPath, bytes.error());
  if (auto s = page::writeFile(documentPath, *bytes); !s)
    return s;
  // The .docx is already on disk here, so an empty picturePath means the call succeeds with the
  // document alone.
  if (picturePath.isEmpty())
    return Status::success();
  // A stored window picture is preferred. Otherwise the profile is rendered at scale 1.0, the
  // window's own size, unlike the doubled picture inside the document.
  const QImage picture = profile.picture.isNull() ? page::renderProfile(profile, 1.0) : profile.picture;
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  // The bitmap is encoded in memory first, so the file is written only from complete bytes. A null
  // picture or a failed encoding returns a failure naming picturePath, and the .docx written above
  // stays.
  if (picture.isNull() || !picture.save(&buffer, "BMP"))
    return page::fileFailure(picturePath, QStringLiteral("there is no window picture to save"));
  return page::writeFile(picturePath, bmp);
}

} // namespace vorp::reports
