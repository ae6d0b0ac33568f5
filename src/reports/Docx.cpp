/*
 * Writes a Word document package in memory and reads parts back out of a package. build turns a
 * Document into XML parts through a QXmlStreamWriter wrapper. Every paragraph is right to left in
 * the document's font and language, and pictures are inline at the text width. build then zips the
 * parts with libzip into a memory source and reads the archive's bytes back out. Relationship ids
 * tie the parts together: the body refers to each picture by rIdImageN, and build lists those ids
 * in the body's relationships beside styles, settings and the font table. readPart and partNames
 * open a package read-only from its bytes.
 */
#include "reports/Docx.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <zip.h>

#include <memory>

namespace vorp::reports::docx {

namespace {

constexpr auto NsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto NsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto NsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr auto NsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr auto NsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr auto NsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto RelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QString latin(const char *s) { return QString::fromLatin1(s); }

// XML 1.0 admits neither control characters (other than tab and line breaks) nor lone surrogates;
// the interpretation is free text typed by the user, so anything else is dropped rather than
// producing a document that no word processor opens.
QString xmlSafe(const QString &in) {
  // Example: "a", U+0001, "b" becomes "ab". Tab, LF and CR are kept.
  QString out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    const QChar c = in.at(i);
    // A well-formed pair is copied whole and the index skips its second half. Any surrogate that
    // reaches the test below is therefore lone and is dropped.
    if (c.isHighSurrogate() && i + 1 < in.size() && in.at(i + 1).isLowSurrogate()) {
      out += c;
      out += in.at(++i);
      continue;
    }
    const ushort u = c.unicode();
    // U+FFFE and U+FFFF are excluded as well, since XML does not allow them.
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD))
      continue;
    out += c;
  }
  return out;
}

// Writes one XML part. The constructor writes the declaration, and finish closes the document and
// returns the bytes. Every start needs a matching end, or later elements nest inside the wrong
// parent.
class Xml {
public:
  // m_bytes is declared before m_w, so the buffer already exists when the writer is constructed
  // pointing at it.
  Xml() : m_w(&m_bytes) {
    // With auto-formatting off, the writer adds no indentation or line breaks that could end up
    // inside text runs.
    m_w.setAutoFormatting(false);
    m_w.writeStartDocument(QStringLiteral("1.0"), true);
  }
  QXmlStreamWriter &w() { return m_w; }
  void start(const char *name) { m_w.writeStartElement(latin(name)); }
  void end() { m_w.writeEndElement(); }
  void attr(const char *name, const QString &value) { m_w.writeAttribute(latin(name), value); }
  void attr(const char *name, const char *value) { attr(name, latin(value)); }
  void attr(const char *name, qint64 value) { attr(name, QString::number(value)); }
  void attr(const char *name, int value) { attr(name, QString::number(value)); }
  // <name attr="value"/>
  void empty(const char *name, const char *a = nullptr, const QString &v = QString()) {
    m_w.writeEmptyElement(latin(name));
    if (a)
      attr(a, v);
  }
  // Only text elements go through xmlSafe; attr does not. Callers clean free text themselves, as
  // inlinePicture does for the description.
  void text(const char *name, const QString &t) { m_w.writeTextElement(latin(name), xmlSafe(t)); }
  QByteArray finish() {
    m_w.writeEndDocument();
    return m_bytes;
  }

private:
  QByteArray m_bytes;
  QXmlStreamWriter m_w;
};

// Declares content types: defaults by extension for rels, xml and png, and an override for each
// named part. Any new kind of part needs its own line here.
QByteArray contentTypes() {
  Xml x;
  x.start("Types");
  x.attr("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
  auto def = [&](const char *ext, const char *type) {
    x.empty("Default", "Extension", latin(ext));
    x.attr("ContentType", type);
  };
  def("rels", "application/vnd.openxmlformats-package.relationships+xml");
  def("xml", "application/xml");
  def("png", "image/png");
  auto over = [&](const char *part, const char *type) {
    x.empty("Override", "PartName", QLatin1Char('/') + latin(part));
    x.attr("ContentType", type);
  };
  over(part::Body, "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  over(part::Styles, "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  over(part::Settings, "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
  over(part::FontTable, "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml");
  over(part::Core, "application/vnd.openxmlformats-package.core-properties+xml");
  over(part::App, "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  x.end();
  return x.finish();
}

// One package relationship: the id other parts refer to, the relationship type URI, and the target
// path.
struct Rel {
  QString id, type, target;
};

QByteArray relationships(const QList<Rel> &rels) {
  Xml x;
  x.start("Relationships");
  x.attr("xmlns", NsPackageRels);
  for (const Rel &r : rels) {
    x.empty("Relationship", "Id", r.id);
    x.attr("Type", r.type);
    x.attr("Target", r.target);
  }
  x.end();
  return x.finish();
}

QByteArray coreProperties(const Document &doc) {
  Xml x;
  x.start("cp:coreProperties");
  x.attr("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
  x.attr("xmlns:dc", "http://purl.org/dc/elements/1.1/");
  x.attr("xmlns:dcterms", "http://purl.org/dc/terms/");
  x.attr("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
  x.attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  x.text("dc:title", doc.title);
  x.text("dc:creator", doc.creator);
  x.text("cp:lastModifiedBy", doc.creator);
  // created and modified both get the same UTC instant in ISO form, typed as W3CDTF.
  const QString when = doc.created.toUTC().toString(Qt::ISODate);
  for (const char *name : {"dcterms:created", "dcterms:modified"}) {
    x.start(name);
    x.attr("xsi:type", "dcterms:W3CDTF");
    x.w().writeCharacters(when);
    x.end();
  }
  x.end();
  return x.finish();
}

QByteArray appProperties(const Document &doc) {
  Xml x;
  x.start("Properties");
  x.attr("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  x.attr("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  x.text("Application", doc.creator);
  x.text("DocSecurity", QStringLiteral("0"));
  // The page count is written as 1 whatever the paragraphs are.
  x.text("Pages", QStringLiteral("1"));
  x.end();
  return x.finish();
}

// Run properties shared by every run: the font for all scripts, size, right to left, Persian.
void runProperties(Xml &x, const Document &doc, const Paragraph &p) {
  x.start("w:rPr");
  x.empty("w:rFonts", "w:ascii", doc.fontFamily);
  x.attr("w:hAnsi", doc.fontFamily);
  x.attr("w:cs", doc.fontFamily);
  x.attr("w:eastAsia", doc.fontFamily);
  if (p.bold) {
    x.empty("w:b");
    x.empty("w:bCs");
  }
  if (p.color.isValid())
    x.empty("w:color", "w:val", p.color.name(QColor::HexRgb).mid(1).toUpper());
  // Sizes are in half points, so a halfPoints of 24 gives 12-point text, for both regular and
  // complex-script runs.
  x.empty("w:sz", "w:val", QString::number(p.halfPoints));
  x.empty("w:szCs", "w:val", QString::number(p.halfPoints));
  x.empty("w:rtl");
  x.empty("w:lang", "w:val", doc.language);
  // The same language is set for the run and for its bidirectional text.
  x.attr("w:bidi", doc.language);
  x.end();
}

// Index 0 gives rIdImage1. build uses this same function for the relationship, so the blip
// reference and the relationship id agree.
QString imageRelId(int index) { return QStringLiteral("rIdImage%1").arg(index + 1); }

void inlinePicture(Xml &x, const QImage &image, int index, const QString &description) {
  // Scaled to the width between the margins, height by the picture's own proportions.
  const qint64 cx = qint64(TextWidth) * EmuPerTwip;
  const qint64 cy = image.width() > 0 ? cx * image.height() / image.width() : 0;
  // The drawing ids are the picture index plus one, so the first picture is 1.
  const QString id = QString::number(index + 1);
  x.start("w:drawing");
  x.start("wp:inline");
  for (const char *d : {"distT", "distB", "distL", "distR"})
    x.attr(d, "0");
  x.empty("wp:extent", "cx", QString::number(cx));
  x.attr("cy", cy);
  x.empty("wp:effectExtent", "l", QStringLiteral("0"));
  x.attr("t", "0");
  x.attr("r", "0");
  x.attr("b", "0");
  x.empty("wp:docPr", "id", id);
  x.attr("name", QStringLiteral("Picture %1").arg(id));
  // The description is cleaned here because attr writes values as they come.
  x.attr("descr", xmlSafe(description));
  x.start("wp:cNvGraphicFramePr");
  // Locks the aspect ratio, so resizing in a word processor keeps the picture's proportions.
  x.empty("a:graphicFrameLocks", "noChangeAspect", QStringLiteral("1"));
  x.end();
  x.start("a:graphic");
  x.start("a:graphicData");
  x.attr("uri", NsPic);
  x.start("pic:pic");
  x.start("pic:nvPicPr");
  x.empty("pic:cNvPr", "id", id);
  x.attr("name", QStringLiteral("image%1.png").arg(id));
  x.empty("pic:cNvPicPr");
  x.end();
  x.start("pic:blipFill");
  // Points at the image relationship that build adds for this same index.
  x.empty("a:blip", "r:embed", imageRelId(index));
  x.start("a:stretch");
  x.empty("a:fillRect");
  x.end();
  x.end();
  x.start("pic:spPr");
  x.start("a:xfrm");
  x.empty("a:off", "x", QStringLiteral("0"));
  x.attr("y", "0");
  // The shape transform repeats the extent's size, so the frame and the picture agree.
  x.empty("a:ext", "cx", QString::number(cx));
  x.attr("cy", cy);
  x.end();
  x.start("a:prstGeom");
  x.attr("prst", "rect");
  x.empty("a:avLst");
  x.end();
  x.end(); // spPr
  x.end(); // pic
  x.end(); // graphicData
  x.end(); // graphic
  x.end(); // inline
  x.end(); // drawing
}

void textRuns(Xml &x, const Document &doc, const Paragraph &p) {
  // A tab inside a line is a tab element of its own; the rest is one run each.
  const QStringList pieces = xmlSafe(p.text).split(QLatin1Char('\t'));
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    x.start("w:r");
    runProperties(x, doc, p);
    if (i > 0)
      x.empty("w:tab");
    if (!pieces[i].isEmpty()) {
      x.start("w:t");
      // preserve keeps leading and trailing spaces that would otherwise be dropped from the text.
      x.attr("xml:space", "preserve");
      x.w().writeCharacters(pieces[i]);
      x.end();
    }
    x.end();
  }
}

QByteArray body(const Document &doc) {
  Xml x;
  x.start("w:document");
  x.attr("xmlns:w", NsW);
  x.attr("xmlns:r", NsR);
  x.attr("xmlns:wp", NsWp);
  x.attr("xmlns:a", NsA);
  x.attr("xmlns:pic", NsPic);
  x.start("w:body");
  for (const Paragraph &p : doc.paragraphs) {
    x.start("w:p");
    x.start("w:pPr");
    x.empty("w:bidi");
    if (p.pictureIndex >= 0)
      x.empty("w:jc", "w:val", QStringLiteral("center"));
    runProperties(x, doc, p); // the paragraph mark takes the same direction and font
    x.end();
    // A pictureIndex outside the picture list skips the picture and falls through to the
    // paragraph's text, if it has any.
    if (p.pictureIndex >= 0 && p.pictureIndex < doc.pictures.size()) {
      x.start("w:r");
      runProperties(x, doc, p);
      // The document's title becomes the picture's description.
      inlinePicture(x, doc.pictures.at(p.pictureIndex), p.pictureIndex, doc.title);
      x.end();
    } else if (!p.text.isEmpty()) {
      textRuns(x, doc, p);
    }
    x.end();
  }
  // Section properties: page size and margins come from PageWidth, PageHeight and PageMargin in
  // twips, and bidi makes the section right to left.
  x.start("w:sectPr");
  x.empty("w:pgSz", "w:w", QString::number(PageWidth));
  x.attr("w:h", PageHeight);
  x.empty("w:pgMar", "w:top", QString::number(PageMargin));
  for (const char *side : {"w:right", "w:bottom", "w:left"})
    x.attr(side, PageMargin);
  x.attr("w:header", 709);
  x.attr("w:footer", 709);
  x.attr("w:gutter", 0);
  x.empty("w:bidi");
  x.end();
  x.end(); // body
  x.end(); // document
  return x.finish();
}

QByteArray styles(const Document &doc) {
  Xml x;
  x.start("w:styles");
  x.attr("xmlns:w", NsW);
  x.start("w:docDefaults");
  x.start("w:rPrDefault");
  // A default-constructed Paragraph supplies the document defaults: the font, language and
  // direction, plus that Paragraph's own size, bold and colour.
  runProperties(x, doc, Paragraph{});
  x.end();
  x.start("w:pPrDefault");
  x.start("w:pPr");
  x.empty("w:bidi");
  // Paragraphs get no space after them.
  x.empty("w:spacing", "w:after", QStringLiteral("0"));
  x.attr("w:line", 276);
  x.attr("w:lineRule", "auto");
  x.end();
  x.end();
  x.end(); // docDefaults
  x.start("w:style");
  x.attr("w:type", "paragraph");
  x.attr("w:default", "1");
  x.attr("w:styleId", "Normal");
  x.empty("w:name", "w:val", QStringLiteral("Normal"));
  x.empty("w:qFormat");
  x.start("w:pPr");
  x.empty("w:bidi");
  x.end();
  x.end();
  x.end();
  return x.finish();
}

QByteArray settings() {
  Xml x;
  x.start("w:settings");
  x.attr("xmlns:w", NsW);
  x.empty("w:defaultTabStop", "w:val", QStringLiteral("720"));
  x.empty("w:characterSpacingControl", "w:val", QStringLiteral("doNotCompress"));
  x.start("w:compat");
  x.empty("w:compatSetting", "w:name", QStringLiteral("compatibilityMode"));
  x.attr("w:uri", "http://schemas.microsoft.com/office/word");
  x.attr("w:val", "15");
  x.end();
  x.end();
  return x.finish();
}

QByteArray fontTable(const Document &doc) {
  Xml x;
  x.start("w:fonts");
  x.attr("xmlns:w", NsW);
  x.start("w:font");
  x.attr("w:name", doc.fontFamily);
  // Where the bundled font is not installed, a font that every desktop has and that covers Persian.
  x.empty("w:altName", "w:val", QStringLiteral("Tahoma"));
  x.empty("w:charset", "w:val", QStringLiteral("B2"));
  x.empty("w:family", "w:val", QStringLiteral("swiss"));
  x.empty("w:pitch", "w:val", QStringLiteral("variable"));
  x.end();
  x.end();
  return x.finish();
}

// An empty result means encoding failed, and build then refuses the document.
QByteArray png(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct ZipDeleter {
  // zip_discard frees an archive without writing anything; this deleter serves the read-only
  // archives from openPackage.
  void operator()(zip_t *z) const { zip_discard(z); }
};
struct SourceDeleter {
  void operator()(zip_source_t *s) const { zip_source_free(s); }
};

QString zipError(zip_error_t *e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

// Opens a package held in memory for reading.
Result<std::unique_ptr<zip_t, ZipDeleter>> openPackage(const QByteArray &package) {
  zip_error_t err;
  zip_error_init(&err);
  // With freep 0, libzip reads the caller's bytes in place without freeing them, so the package
  // must outlive the returned archive.
  zip_source_t *src = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &err);
  if (!src) {
    const QString e = zipError(&err);
    zip_error_fini(&err);
    return Result<std::unique_ptr<zip_t, ZipDeleter>>::failure(e);
  }
  zip_t *za = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!za) {
    // After a failed open the source is still the caller's to free; after a successful open the
    // archive owns it.
    zip_source_free(src);
    const QString e = zipError(&err);
    zip_error_fini(&err);
    return Result<std::unique_ptr<zip_t, ZipDeleter>>::failure(e);
  }
  zip_error_fini(&err);
  return std::unique_ptr<zip_t, ZipDeleter>(za);
}

} // namespace

Result<QByteArray> build(const Document &doc) {
  // compress false stores the entry without deflating it.
  struct Entry {
    QString name;
    QByteArray data;
    bool compress = true;
  };
  QList<Entry> entries;
  // Entries are added to the zip in this list's order, starting with the content types part.
  entries.append({latin(part::ContentTypes), contentTypes()});
  entries.append(
      {latin(part::PackageRels),
       relationships(
           {{QStringLiteral("rId1"), latin(RelBase) + QStringLiteral("officeDocument"), latin(part::Body)},
            {QStringLiteral("rId2"),
             QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
             latin(part::Core)},
            {QStringLiteral("rId3"), latin(RelBase) + QStringLiteral("extended-properties"), latin(part::App)}})});
  entries.append({latin(part::Core), coreProperties(doc)});
  entries.append({latin(part::App), appProperties(doc)});
  QList<Rel> bodyRels{
      {QStringLiteral("rIdStyles"), latin(RelBase) + QStringLiteral("styles"), QStringLiteral("styles.xml")},
      {QStringLiteral("rIdSettings"), latin(RelBase) + QStringLiteral("settings"), QStringLiteral("settings.xml")},
      {QStringLiteral("rIdFonts"), latin(RelBase) + QStringLiteral("fontTable"), QStringLiteral("fontTable.xml")}};
  // One image relationship per picture, with targets named to match the media entries added below.
  for (int i = 0; i < doc.pictures.size(); ++i)
    bodyRels.append(
        {imageRelId(i), latin(RelBase) + QStringLiteral("image"), QStringLiteral("media/image%1.png").arg(i + 1)});
  entries.append({latin(part::Body), body(doc)});
  entries.append({latin(part::BodyRels), relationships(bodyRels)});
  entries.append({latin(part::Styles), styles(doc)});
  entries.append({latin(part::Settings), settings()});
  entries.append({latin(part::FontTable), fontTable(doc)});
  for (int i = 0; i < doc.pictures.size(); ++i) {
    QByteArray bytes = png(doc.pictures.at(i));
    if (bytes.isEmpty())
      return Result<QByteArray>::failure(QStringLiteral("the picture could not be encoded"));
    // PNG is compressed already; deflating it again costs time and saves nothing.
    entries.append({QStringLiteral("word/media/image%1.png").arg(i + 1), std::move(bytes), false});
  }

  zip_error_t err;
  zip_error_init(&err);
  // An empty, growable memory source that receives the written archive.
  std::unique_ptr<zip_source_t, SourceDeleter> out(zip_source_buffer_create(nullptr, 0, 0, &err));
  if (!out) {
    const QString e = zipError(&err);
    zip_error_fini(&err);
    return Result<QByteArray>::failure(e);
  }
  zip_source_keep(out.get()); // survives zip_close, which writes the archive into it
  zip_t *za = zip_open_from_source(out.get(), ZIP_TRUNCATE, &err);
  if (!za) {
    const QString e = zipError(&err);
    zip_error_fini(&err);
    zip_source_free(out.get()); // undo the keep
    return Result<QByteArray>::failure(e);
  }
  zip_error_fini(&err);
  // Every failure after the archive has opened discards it. out stays owned by the unique_ptr and
  // is freed on return.
  auto fail = [&](const QString &what) {
    const QString e = what + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(za));
    zip_discard(za); // drops the archive's hold on `out`; the unique_ptr still owns it
    return Result<QByteArray>::failure(e);
  };
  for (const Entry &e : entries) {
    // The entries' bytes live in `entries` until zip_close has read them.
    zip_source_t *s = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
    if (!s)
      return fail(e.name);
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing; names are stored as
    // UTF-8.
    const zip_int64_t index = zip_file_add(za, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // zip_file_add failed, so the archive did not take the source, and it is freed here.
      zip_source_free(s);
      return fail(e.name);
    }
    if (!e.compress)
      zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  // zip_close reads every entry's bytes and writes the archive into out. If it fails the archive
  // is still open, and fail discards it.
  if (zip_close(za) != 0)
    return fail(QStringLiteral("closing the package"));

  QByteArray bytes;
  // Reads the archive back: seek to the end for the size, rewind, and read everything. A short
  // read or a zero size leaves bytes empty, which leads to the failure below.
  if (zip_source_open(out.get()) == 0) {
    zip_source_seek(out.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out.get());
    zip_source_seek(out.get(), 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(size);
      if (zip_source_read(out.get(), bytes.data(), zip_uint64_t(size)) != size)
        bytes.clear();
    }
    zip_source_close(out.get());
  }
  if (bytes.isEmpty())
    return Result<QByteArray>::failure(QStringLiteral("the package could not be read back from memory"));
  return bytes;
}

Result<QByteArray> readPart(const QByteArray &package, const QString &name) {
  auto za = openPackage(package);
  if (!za)
    return za.failure();
  zip_t *z = za.value().get();
  zip_stat_t st;
  zip_stat_init(&st);
  // The buffer needs a known size, so a part whose size is not valid is reported as missing.
  if (zip_stat(z, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return Result<QByteArray>::failure(QStringLiteral("no part named %1").arg(name));
  zip_file_t *f = zip_fopen(z, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
  if (!f)
    return Result<QByteArray>::failure(QStringLiteral("cannot open part %1").arg(name));
  // Left uninitialised because zip_fread fills it; the read count is checked against the size just
  // below.
  QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
  const zip_int64_t read = zip_fread(f, bytes.data(), st.size);
  zip_fclose(f);
  if (read != zip_int64_t(st.size))
    return Result<QByteArray>::failure(QStringLiteral("cannot read part %1").arg(name));
  return bytes;
}

Result<QStringList> partNames(const QByteArray &package) {
  auto za = openPackage(package);
  if (!za)
    return za.failure();
  QStringList names;
  const zip_int64_t n = zip_get_num_entries(za.value().get(), 0);
  for (zip_int64_t i = 0; i < n; ++i)
    names << QString::fromUtf8(zip_get_name(za.value().get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS));
  return names;
}

} // namespace vorp::reports::docx
