/*
 * Reads a report template from XML into a page size, margins and an ordered list of framed picture
 * and memo boxes, fills named boxes with the profile, logo, clinic address, contact lines and
 * interpretation, and paints the result in twips. Parser walks the XML once and keeps only the
 * first error, with its line and column. prepareTemplateReport chains ensureDefaultTemplate,
 * loadTemplate, the clinic reads and fillTemplate, and templateReportPdf hands paintTemplate to
 * the page renderer. marginNotices is shared by fillTemplate and paintTemplate, so a shown notice
 * lands in its memo when the template has one and in the top margin otherwise.
 */
#include "reports/TemplateReport.h"
#include "base/Texts.h"
#include "reports/Texts.h"
#include "scoring/Texts.h"
#include "store/Clinic.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QXmlStreamReader>

namespace vorp::reports {

namespace {

// The colour of notices printed in the top margin because the template has no memo for them.
const QColor NoticeColour(0xb0, 0x00, 0x20);

// The notices a template may give a memo of their own; the profile says whether each is shown.
struct MarginNotice {
  // The memo looked up by this name; without it paintTemplate prints the notice across the top
  // margin.
  const char *object;
  QString text;
  // When false, fillTemplate empties the memo, replacing any fixed text the template gave it.
  bool shown;
};
// Built afresh on each call, two entries, from the profile's norms flag and its unanswered count.
QList<MarginNotice> marginNotices(const ProfileOutput &profile) {
  return {{"DemoNotice", t(texts::DemoNormsNotice), profile.demonstrationNorms},
          {"ValidityNotice", t(scoring::texts::TooManyUnanswered), profile.subject.tooManyUnanswered()}};
}

// One pass over one XML buffer: run() drives the reader, and every helper reads attributes of the
// element the reader stands on, so each must be called before the reader moves past that element.
class Parser {
public:
  explicit Parser(const QByteArray &xml) : m_r(xml) {}

  Result<ReportTemplate> run() {
    ReportTemplate out;
    bool sawRoot = false, sawPage = false;
    QSet<QString> names;
    // The loop ends as soon as an error is recorded, so a later element is never read after a
    // failure.
    while (!m_r.atEnd() && m_error.isEmpty()) {
      m_r.readNext();
      if (!m_r.isStartElement())
        continue;
      const QString el = m_r.name().toString();
      // The first start element is taken as the root whatever its name; after a failure here the
      // loop stops at its next test.
      if (!sawRoot) {
        if (el != QLatin1String("vorp-report"))
          fail(QStringLiteral("the file is not a VORP report template (it starts with <%1>)").arg(el));
        else if (m_r.attributes().value(QLatin1String("version")) != QLatin1String("1"))
          fail(QStringLiteral("unsupported template version \"%1\"")
                   .arg(m_r.attributes().value(QLatin1String("version")).toString()));
        sawRoot = true;
        continue;
      }
      if (el == QLatin1String("page")) {
        if (sawPage) {
          fail(QStringLiteral("<page> appears twice"));
          break;
        }
        sawPage = true;
        // Each missing or bad measure calls fail, but only the first message is kept.
        check({"width", "height", "left", "top", "right", "bottom"});
        out.page = QSizeF(number("width", true), number("height", true));
        out.margins =
            QMarginsF(number("left", true), number("top", true), number("right", true), number("bottom", true));
        // Example: width 11906 with left and right 567 leaves 10772 twips of content; left and
        // right of 6000 each would fail. Skipped when a measure already failed, since those read
        // as 0.
        if (m_error.isEmpty() && (out.page.width() <= out.margins.left() + out.margins.right() ||
                                  out.page.height() <= out.margins.top() + out.margins.bottom()))
          fail(QStringLiteral("the margins leave no room on the page"));
        // Consumes anything inside <page> so the next readNext starts after its end tag.
        m_r.skipCurrentElement();
      } else if (el == QLatin1String("picture") || el == QLatin1String("memo")) {
        TemplateObject o = object(el == QLatin1String("memo"));
        // Checked only while error-free, because a failed object may carry an empty name.
        if (m_error.isEmpty() && names.contains(o.name))
          fail(QStringLiteral("two objects are named \"%1\"").arg(o.name));
        names.insert(o.name);
        // File order is kept because paintTemplate draws in list order, later objects on top.
        out.objects.append(std::move(o));
      } else {
        fail(QStringLiteral("unknown element <%1>").arg(el));
      }
    }
    // A malformed document makes the reader report atEnd, ending the loop; its own message is used
    // only when nothing failed earlier.
    if (m_error.isEmpty() && m_r.hasError())
      fail(m_r.errorString());
    if (m_error.isEmpty() && !sawRoot)
      fail(QStringLiteral("the file is empty"));
    if (m_error.isEmpty() && !sawPage)
      fail(QStringLiteral("<page> is missing"));
    if (!m_error.isEmpty())
      return Result<ReportTemplate>::failure(m_error);
    return out;
  }

private:
  // Only the first call sets the message; the position is wherever the reader stands at that
  // moment.
  void fail(const QString &what) {
    if (m_error.isEmpty())
      m_error = QStringLiteral("line %1, column %2: %3").arg(m_r.lineNumber()).arg(m_r.columnNumber()).arg(what);
  }
  QString attr(const char *name) const { return m_r.attributes().value(QLatin1String(name)).toString(); }
  bool has(const char *name) const { return m_r.attributes().hasAttribute(QLatin1String(name)); }

  // Refuses attributes the format does not know: a misspelt one would otherwise be ignored silently.
  void check(std::initializer_list<const char *> known) {
    for (const QXmlStreamAttribute &a : m_r.attributes()) {
      bool ok = false;
      for (const char *k : known)
        ok = ok || a.name() == QLatin1String(k);
      if (!ok)
        fail(QStringLiteral("<%1> has an unknown attribute \"%2\"").arg(m_r.name().toString(), a.name().toString()));
    }
  }
  // A missing optional attribute or an unparsable value gives the fallback; a negative value is
  // reported and returned as read, and the failure discards the whole template.
  double number(const char *name, bool required, double fallback = 0) {
    if (!has(name)) {
      if (required)
        fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(m_r.name().toString(), QLatin1String(name)));
      return fallback;
    }
    bool ok = false;
    const double v = attr(name).toDouble(&ok);
    if (!ok || v < 0)
      fail(QStringLiteral("\"%1\" must be a number not below 0, not \"%2\"").arg(QLatin1String(name), attr(name)));
    return ok ? v : fallback;
  }
  // Absent gives the fallback; "none" gives an invalid colour, which paintTemplate reads as no
  // background.
  QColor colour(const char *name, const QColor &fallback) {
    if (!has(name))
      return fallback;
    if (attr(name) == QLatin1String("none"))
      return QColor();
    const QColor c = QColor::fromString(attr(name));
    if (!c.isValid())
      fail(QStringLiteral("\"%1\" must be a colour such as #336699, not \"%2\"").arg(QLatin1String(name), attr(name)));
    return c;
  }
  // Only the exact strings "0" and "1" are accepted; anything else fails and reads as false.
  bool flag(const char *name, bool fallback) {
    if (!has(name))
      return fallback;
    if (attr(name) != QLatin1String("0") && attr(name) != QLatin1String("1"))
      fail(QStringLiteral("\"%1\" must be 0 or 1").arg(QLatin1String(name)));
    return attr(name) == QLatin1String("1");
  }
  // Words match exactly, case included. Example: align="middle" fails with "align" must be one of
  // right, left, center, not "middle".
  template <class T> T choice(const char *name, std::initializer_list<std::pair<const char *, T>> options, T fallback) {
    if (!has(name))
      return fallback;
    for (const auto &[word, value] : options)
      if (attr(name) == QLatin1String(word))
        return value;
    QStringList words;
    for (const auto &o : options)
      words << QLatin1String(o.first);
    fail(QStringLiteral("\"%1\" must be one of %2, not \"%3\"")
             .arg(QLatin1String(name), words.join(QStringLiteral(", ")), attr(name)));
    return fallback;
  }
  // Builds a bit mask from the Side values. Example: "left, top" splits into two trimmed parts
  // giving 1 | 2 = 3; "left," leaves an empty part, which fails and names the whole value.
  int sides() {
    const QString v = attr("frame");
    if (v.isEmpty() || v == QLatin1String("none"))
      return 0;
    if (v == QLatin1String("all"))
      return TemplateObject::Left | TemplateObject::Top | TemplateObject::Right | TemplateObject::Bottom;
    int s = 0;
    for (const QString &part : v.split(QLatin1Char(','))) {
      const QString p = part.trimmed();
      if (p == QLatin1String("left"))
        s |= TemplateObject::Left;
      else if (p == QLatin1String("top"))
        s |= TemplateObject::Top;
      else if (p == QLatin1String("right"))
        s |= TemplateObject::Right;
      else if (p == QLatin1String("bottom"))
        s |= TemplateObject::Bottom;
      else
        fail(QStringLiteral("\"frame\" must be none, all or sides such as left,top, not \"%1\"").arg(v));
    }
    return s;
  }

  // A picture accepts only the frame and box attributes; the memo's text attributes on a picture
  // are refused by check.
  TemplateObject object(bool memo) {
    TemplateObject o;
    o.kind = memo ? TemplateObject::Kind::Memo : TemplateObject::Kind::Picture;
    if (memo)
      check({"name", "left", "top", "width", "height", "frame", "frame-color", "frame-width", "background", "font",
             "size", "min-size", "bold", "align", "valign", "direction", "wrap", "columns", "color"});
    else
      check({"name", "left", "top", "width", "height", "frame", "frame-color", "frame-width", "background"});
    o.name = attr("name");
    if (o.name.isEmpty())
      fail(QStringLiteral("<%1> needs a name").arg(m_r.name().toString()));
    o.box = QRectF(number("left", true), number("top", true), number("width", true), number("height", true));
    o.frameSides = sides();
    o.frameColor = colour("frame-color", Qt::black);
    // Frame width defaults to 15 twips; 0 is allowed and turns the frame off in drawFrame.
    o.frameWidth = number("frame-width", false, 15);
    o.background = colour("background", QColor());
    if (memo) {
      o.fontFamily = attr("font");
      o.style.points = number("size", false, 10);
      // Read after size so that, when absent, it equals size and the memo never shrinks.
      o.style.minPoints = number("min-size", false, o.style.points);
      // number lets 0 through, since it refuses only values below 0; a zero font size is refused
      // here.
      if (o.style.points <= 0)
        fail(QStringLiteral("\"size\" must be above 0"));
      o.style.bold = flag("bold", false);
      // Defaults follow right-to-left text: right and top alignment, and right-to-left direction
      // below.
      const Qt::Alignment h = choice<Qt::Alignment>(
          "align", {{"right", Qt::AlignRight}, {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}}, Qt::AlignRight);
      const Qt::Alignment v = choice<Qt::Alignment>(
          "valign", {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}}, Qt::AlignTop);
      o.style.align = h | v;
      o.style.direction = choice<Qt::LayoutDirection>("direction", {{"rtl", Qt::RightToLeft}, {"ltr", Qt::LeftToRight}},
                                                      Qt::RightToLeft);
      o.style.wrap = flag("wrap", true);
      // The value is truncated and raised to at least 1. Example: "2.7" gives 2, "0" gives 1.
      o.style.maxColumns = std::max(1, int(number("columns", false, 1)));
      o.style.color = colour("color", Qt::black);
      // color="none" yields an invalid colour, which falls back to black here.
      if (!o.style.color.isValid())
        o.style.color = Qt::black;
      // Reads the memo's text and its end tag; a child element inside a memo becomes a reader
      // error that run reports after the loop.
      o.text = m_r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    } else {
      m_r.skipCurrentElement();
    }
    return o;
  }

  QXmlStreamReader m_r;
  QString m_error;
};

// Each chosen side is a separate line along the box edge, centred on it; the square caps make
// adjacent sides meet at the corners.
void drawFrame(QPainter &p, const TemplateObject &o) {
  if (!o.frameSides || o.frameWidth <= 0)
    return;
  QPen pen(o.frameColor, o.frameWidth);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  const QRectF b = o.box;
  if (o.frameSides & TemplateObject::Top)
    p.drawLine(b.topLeft(), b.topRight());
  if (o.frameSides & TemplateObject::Bottom)
    p.drawLine(b.bottomLeft(), b.bottomRight());
  if (o.frameSides & TemplateObject::Left)
    p.drawLine(b.topLeft(), b.bottomLeft());
  if (o.frameSides & TemplateObject::Right)
    p.drawLine(b.topRight(), b.bottomRight());
}

// A memo's text keeps off its frame by this much, in twips.
constexpr double MemoPadding = 60;

} // namespace

// Returns the first object with the name; the pointer is into objects and does not survive changes
// to that list.
TemplateObject *ReportTemplate::find(const QString &name) {
  for (TemplateObject &o : objects)
    if (o.name == name)
      return &o;
  return nullptr;
}
const TemplateObject *ReportTemplate::find(const QString &name) const {
  // The const overload reuses the non-const lookup, which changes nothing.
  return const_cast<ReportTemplate *>(this)->find(name);
}
QPageLayout ReportTemplate::layout() const { return page::layoutOf(page.width(), page.height()); }

Result<ReportTemplate> parseTemplate(const QByteArray &xml) { return Parser(xml).run(); }

QByteArray defaultTemplate() {
  QFile f(QStringLiteral(":/templates/VORP.fr3"));
  page::fontFamily(); // registers the resources of the library as a side effect
  // An empty result is how ensureDefaultTemplate learns the template could not be read from the
  // resources.
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray();
  return f.readAll();
}

QString templatePath(const ProgramDir &dir) { return dir.file(QString::fromLatin1(TemplateFileName)); }

// An existing file is never overwritten, even a broken one; loadTemplate then reports what is
// wrong with it.
Status ensureDefaultTemplate(const ProgramDir &dir) {
  const QString path = templatePath(dir);
  if (QFileInfo::exists(path))
    return Status::success();
  const QByteArray bytes = defaultTemplate();
  if (bytes.isEmpty())
    return page::fileFailure(path, QStringLiteral("the default template is missing from the program"));
  return page::writeFile(path, bytes);
}

// The three failures, absent file, unreadable file and bad content, each name the path in native
// separators, wrapped for left-to-right display inside the right-to-left message.
Result<ReportTemplate> loadTemplate(const QString &path) {
  QFile f(path);
  if (!f.exists())
    return Result<ReportTemplate>::failure(
        t(texts::TemplateMissing).arg(vorp::texts::ltr(QDir::toNativeSeparators(path))));
  if (!f.open(QIODevice::ReadOnly))
    return Result<ReportTemplate>::failure(
        t(texts::TemplateBroken).arg(vorp::texts::ltr(QDir::toNativeSeparators(path)), f.errorString()));
  auto parsed = parseTemplate(f.readAll());
  if (!parsed)
    return Result<ReportTemplate>::failure(
        t(texts::TemplateBroken).arg(vorp::texts::ltr(QDir::toNativeSeparators(path)), parsed.error()));
  return parsed;
}

// Works on its own copy of the template and returns it only when every required object is present,
// so a caller never sees a half-filled report.
Result<ReportTemplate> fillTemplate(ReportTemplate report, const TemplateData &data) {
  // Without a profile the fill uses a default-constructed one, so the profile's picture, subject
  // line and interpretation come out empty.
  static const ProfileOutput none;
  const ProfileOutput &profile = data.profile ? *data.profile : none;
  // Each step looks its object up first; the first one missing stops the report and is named.
  auto need = [&](const char *name, TemplateObject::Kind kind) -> TemplateObject * {
    TemplateObject *o = report.find(QString::fromLatin1(name));
    return o && o->kind == kind ? o : nullptr;
  };
  auto missing = [](const char *name) {
    return Result<ReportTemplate>::failure(
        t(texts::TemplateObjectMissing).arg(QString::fromLatin1(name), QString::fromLatin1(TemplateFileName)));
  };
  using K = TemplateObject::Kind;
  TemplateObject *o = need("Picture1", K::Picture);
  if (!o)
    return missing("Picture1");
  o->image = profile.picture;
  // Marks the box so paintTemplate draws the profile itself at the painter's resolution; the
  // copied picture is used only when painting without a profile.
  o->profile = true;
  if (!(o = need("Picture2", K::Picture)))
    return missing("Picture2");
  o->image = data.logo; // stays empty without a logo
  // Required to be present, but nothing is put into it.
  if (!need("Picture4", K::Picture))
    return missing("Picture4");
  if (!(o = need("Memo25", K::Memo)))
    return missing("Memo25");
  o->text = data.address;
  if (!(o = need("Memo3", K::Memo)))
    return missing("Memo3");
  o->text = profile.subjectLine;
  if (!(o = need("Memo1", K::Memo)))
    return missing("Memo1");
  // Only the background changes; the memo keeps its fixed text.
  if (profile.interpretation.isEmpty())
    o->background = WindowBackground;
  if (!(o = need("Memo4", K::Memo)))
    return missing("Memo4");
  o->text = profile.interpretation;
  if (!(o = need("Memo5", K::Memo)))
    return missing("Memo5");
  o->text = data.contactLines;
  if (!(o = need("Memo6", K::Memo)))
    return missing("Memo6");
  o->text = data.address;
  if (!need("Memo11", K::Memo))
    return missing("Memo11");
  // Notice memos are optional, so a missing one is passed over here and handled by paintTemplate.
  for (const MarginNotice &n : marginNotices(profile))
    if (TemplateObject *notice = need(n.object, K::Memo))
      notice->text = n.shown ? n.text : QString();
  return report;
}

// The painter is saved and restored so the mapping from twips to the page and the margin offset do
// not leak to the caller.
void paintTemplate(QPainter &painter, const QSizeF &pageSize, const ReportTemplate &report,
                   const ProfileOutput *profile) {
  painter.save();
  page::placeContent(painter, pageSize, report.page);
  // A notice whose memo the template lacks is printed across the top margin, one line each.
  QStringList unplaced;
  if (profile)
    for (const MarginNotice &n : marginNotices(*profile))
      if (n.shown && !report.find(QString::fromLatin1(n.object)))
        unplaced << n.text;
  if (!unplaced.isEmpty()) {
    page::TextStyle s;
    s.points = 10;
    s.minPoints = 6;
    s.bold = true;
    s.align = Qt::AlignCenter;
    s.color = NoticeColour;
    // Rows share the top margin but are at least 300 twips each. Example: a 567 margin with one
    // notice gives one row of 567; with three notices, max(567, 900) / 3 gives rows of 300 that
    // run past the margin.
    const double h = std::max(report.margins.top(), 300.0 * unplaced.size()) / unplaced.size();
    const double w = report.page.width() - report.margins.left() - report.margins.right();
    for (qsizetype i = 0; i < unplaced.size(); ++i)
      page::drawText(painter, QRectF(report.margins.left(), i * h, w, h), unplaced[i], s);
  }
  // Done after the notices, which are placed from the page's corner, while objects are placed from
  // inside the margins.
  painter.translate(report.margins.left(), report.margins.top());
  for (const TemplateObject &o : report.objects) {
    // Background first, then content, then the frame, so the frame stays visible over the content.
    if (o.background.isValid())
      painter.fillRect(o.box, o.background);
    if (o.kind == TemplateObject::Kind::Picture) {
      if (o.profile && profile)
        page::drawProfile(painter, o.box, *profile);
      else
        page::drawImage(painter, o.box, o.image);
    } else if (!o.text.isEmpty()) {
      page::TextStyle s = o.style;
      if (!o.fontFamily.isEmpty())
        s.family = o.fontFamily;
      // The text keeps 60 twips off each side and 30 off top and bottom. Example: a box 450 high
      // leaves 390 for text.
      page::drawText(painter, o.box.adjusted(MemoPadding, MemoPadding / 2, -MemoPadding, -MemoPadding / 2), o.text, s);
    }
    drawFrame(painter, o);
  }
  painter.restore();
}

// A failed write of the default template is reported as a missing template, followed by the write
// failure's message from its second line on.
Result<ReportTemplate> prepareTemplateReport(const ProgramDir &dir, const ProfileOutput &profile) {
  const QString path = templatePath(dir);
  if (auto s = ensureDefaultTemplate(dir); !s)
    return Result<ReportTemplate>::failure(
        t(texts::TemplateMissing).arg(vorp::texts::ltr(QDir::toNativeSeparators(path))) + QStringLiteral("\n\n") +
        s.error().section(QLatin1Char('\n'), 1));
  auto loaded = loadTemplate(path);
  if (!loaded)
    return loaded;
  TemplateData data;
  data.profile = &profile;
  // A missing or unreadable logo does not stop the report; the logo box then stays empty.
  data.logo = store::clinic::loadLogo(dir);
  auto row = store::clinic::readThemeRow(dir);
  if (!row)
    return Result<ReportTemplate>::failure(t(texts::ClinicReadFailed).arg(row.error()));
  data.address = row->value(QString::fromLatin1(store::schema::field::ClinicAddress));
  data.contactLines = store::clinic::contactBlock(*row);
  // The loaded template is moved into fillTemplate, which fills and returns its own copy.
  return fillTemplate(std::move(loaded.value()), data);
}

// The profile's title goes to the PDF renderer, and each page is painted through paintTemplate
// with the same profile, so Picture1 is drawn at the PDF's resolution.
Result<QByteArray> templateReportPdf(const ReportTemplate &report, const ProfileOutput &profile) {
  return page::renderPdf(report.layout(), profile.title,
                         [&](QPainter &p, const QSizeF &pageSize) { paintTemplate(p, pageSize, report, &profile); });
}

} // namespace vorp::reports
