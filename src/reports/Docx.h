#pragma once
// A small writer of right-to-left word-processor documents (.docx, Office Open XML), so the Word
// report needs no word processor: the package is built in memory with libzip and its parts are
// written with QXmlStreamWriter.
//
// Every paragraph is right to left (paragraph bidi, right-to-left runs, complex-script font and
// Persian language), the page is A4 portrait, and pictures are placed inline, scaled to the width
// between the margins.

#include "base/Result.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

namespace vorp::reports::docx {

// Page geometry in twips (A4 portrait, 2 cm margins).
inline constexpr int PageWidth = 11906;
inline constexpr int PageHeight = 16838;
inline constexpr int PageMargin = 1134;
inline constexpr int TextWidth = PageWidth - 2 * PageMargin;
inline constexpr qint64 EmuPerTwip = 635;

struct Paragraph {
  QString text;          // empty for an empty paragraph; ignored when picture is set
  int pictureIndex = -1; // index into Document::pictures: the paragraph holds that picture inline
  bool bold = false;
  QColor color;        // invalid: automatic
  int halfPoints = 22; // font size in half points
};

struct Document {
  QString title;
  QString creator;
  QDateTime created;
  QString fontFamily = QStringLiteral("Vazirmatn");
  QString language = QStringLiteral("fa-IR");
  QList<QImage> pictures; // stored as PNG in the package
  QList<Paragraph> paragraphs;
};

// The whole package as bytes, ready to be written to a file.
Result<QByteArray> build(const Document &doc);

// Names of the package parts, for readers and tests.
namespace part {
inline constexpr auto ContentTypes = "[Content_Types].xml";
inline constexpr auto PackageRels = "_rels/.rels";
inline constexpr auto Core = "docProps/core.xml";
inline constexpr auto App = "docProps/app.xml";
inline constexpr auto Body = "word/document.xml";
inline constexpr auto BodyRels = "word/_rels/document.xml.rels";
inline constexpr auto Styles = "word/styles.xml";
inline constexpr auto Settings = "word/settings.xml";
inline constexpr auto FontTable = "word/fontTable.xml";
} // namespace part

// Reads one part back out of a package (for tests and checks); fails when it is not there.
Result<QByteArray> readPart(const QByteArray &package, const QString &name);
// The names of every part of a package, in stored order.
Result<QStringList> partNames(const QByteArray &package);

} // namespace vorp::reports::docx
