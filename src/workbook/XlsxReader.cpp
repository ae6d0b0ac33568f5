/*
 * Reads one worksheet of an .xlsx package held in memory: the file is loaded whole under a size
 * limit, opened as a zip over that buffer, and followed through its relationships from the package
 * root to the workbook part, from the workbook's sheet list to the sheet part, and to the optional
 * shared strings. Every part comes through readPart, which limits its uncompressed size, and is
 * parsed with QXmlStreamReader. parseSheet turns each cell into the text a spreadsheet would show
 * via cellText, keeping only the cells the filter accepts. The first failure at any step becomes
 * the result, so no partial grid is handed back.
 */
#include "workbook/XlsxReader.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <zip.h>

namespace vorp::workbook::xlsx {

using workbook::CellFilter;
using workbook::SheetCells;

namespace {

// Lets ZipPtr release the archive with zip_discard, which closes it without writing anything back.
struct ZipDiscard {
  void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

QString zipErrorText(zip_error_t *e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

// The archive over `data`, which must outlive it (libzip reads the buffer in place).
Result<ZipPtr> openZip(const QByteArray &data) {
  zip_error_t err;
  zip_error_init(&err);
  // The last argument 0 tells libzip not to free the buffer, which stays owned by `data`.
  zip_source_t *src = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &err);
  if (!src) {
    const QString why = zipErrorText(&err);
    zip_error_fini(&err);
    return Result<ZipPtr>::failure(QStringLiteral("not a zip archive: %1").arg(why));
  }
  zip_t *z = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!z) {
    // zip_open_from_source does not take the source when it fails, so it is freed here; after a
    // successful open the archive owns it.
    zip_source_free(src);
    const QString why = zipErrorText(&err);
    zip_error_fini(&err);
    return Result<ZipPtr>::failure(QStringLiteral("not a zip archive: %1").arg(why));
  }
  zip_error_fini(&err);
  return ZipPtr(z);
}

// A part of the archive; nothing when the archive has no such part.
Result<std::optional<QByteArray>> readPart(zip_t *z, const QString &name) {
  using R = Result<std::optional<QByteArray>>;
  const QByteArray n = name.toUtf8();
  // Part names are matched without regard to case, so a target naming "xl/Workbook.xml" finds
  // "xl/workbook.xml".
  const zip_int64_t index = zip_name_locate(z, n.constData(), ZIP_FL_NOCASE);
  if (index < 0)
    return std::optional<QByteArray>();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0)
    return R::failure(QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_strerror(z))));
  // Checks the size the archive declares before inflating anything; the loop below checks again
  // while reading, because the stat may lack a size or the data may inflate to more than it
  // declares.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxPartBytes))
    return R::failure(QStringLiteral("%1 is too large").arg(name));
  zip_file_t *f = zip_fopen_index(z, zip_uint64_t(index), 0);
  if (!f)
    return R::failure(QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_strerror(z))));
  QByteArray out;
  char buf[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(f, buf, sizeof buf);
    if (got < 0) {
      const QString why = QString::fromLocal8Bit(zip_file_strerror(f));
      zip_fclose(f);
      return R::failure(QStringLiteral("%1: %2").arg(name, why));
    }
    if (got == 0)
      break;
    // Fails as soon as the bytes read would pass MaxPartBytes, so an oversized part is never held
    // whole in memory.
    if (out.size() + got > MaxPartBytes) {
      zip_fclose(f);
      return R::failure(QStringLiteral("%1 is too large").arg(name));
    }
    out.append(buf, qsizetype(got));
  }
  zip_fclose(f);
  return std::optional<QByteArray>(std::move(out));
}

// Turns an absent part into a failure that names it, for parts the package cannot do without.
Result<QByteArray> requirePart(zip_t *z, const QString &name) {
  auto part = readPart(z, name);
  if (!part)
    return part.failure();
  if (!part->has_value())
    return Result<QByteArray>::failure(QStringLiteral("the workbook has no part %1").arg(name));
  return **part;
}

Failure xmlFailure(const QString &part, const QXmlStreamReader &r) {
  return Status::failure(QStringLiteral("%1, line %2: %3").arg(part).arg(r.lineNumber()).arg(r.errorString()));
}

// The folder of a part ("xl/workbook.xml" -> "xl").
QString folderOf(const QString &part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

// A relationship target made into a part name: absolute targets start at the archive root,
// others are relative to the folder of the part that refers to them.
QString resolveTarget(const QString &baseFolder, QString target) {
  // Backslashes become slashes, "." segments are dropped and ".." removes the segment before it,
  // e.g. base "xl" with "../media/x.xml" gives "media/x.xml"; a ".." already at the root is
  // dropped rather than leaving the archive.
  target.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                         : baseFolder.isEmpty()              ? target
                                                             : baseFolder + QLatin1Char('/') + target;
  QStringList parts;
  for (const QString &p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (p == QLatin1String("."))
      continue;
    if (p == QLatin1String("..")) {
      if (!parts.isEmpty())
        parts.removeLast();
      continue;
    }
    parts << p;
  }
  return parts.join(QLatin1Char('/'));
}

// The relationships part that belongs to a part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", and a part at the root such as "a.xml" gives "_rels/a.xml.rels".
QString relsOf(const QString &part) {
  const QString folder = folderOf(part);
  const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
  return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
         QStringLiteral(".rels");
}

struct Relationship {
  QString id, type, target;
};

Result<QList<Relationship>> parseRelationships(const QString &name, const QByteArray &xml) {
  QList<Relationship> out;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    // Collects every element whose local name is Relationship, whatever its namespace; missing
    // attributes come out as empty strings.
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship")) {
      const auto a = r.attributes();
      out.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                  a.value(QLatin1String("Target")).toString()});
    }
  }
  if (r.hasError())
    return xmlFailure(name, r);
  return out;
}

// Relationship types end in the same words in the transitional and the strict namespaces.
const Relationship *findByType(const QList<Relationship> &rels, QLatin1String suffix) {
  // Returns the first match as a pointer into `rels`, valid only while that list lives.
  for (const Relationship &rel : rels)
    if (rel.type.endsWith(suffix))
      return &rel;
  return nullptr;
}

// The text of a rich or plain string (<si> or <is>): the <t> runs, without the phonetic guides.
// The reader stands on the start of the element and ends on its end.
QString readRichText(QXmlStreamReader &r) {
  QString text;
  const QString outer = r.name().toString();
  while (!r.atEnd()) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (r.name() == QLatin1String("t"))
        text += r.readElementText();
      else if (r.name() == QLatin1String("rPh") || r.name() == QLatin1String("phoneticPr"))
        r.skipCurrentElement();
    } else if (token == QXmlStreamReader::EndElement && r.name() == outer) {
      break;
    }
  }
  return text;
}

Result<QStringList> parseSharedStrings(const QString &name, const QByteArray &xml) {
  QStringList out;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    // Shared strings keep document order, so a cell's index n refers to the nth <si>; an empty
    // <si> still takes its place.
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("si"))
      out << readRichText(r);
  }
  if (r.hasError())
    return xmlFailure(name, r);
  return out;
}

// "C12" -> row 12, column 3. False for anything else.
bool parseCellRef(QStringView ref, int &row, int &column) {
  qsizetype i = 0;
  int c = 0;
  // An optional $ before the letters and before the digits is skipped, so "$AB$12" reads letters
  // A, B as column 1*26 + 2 = 28, and row 12.
  if (i < ref.size() && ref[i] == u'$')
    ++i;
  const qsizetype lettersFrom = i;
  // At most four letters are taken; a fifth letter then falls into the digits and fails the number
  // parse.
  for (; i < ref.size() && i - lettersFrom < 4; ++i) {
    const char16_t ch = QChar(ref[i]).toUpper().unicode();
    if (ch < u'A' || ch > u'Z')
      break;
    c = c * 26 + (ch - u'A' + 1);
  }
  if (i == lettersFrom || c > workbook::MaxColumn)
    return false;
  if (i < ref.size() && ref[i] == u'$')
    ++i;
  const QStringView digits = ref.mid(i);
  // Seven digits at most keep toInt within int range before the MaxRow check.
  if (digits.isEmpty() || digits.size() > 7)
    return false;
  bool ok = false;
  const int rw = digits.toInt(&ok);
  if (!ok || rw < 1 || rw > workbook::MaxRow)
    return false;
  row = rw;
  column = c;
  return true;
}

// The text a spreadsheet shows for a cell of type `type` whose stored value is `value`.
Result<QString> cellText(const QString &type, const QString &value, const QString &inlineText,
                         const QStringList &shared) {
  if (type == QLatin1String("s")) {
    bool ok = false;
    // A shared-string cell stores an index into the shared list; an index outside it, including
    // any index when the workbook has no shared strings, fails the whole read.
    const int index = value.trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= shared.size())
      return Result<QString>::failure(QStringLiteral("shared string \"%1\" does not exist").arg(value));
    return shared.at(index);
  }
  if (type == QLatin1String("inlineStr"))
    return value.isEmpty() ? inlineText : value;
  // Booleans become TRUE or FALSE: "1" and any case of "true" give TRUE, any other non-empty value
  // FALSE, and an empty value the empty text.
  if (type == QLatin1String("b")) {
    const QString v = value.trimmed();
    if (v.isEmpty())
      return QString();
    return QString::fromLatin1(
        v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? "TRUE" : "FALSE");
  }
  if (type.isEmpty() || type == QLatin1String("n")) {
    if (value.isEmpty())
      return inlineText;
    bool ok = false;
    // Numbers are parsed in the C locale, as the XML stores them, and rewritten through
    // numberText; a value that does not parse is kept as stored.
    const double d = QLocale::c().toDouble(value.trimmed(), &ok);
    return ok ? workbook::numberText(d) : value;
  }
  // "str" (a formula's text result), "e" (an error such as #N/A), "d" (an ISO date): as stored.
  return value.isEmpty() ? inlineText : value;
}

Result<SheetCells> parseSheet(const QString &name, const QByteArray &xml, const QStringList &shared,
                              const CellFilter &wanted) {
  SheetCells cells;
  QXmlStreamReader r(xml);
  // Row and column carry over between elements, so rows and cells without a reference are placed
  // after the previous ones.
  int row = 0;
  int column = 0;
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement)
      continue;
    if (r.name() == QLatin1String("row")) {
      const auto ref = r.attributes().value(QLatin1String("r"));
      if (ref.isEmpty()) {
        ++row; // writers may leave out the row number: rows then follow one another
      } else {
        bool ok = false;
        row = ref.toInt(&ok);
        if (!ok || row < 1 || row > workbook::MaxRow)
          return Result<SheetCells>::failure(QStringLiteral("%1: row number \"%2\" is not valid").arg(name, ref));
      }
      // Each new row restarts the column count for cells that carry no reference.
      column = 0;
      continue;
    }
    if (r.name() != QLatin1String("c"))
      continue;
    const auto attrs = r.attributes();
    const QString type = attrs.value(QLatin1String("t")).toString();
    const auto ref = attrs.value(QLatin1String("r"));
    if (ref.isEmpty()) {
      ++column;
      // A cell without reference that comes before any row element is taken as row 1; with a
      // reference, parseCellRef sets both row and column, which may differ from the enclosing row.
      if (row == 0)
        row = 1;
      if (column > workbook::MaxColumn)
        return Result<SheetCells>::failure(QStringLiteral("%1: too many cells in row %2").arg(name).arg(row));
    } else if (!parseCellRef(ref, row, column)) {
      return Result<SheetCells>::failure(QStringLiteral("%1: cell reference \"%2\" is not valid").arg(name, ref));
    }
    QString value;
    QString inlineText;
    // Reads the cell's children up to its end tag, so the reader stands past the cell whether or
    // not the cell is kept.
    while (!r.atEnd()) {
      const auto token = r.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (r.name() == QLatin1String("v"))
          value = r.readElementText();
        else if (r.name() == QLatin1String("is"))
          inlineText = readRichText(r);
        else
          r.skipCurrentElement(); // <f> (the formula itself), <extLst>
      } else if (token == QXmlStreamReader::EndElement && r.name() == QLatin1String("c")) {
        break;
      }
    }
    // A malformed document stops the loop here and is reported, with its line, after the loop.
    if (r.hasError())
      break;
    // The filter is applied before the value is interpreted, so an unwanted cell with a bad
    // shared-string index does not fail the read.
    if (wanted && !wanted(row, column))
      continue;
    auto text = cellText(type, value, inlineText, shared);
    if (!text)
      return Result<SheetCells>::failure(
          QStringLiteral("%1, cell %2: %3").arg(name, workbook::cellName(row, column), text.error()));
    cells.set(row, column, *text);
  }
  if (r.hasError())
    return xmlFailure(name, r);
  return cells;
}

} // namespace

// Compares only the first bytes with two fixed zip signatures.
bool looksLikeZip(const QByteArray &head) { return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"); }

Result<SheetCells> readSheet(const QByteArray &data, const QString &sheetName, const CellFilter &wanted) {
  using R = Result<SheetCells>;
  auto zip = openZip(data);
  if (!zip)
    return zip.failure();
  // The archive reads `data` in place, and `data` outlives `zip` within this call.
  zip_t *z = zip->get();

  // The package relationships name the workbook part; writers almost always put it at xl/workbook.xml.
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  auto rootRels = readPart(z, QStringLiteral("_rels/.rels"));
  if (!rootRels)
    return rootRels.failure();
  if (rootRels->has_value()) {
    auto rels = parseRelationships(QStringLiteral("_rels/.rels"), **rootRels);
    if (!rels)
      return rels.failure();
    // The officeDocument target is resolved from the package root, so a relative target is taken
    // as given.
    if (const Relationship *doc = findByType(*rels, QLatin1String("/officeDocument")))
      workbookPart = resolveTarget(QString(), doc->target);
  }

  auto workbookXml = requirePart(z, workbookPart);
  if (!workbookXml)
    return R::failure(QStringLiteral("not an xlsx workbook: %1").arg(workbookXml.error()));
  QString sheetRelId;
  {
    QXmlStreamReader r(*workbookXml);
    // Only the first sheet whose name matches is used; the loop ends once its relationship id is
    // found.
    while (!r.atEnd() && sheetRelId.isEmpty()) {
      if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("sheet"))
        continue;
      const auto attrs = r.attributes();
      if (attrs.value(QLatin1String("name")).compare(sheetName, Qt::CaseInsensitive) != 0)
        continue;
      // r:id, in whichever relationships namespace the writer used.
      for (const auto &a : attrs)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
          sheetRelId = a.value().toString();
      if (sheetRelId.isEmpty())
        return R::failure(QStringLiteral("%1: worksheet \"%2\" has no relationship id").arg(workbookPart, sheetName));
    }
    if (r.hasError())
      return xmlFailure(workbookPart, r);
  }
  if (sheetRelId.isEmpty())
    return R::failure(QStringLiteral("the workbook has no worksheet named \"%1\"").arg(sheetName));

  // Sheet and shared-strings targets are relative to the workbook part's folder, e.g.
  // "worksheets/sheet1.xml" from "xl/workbook.xml" gives "xl/worksheets/sheet1.xml".
  const QString relsName = relsOf(workbookPart);
  auto relsXml = requirePart(z, relsName);
  if (!relsXml)
    return relsXml.failure();
  auto rels = parseRelationships(relsName, *relsXml);
  if (!rels)
    return rels.failure();
  QString sheetPart;
  // When several relationships carry the same id, the last one wins.
  for (const Relationship &rel : *rels)
    if (rel.id == sheetRelId)
      sheetPart = resolveTarget(folderOf(workbookPart), rel.target);
  if (sheetPart.isEmpty())
    return R::failure(
        QStringLiteral("%1: relationship %2 of worksheet \"%3\" is missing").arg(relsName, sheetRelId, sheetName));

  QStringList shared;
  // Shared strings are optional: without that relationship the list stays empty, but once named,
  // the part must exist and parse.
  if (const Relationship *ss = findByType(*rels, QLatin1String("/sharedStrings"))) {
    const QString ssPart = resolveTarget(folderOf(workbookPart), ss->target);
    auto ssXml = requirePart(z, ssPart);
    if (!ssXml)
      return ssXml.failure();
    auto parsed = parseSharedStrings(ssPart, *ssXml);
    if (!parsed)
      return parsed.failure();
    shared = std::move(parsed.value());
  }

  auto sheetXml = requirePart(z, sheetPart);
  if (!sheetXml)
    return sheetXml.failure();
  return parseSheet(sheetPart, *sheetXml, shared, wanted);
}

Result<SheetCells> readSheet(const QString &path, const QString &sheetName, const CellFilter &wanted) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return Result<SheetCells>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  // The size is checked before reading and again on the bytes read: reading one byte past the
  // limit shows a file that grew or reported a smaller size.
  if (f.size() > MaxFileBytes)
    return Result<SheetCells>::failure(QStringLiteral("%1 is too large for a workbook").arg(path));
  const QByteArray data = f.read(MaxFileBytes + 1);
  if (f.error() != QFile::NoError)
    return Result<SheetCells>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  if (data.size() > MaxFileBytes)
    return Result<SheetCells>::failure(QStringLiteral("%1 is too large for a workbook").arg(path));
  return readSheet(data, sheetName, wanted);
}

} // namespace vorp::workbook::xlsx
