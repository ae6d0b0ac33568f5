// The template report: the default template written beside the program, objects filled by name in
// the report's rules, missing and broken templates named, the page and its PDF.

#include "reports/TemplateReport.h"
#include "reports/Texts.h"
#include "reports/ui/ReportActions.h"
#include "scoring/Texts.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_report_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace vorp;
using namespace vorp::reports;

namespace {

// Builds report data that points at p without owning it, so p must outlive the result. Unless logo
// is false it carries a 50×50 logo filled with test::LogoColour. The contact lines keep their CRLF
// endings, which the Memo5 check expects unchanged.
TemplateData sampleData(const ProfileOutput &p, bool logo = true) {
  TemplateData d;
  d.profile = &p;
  if (logo) {
    d.logo = QImage(50, 50, QImage::Format_RGB32);
    d.logo.fill(test::LogoColour);
  }
  d.address = QStringLiteral("Address-Line");
  d.contactLines = QStringLiteral("Phone-1\r\nMail-2\r\n");
  return d;
}

// Parses the built-in default template. On failure it only warns and returns an empty
// ReportTemplate, so the lookups that follow fail in the test that called it.
ReportTemplate defaultParsed() {
  auto t = parseTemplate(defaultTemplate());
  if (!t)
    qWarning() << t.error();
  return t.valueOr(ReportTemplate{});
}

// The default template without the object called `name`.
QByteArray withoutObject(const QString &name) {
  QString xml = QString::fromUtf8(defaultTemplate());
  // Matches a self-closing picture or memo, or a memo holding only text, whose name is `name`. The
  // name goes into the pattern unescaped, so it must contain no regex metacharacters; the object
  // names used here are plain letters and digits.
  const QRegularExpression object(QStringLiteral("<(picture|memo) name=\"%1\"[^>]*(/>|>[^<]*</memo>)").arg(name));
  xml.remove(object);
  return xml.toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  // A QVERIFY inside a void helper records the failure and returns from the helper only; the
  // caller carries on.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void setClinic(const test::ProgramDirFixture &fx, const store::Row &values) {
  auto settings = fx.settings();
  auto rows = store::selectAll(*settings, store::schema::table::Theme);
  // Updates the first row of the settings Theme table, so that table must already hold a row.
  QVERIFY(store::updateById(*settings, store::schema::table::Theme, store::rowId(rows->first()), values).ok());
}

} // namespace

class TestTemplate : public QObject {
  Q_OBJECT
private slots:
  void defaultTemplateIsWrittenOnceAndKept() {
    test::ProgramDirFixture fx;
    const QString path = templatePath(fx.dir());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("VORP.fr3"));
    // The fixture starts without a template, so the next call has to create it.
    QVERIFY(!QFile::exists(path));
    QVERIFY(ensureDefaultTemplate(fx.dir()).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), defaultTemplate());
    // Closed so that the same QFile can be opened again after the overwrite.
    f.close();
    // A clinic's own template is never replaced.
    writeFile(path, "<vorp-report version=\"1\"/>");
    QVERIFY(ensureDefaultTemplate(fx.dir()).ok());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("<vorp-report version=\"1\"/>"));
  }

  void objectsFilledByName() {
    const ProfileOutput p = test::sampleProfile();
    auto filled = fillTemplate(defaultParsed(), sampleData(p));
    QVERIFY2(filled.ok(), qPrintable(filled.error()));
    const ReportTemplate &r = *filled;
    // Picture1 gets the profile to draw, Picture2 the logo, and Picture4 is required but gets no
    // image.
    QVERIFY(r.find("Picture1")->profile);
    QCOMPARE(r.find("Picture2")->image.pixelColor(0, 0), test::LogoColour);
    QVERIFY(r.find("Picture4")->image.isNull());
    // Memo3 holds the subject line and Memo4 the interpretation lines, both taken from the sample
    // profile.
    QCOMPARE(r.find("Memo3")->text, QStringLiteral("Subject-Line 1"));
    QCOMPARE(r.find("Memo4")->text, QStringLiteral("Line-One\r\nLine-Two\r\n"));
    QCOMPARE(r.find("Memo5")->text, QStringLiteral("Phone-1\r\nMail-2\r\n"));
    // The address twice.
    QCOMPARE(r.find("Memo25")->text, QStringLiteral("Address-Line"));
    QCOMPARE(r.find("Memo6")->text, QStringLiteral("Address-Line"));
    // Looked up, left as designed.
    QCOMPARE(r.find("Memo11")->text, defaultParsed().find("Memo11")->text);
    QCOMPARE(r.find("Memo1")->background, defaultParsed().find("Memo1")->background);
    QVERIFY(r.find("DemoNotice")->text.isEmpty());
  }

  void emptyInterpretationGivesMemo1TheWindowBackground() {
    // The empty second argument gives an empty interpretation. That empties Memo4 and switches
    // Memo1's background away from its designed one.
    const ProfileOutput p = test::sampleProfile(nullptr, QString());
    auto filled = fillTemplate(defaultParsed(), sampleData(p));
    QVERIFY(filled.ok());
    QVERIFY(filled->find("Memo4")->text.isEmpty());
    QCOMPARE(filled->find("Memo1")->background, WindowBackground);
    QVERIFY(defaultParsed().find("Memo1")->background != WindowBackground);
    // On the page, Memo1's band is white.
    const QImage page = test::renderPage(filled->layout(), 60, [&](QPainter &painter, const QSizeF &size) {
      paintTemplate(painter, size, *filled, &p);
    });
    const TemplateObject *memo1 = filled->find("Memo1");
    // Probe 200 twips in from Memo1's left edge at half its height. The margins are added because
    // object boxes sit inside the margins, while colourAt takes page coordinates. The colour may
    // differ from white by up to 8.
    const QPointF probe = memo1->box.topLeft() + QPointF(200, memo1->box.height() / 2) +
                          QPointF(filled->margins.left(), filled->margins.top());
    QVERIFY(test::near(test::colourAt(page, filled->layout(), probe.x(), probe.y()), Qt::white, 8));
  }

  // A notice fills its memo when the template has one, otherwise it is printed across the top
  // margin, one line each when there are two.
  void noticesTakeTheirMemoOrTheTopMargin_data() {
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("missing"); // items unanswered or invalid
    QTest::addColumn<bool>("demoMemo");
    QTest::addColumn<bool>("validityMemo");
    QTest::addColumn<int>("marginLines");
    // Eight missing items are within the limit, and the demo notice has its memo but nothing to
    // say, so no line goes to the margin.
    QTest::newRow("eight missing: nothing to say") << false << 8 << true << false << 0;
    // Nine missing crosses the limit; without a ValidityNotice memo the notice goes to the margin
    // as one line.
    QTest::newRow("nine missing, no memo for it") << false << 9 << true << false << 1;
    QTest::newRow("nine missing, its own memo") << false << 9 << true << true << 0;
    // Demonstration norms plus nine missing, with the DemoNotice memo removed and no
    // ValidityNotice, put two lines in the margin.
    QTest::newRow("both, neither has a memo") << true << 9 << false << false << 2;
  }
  void noticesTakeTheirMemoOrTheTopMargin() {
    QFETCH(bool, demo);
    QFETCH(int, missing);
    QFETCH(bool, demoMemo);
    QFETCH(bool, validityMemo);
    QFETCH(int, marginLines);
    QString xml = QString::fromUtf8(demoMemo ? defaultTemplate() : withoutObject(QStringLiteral("DemoNotice")));
    if (validityMemo)
      xml.replace(QStringLiteral("</vorp-report>"),
                  QStringLiteral("<memo name=\"ValidityNotice\" left=\"0\" top=\"10070\" "
                                 "width=\"10772\" height=\"90\"></memo></vorp-report>"));
    auto parsed = parseTemplate(xml.toUtf8());
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    ProfileOutput p = test::sampleProfile();
    p.demonstrationNorms = demo;
    p.subject.missingItems = missing;
    auto filled = fillTemplate(*parsed, sampleData(p));
    QVERIFY2(filled.ok(), qPrintable(filled.error()));
    if (validityMemo)
      QCOMPARE(filled->find("ValidityNotice")->text,
               missing > 8 ? QString::fromUtf8(scoring::texts::TooManyUnanswered) : QString());
    const QImage page = test::renderPage(filled->layout(), 150, [&](QPainter &painter, const QSizeF &size) {
      paintTemplate(painter, size, *filled, &p);
    });
    // Red writing in each half of the band the notices share across the top margin.
    auto redBetween = [&](double fromTwips, double toTwips) {
      // Scans a 10-twip grid between the side margins. Red means a strong red channel with weak
      // green and blue.
      for (double y = fromTwips; y < toTwips; y += 10)
        for (double x = filled->margins.left(); x < filled->page.width() - filled->margins.right(); x += 10) {
          const QColor c = test::colourAt(page, filled->layout(), x, y);
          if (c.red() > 120 && c.green() < 80 && c.blue() < 100)
            return true;
        }
      return false;
    };
    // The band is the top margin, widened to 300 twips per margin line when that is larger. With
    // two lines and a top margin under 600, the band is 600 and its halves split at 300.
    const double band = std::max(filled->margins.top(), 300.0 * std::max(marginLines, 1));
    QCOMPARE(redBetween(0, band), marginLines > 0);
    // With two notices, each half of the band must hold red writing, one line in each.
    if (marginLines == 2) {
      QVERIFY(redBetween(0, band / 2));
      QVERIFY(redBetween(band / 2, band));
    }
  }

  void missingLogoLeavesPicture2Empty() {
    const ProfileOutput p = test::sampleProfile();
    // Without a logo the fill still succeeds and Picture2's image stays null.
    auto filled = fillTemplate(defaultParsed(), sampleData(p, false));
    QVERIFY(filled.ok());
    QVERIFY(filled->find("Picture2")->image.isNull());
  }

  void missingObjectIsNamed_data() {
    QTest::addColumn<QString>("name");
    // Every object that fillTemplate requires. Removing any one of them must name it.
    for (const char *n :
         {"Picture1", "Picture2", "Picture4", "Memo25", "Memo3", "Memo1", "Memo4", "Memo5", "Memo6", "Memo11"})
      QTest::newRow(n) << QString::fromLatin1(n);
  }
  void missingObjectIsNamed() {
    QFETCH(QString, name);
    // The template still parses without the object; only filling it fails.
    auto parsed = parseTemplate(withoutObject(name));
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    QVERIFY(!parsed->find(name));
    const ProfileOutput p = test::sampleProfile();
    auto filled = fillTemplate(*parsed, sampleData(p));
    QVERIFY(!filled.ok());
    // The message names the object and the file name VORP.fr3.
    QCOMPARE(filled.error(),
             QString::fromUtf8(reports::texts::TemplateObjectMissing).arg(name, QStringLiteral("VORP.fr3")));
  }

  void brokenTemplateIsRefusedWithItsPlace_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("says");
    const QByteArray page = "<page width=\"11906\" height=\"16838\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/>";
    QTest::newRow("not XML") << QByteArray("PK\x03\x04 binary") << "line 1";
    // A different root element is named in the message.
    QTest::newRow("another format") << QByteArray("<TfrxReport/>") << "TfrxReport";
    QTest::newRow("no page") << QByteArray("<vorp-report version=\"1\"></vorp-report>") << "<page> is missing";
    // An unknown attribute name is quoted back.
    QTest::newRow("misspelt attribute")
        << QByteArray("<vorp-report version=\"1\">" + page +
                      "<memo name=\"A\" left=\"0\" top=\"0\" width=\"1\" heigth=\"1\"/></vorp-report>")
        << "heigth";
    QTest::newRow("not a number")
        << QByteArray("<vorp-report version=\"1\">" + page +
                      "<memo name=\"A\" left=\"x\" top=\"0\" width=\"1\" height=\"1\"/></vorp-report>")
        << "\"left\"";
    // Two objects sharing one name are refused, and the name is given in quotes.
    QTest::newRow("two objects with one name")
        << QByteArray("<vorp-report version=\"1\">" + page +
                      "<memo name=\"A\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/>"
                      "<picture name=\"A\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/></vorp-report>")
        << "\"A\"";
    QTest::newRow("unclosed element") << QByteArray("<vorp-report version=\"1\">" + page +
                                                    "<memo name=\"A\" left=\"0\" top=\"0\" width=\"1\" height=\"1\">")
                                      << "line 1";
  }
  void brokenTemplateIsRefusedWithItsPlace() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, says);
    auto parsed = parseTemplate(xml);
    QVERIFY(!parsed.ok());
    QVERIFY2(parsed.error().contains(says), qPrintable(parsed.error()));
    // Through the file, the message names the file.
    test::ProgramDirFixture fx;
    writeFile(templatePath(fx.dir()), xml);
    auto loaded = loadTemplate(templatePath(fx.dir()));
    QVERIFY(!loaded.ok());
    // Loaded from disk, the error begins with the first line of TemplateBroken and contains the
    // native path of the file.
    QVERIFY(
        loaded.error().startsWith(QString::fromUtf8(reports::texts::TemplateBroken).section(QLatin1Char('\n'), 0, 0)));
    QVERIFY(loaded.error().contains(QDir::toNativeSeparators(templatePath(fx.dir()))));
  }

  void missingTemplateIsNamed() {
    test::ProgramDirFixture fx;
    auto loaded = loadTemplate(templatePath(fx.dir()));
    QVERIFY(!loaded.ok());
    // A missing file gives TemplateMissing, with the native path wrapped by ltr.
    QCOMPARE(loaded.error(), QString::fromUtf8(reports::texts::TemplateMissing)
                                 .arg(vorp::texts::ltr(QDir::toNativeSeparators(templatePath(fx.dir())))));
  }

  void reportFromTheProgramDirectory() {
    test::ProgramDirFixture fx;
    // Empty clinic fields give no line among the contact lines.
    setClinic(fx, {{store::schema::field::ClinicAddress, "Address-Line"},
                   {store::schema::field::Email, "Phone-1"},
                   {store::schema::field::Instagram, "Mail-3"}});
    QImage logo(60, 60, QImage::Format_RGB32);
    logo.fill(test::LogoColour);
    QVERIFY(logo.save(fx.dir().logoFile(), "JPG"));
    test::MessageRecorder messages;
    QList<reports::ui::PagePreview> shown;
    // The handler collects previews instead of showing them, so the test can inspect them.
    reports::ui::setPreviewHandler([&](QWidget *, const reports::ui::PagePreview &p) { shown << p; });
    auto log = std::make_shared<test::PaintLog>();
    ProfileOutput p = test::sampleProfile(log);
    p.demonstrationNorms = true;
    reports::ui::showTemplateReport(nullptr, vorp::ui::AppContext{fx.dir(), {}, 0}, p);
    // The handler is reset so that later tests do not write into this test's locals.
    reports::ui::setPreviewHandler(nullptr);
    QCOMPARE(messages.messages.size(), 0);
    QCOMPARE(shown.size(), 1);
    // The report writes the default template on its way, since the fixture starts without one.
    QVERIFY(QFile::exists(templatePath(fx.dir())));
    QCOMPARE(shown.first().title, QString::fromUtf8(reports::texts::ShowReport));

    // The PDF is produced on request. The paint log then holds one entry, a paint at 1200 dpi.
    auto pdf = shown.first().pdf();
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(log->dpis, QList<int>{1200});
    const QString text = test::pdfText(*pdf);
    // A null text means the PDF could not be turned into text, and the checks are skipped.
    if (text.isNull())
      QSKIP("pdftotext is not installed");
    // The clinic address appears twice, once from Memo25 and once from Memo6.
    QCOMPARE(text.count(QLatin1String("Address-Line")), 2);
    for (const char *word : {"Subject-Line", "Line-One", "Line-Two", "Phone-1", "Mail-3"})
      QVERIFY2(text.contains(QLatin1String(word)), word);
  }

  void templateThatCannotBeReadIsNamed() {
    test::ProgramDirFixture fx;
    // A directory named like the template can be neither read as a file nor replaced with the
    // default template.
    QVERIFY(QDir(fx.path()).mkdir(QStringLiteral("VORP.fr3")));
    test::MessageRecorder messages;
    bool previewed = false;
    reports::ui::setPreviewHandler([&](QWidget *, const reports::ui::PagePreview &) { previewed = true; });
    reports::ui::showTemplateReport(nullptr, vorp::ui::AppContext{fx.dir(), {}, 0}, test::sampleProfile());
    reports::ui::setPreviewHandler(nullptr);
    QVERIFY(!previewed);
    QCOMPARE(messages.messages.size(), 1);
    // A single error message names the path, and no preview is shown.
    QCOMPARE(messages.last().icon, vorp::ui::Icon::Error);
    QVERIFY2(messages.last().text.contains(QDir::toNativeSeparators(templatePath(fx.dir()))),
             qPrintable(messages.last().text));
  }
};

VORP_TEST_CLASS(TestTemplate)
#include "tst_template.moc"
