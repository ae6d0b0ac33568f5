// The printed profile: every element filled from the hand-over and the clinic header, the logo only
// when the clinic prints it, the profile painted at the device's resolution, the PDF and the preview.

#include "reports/DataReport.h"
#include "reports/Texts.h"
#include "reports/ui/ReportActions.h"
#include "scoring/Texts.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_report_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QTest>

using namespace vorp;
using namespace vorp::reports;

namespace {

// Builds the clinic header that every element test reads from. The logo is a 200×200 image filled
// with LogoColour, so a rendered page shows a known colour where the logo is drawn. The logo is
// set only when hasLogo is true, which lets a test turn on printLogo with no image behind it.
store::clinic::Header sampleClinic(bool printLogo, bool hasLogo) {
  store::clinic::Header h;
  h.name = QStringLiteral("Clinic-Name");
  h.address = QStringLiteral("Address-Line");
  // The contact block keeps its CRLF line ends and its trailing break, and the "contacts" element
  // is expected to carry the same text unchanged.
  h.contactBlock = QStringLiteral("Phone-1\r\nMail-2\r\n");
  h.printLogo = printLogo;
  if (hasLogo) {
    h.logo = QImage(200, 200, QImage::Format_RGB32);
    h.logo.fill(test::LogoColour);
  }
  return h;
}

// Indexes the report elements by name so that a test can ask for one element directly. If two
// elements shared a name, QHash::insert would keep only the later one.
QHash<QString, ReportElement> byName(const QList<ReportElement> &elements) {
  QHash<QString, ReportElement> out;
  for (const ReportElement &e : elements)
    out.insert(e.name, e);
  return out;
}

// Paints the data report onto an A4 image at 60 dpi. That is enough to sample colours in twips
// through colourAt without building a full-resolution page.
QImage renderDataReport(const ProfileOutput &p, const store::clinic::Header &h) {
  return test::renderPage(dataReportLayout(), 60,
                          [&](QPainter &painter, const QSizeF &page) { paintDataReport(painter, page, p, h); });
}

// The body's top-left corner on the A4 page: the design sits in the middle of the paper.
QPointF bodyOrigin() {
  // Centres the body and footer on the page. 11906 × 16838 twips is A4, and half of the space left
  // over on each axis becomes the offset. Element boxes are relative to the body, so a test adds
  // this origin before it samples a pixel.
  return QPointF((11906 - DataReportWidth) / 2, (16838 - DataReportBodyHeight - DataReportFooterHeight) / 2);
}

} // namespace

class TestDataReport : public QObject {
  Q_OBJECT
private slots:
  // Each row names one element and the exact text it must carry for sampleProfile and a clinic
  // with its logo shown. The values come from the subject fields, the stored interpretation, the
  // clinic header and the fixed captions.
  void everyElementFilled_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::newRow("code") << "code"
                          << "1";
    QTest::newRow("first name") << "firstName"
                                << "Ali";
    QTest::newRow("surname") << "surname"
                             << "Ahmadi";
    QTest::newRow("sex") << "sex"
                         << "پسر";
    QTest::newRow("age") << "age"
                         << "8";
    QTest::newRow("completed by") << "completedBy"
                                  << "Mother";
    QTest::newRow("education") << "education"
                               << "Second";
    QTest::newRow("test date") << "testDate"
                               << "1402/05/01";
    QTest::newRow("unanswered count") << "unanswered"
                                      << "3";
    QTest::newRow("stored interpretation") << "interpretation"
                                           << "Line-One\r\nLine-Two\r\n";
    QTest::newRow("clinic name") << "clinicName"
                                 << "Clinic-Name";
    QTest::newRow("title") << "title"
                           << "Profile-Title";
    QTest::newRow("address") << "address"
                             << "Address-Line";
    QTest::newRow("contact lines") << "contacts"
                                   << "Phone-1\r\nMail-2\r\n";
    QTest::newRow("caption code") << "captionCode" << QString::fromUtf8(reports::texts::CaptionCode);
    QTest::newRow("caption unanswered") << "captionUnanswered" << QString::fromUtf8(reports::texts::CaptionUnanswered);
  }
  void everyElementFilled() {
    QFETCH(QString, element);
    QFETCH(QString, text);
    // A missing element fails with its own name first, so that a row which was never produced is
    // not reported as an empty-text mismatch.
    const auto elements = byName(dataReportElements(test::sampleProfile(), sampleClinic(true, true)));
    QVERIFY2(elements.contains(element), qPrintable(element));
    QCOMPARE(elements.value(element).text, text);
  }

  void layoutFollowsTheDesign() {
    const auto e = byName(dataReportElements(test::sampleProfile(), sampleClinic(true, true)));
    // Boxes are in twips relative to the body's top-left corner. These values are the fixed design
    // positions for the profile picture, the interpretation and the logo.
    QCOMPARE(e.value("profile").box, QRectF(1013, 3029, 8955, 6615));
    QCOMPARE(e.value("interpretation").box, QRectF(320, 9832, 10395, 3540));
    QCOMPARE(e.value("logo").box, QRectF(114, 149, 1515, 1395));
    // The footer starts where the body ends.
    QCOMPARE(e.value("address").box, QRectF(5448, DataReportBodyHeight + 103, 5146, 1343));
    // The second footer rule starts 67 twips below the body, just above the address box at +103.
    QCOMPARE(e.value("footerRule2").box.top(), DataReportBodyHeight + 67);
    // Right to left: every caption stands to the right of its value.
    for (const auto &[caption, value] : {std::pair{"captionCode", "code"},
                                         {"captionFirstName", "firstName"},
                                         {"captionSurname", "surname"},
                                         {"captionSex", "sex"},
                                         {"captionAge", "age"},
                                         {"captionEducation", "education"},
                                         {"captionCompletedBy", "completedBy"},
                                         {"captionUnanswered", "unanswered"},
                                         {"captionTestDate", "testDate"}})
      QVERIFY2(e.value(caption).box.left() > e.value(value).box.left(), caption);
  }

  void logoOnlyWhenTheClinicPrintsIt_data() {
    QTest::addColumn<bool>("printLogo");
    QTest::addColumn<bool>("hasLogo");
    QTest::addColumn<bool>("shown");
    // When the clinic does not print the logo, or has no image to print, there is no "logo"
    // element and nothing is drawn there.
    QTest::newRow("Check1 on") << true << true << true;
    QTest::newRow("Check1 off") << false << true << false;
    QTest::newRow("Check1 on, no logo file") << true << false << false;
  }
  void logoOnlyWhenTheClinicPrintsIt() {
    QFETCH(bool, printLogo);
    QFETCH(bool, hasLogo);
    QFETCH(bool, shown);
    const ProfileOutput p = test::sampleProfile();
    const store::clinic::Header h = sampleClinic(printLogo, hasLogo);
    QCOMPARE(byName(dataReportElements(p, h)).contains("logo"), shown);
    // On the page: the middle of the logo box is the logo's colour only when it is printed, and the
    // rest of the page is printed either way.
    const QImage page = renderDataReport(p, h);
    // The logo box (114, 149, 1515, 1395) has its middle at 114 + 757 and 149 + 697. The profile
    // box (1013, 3029, 8955, 6615) has its middle at 1013 + 4477 and 3029 + 3307. Both points are
    // moved by the body origin.
    const QPointF o = bodyOrigin();
    QCOMPARE(
        test::near(test::colourAt(page, dataReportLayout(), o.x() + 114 + 757, o.y() + 149 + 697), test::LogoColour),
        shown);
    // The chart colour at the middle of the profile box must appear in every row, so hiding the
    // logo never blanks the rest of the page.
    QVERIFY(test::near(test::colourAt(page, dataReportLayout(), o.x() + 1013 + 4477, o.y() + 3029 + 3307),
                       test::ChartColour));
  }

  void demonstrationNormsSaySo() {
    ProfileOutput p = test::sampleProfile();
    // The demonstration notice appears only after demonstrationNorms is set. Everything else in
    // the profile stays the same between the two checks.
    QVERIFY(!byName(dataReportElements(p, sampleClinic(false, false))).contains("demoNotice"));
    p.demonstrationNorms = true;
    QCOMPARE(byName(dataReportElements(p, sampleClinic(false, false))).value("demoNotice").text,
             QString::fromUtf8(reports::texts::DemoNormsNotice));
  }

  // Filled competence answers take the lower part of the interpretation's room; none, no section.
  void competenceOnlyWhenFilled() {
    ProfileOutput p = test::sampleProfile();
    const auto without = byName(dataReportElements(p, sampleClinic(false, false)));
    QVERIFY(!without.contains("competence"));
    // Two parts: the first holds two answers and the second holds one. This exercises both the
    // join between answers and the break between parts.
    p.competence = {{QStringLiteral("Sports-Part"), {QStringLiteral("Sport-A: Swimming"), QStringLiteral("None: yes")}},
                    {QStringLiteral("School-Part"), {QStringLiteral("Best: Kind")}}};
    const auto with = byName(dataReportElements(p, sampleClinic(false, false)));
    const ReportElement c = with.value("competence");
    // The expected text is the heading and then one line per part: the part name, ": ", and its
    // answers joined by CompetenceJoin. Lines are separated by "\n", with nothing after the last
    // one.
    QCOMPARE(c.text, QString::fromUtf8(reports::texts::CompetenceHeading) + "\nSports-Part: Sport-A: Swimming" +
                         QString::fromUtf8(reports::texts::CompetenceJoin) + "None: yes\nSchool-Part: Best: Kind");
    const QRectF interpretation = with.value("interpretation").box;
    // The interpretation keeps its top edge and ends above the competence box. The competence box
    // ends where the interpretation alone used to end, so together they fill the same room.
    QVERIFY(interpretation.bottom() < c.box.top());
    QCOMPARE(c.box.bottom(), without.value("interpretation").box.bottom());
    QCOMPARE(interpretation.top(), without.value("interpretation").box.top());
    // pdfText gives a null string when pdftotext is missing. The PDF checks are then skipped, but
    // the layout checks above have already run.
    const QString text = test::pdfText(dataReportPdf(p, sampleClinic(false, false)).valueOr(QByteArray()));
    if (text.isNull())
      QSKIP("pdftotext is not installed");
    QVERIFY2(text.contains("Swimming") && text.contains("Line-One"), qPrintable(text));
  }

  void tooManyMissingItemsSaySo() {
    ProfileOutput p = test::sampleProfile();
    // Eight missing items is the largest count with no validity notice; nine brings it in.
    p.subject.missingItems = 8;
    QVERIFY(!byName(dataReportElements(p, sampleClinic(false, false))).contains("validityNotice"));
    p.subject.missingItems = 9;
    QCOMPARE(byName(dataReportElements(p, sampleClinic(false, false))).value("validityNotice").text,
             QString::fromUtf8(scoring::texts::TooManyUnanswered));
  }

  void pdfHasVectorTextAndTheProfileAtItsResolution() {
    auto log = std::make_shared<test::PaintLog>();
    const ProfileOutput p = test::sampleProfile(log);
    // The log passed to sampleProfile records the DPI of every device the profile picture is
    // painted on.
    auto pdf = dataReportPdf(p, sampleClinic(true, true));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QVERIFY(pdf->startsWith("%PDF"));
    // The profile is painted on the PDF itself at its resolution, not stretched from the screen picture.
    QCOMPARE(log->dpis, QList<int>{1200});
    const QString text = test::pdfText(*pdf);
    if (text.isNull())
      QSKIP("pdftotext is not installed");
    // These words are searched for in the extracted text. They are only found if the PDF holds
    // real text rather than a picture of the page.
    for (const char *word : {"Clinic-Name", "Profile-Title", "Line-One", "Line-Two", "Address-Line", "Phone-1",
                             "Mail-2", "Ahmadi", "1402/05/01"})
      QVERIFY2(text.contains(QLatin1String(word)), word);
  }

  void previewShowsThePageOfTheStoredClinic() {
    // The stored Theme row and the logo file in the program directory supply the clinic header. No
    // in-memory header is passed to showDataReport.
    test::ProgramDirFixture fx;
    {
      auto settings = fx.settings();
      auto rows = store::selectAll(*settings, store::schema::table::Theme);
      QVERIFY(store::updateById(*settings, store::schema::table::Theme, store::rowId(rows->first()),
                                {{store::schema::field::ClinicName, "Clinic-Name"},
                                 {store::schema::field::Telegram, "Phone-2"},
                                 {store::schema::field::PrintLogo, "1"}})
                  .ok());
    }
    QImage logo(100, 100, QImage::Format_RGB32);
    logo.fill(test::LogoColour);
    // The logo is saved as JPG. Compression shifts its colour slightly, which is why the check
    // below allows a tolerance of 60 instead of the default 24.
    QVERIFY(logo.save(fx.dir().logoFile(), "JPG"));
    test::MessageRecorder messages;
    QList<reports::ui::PagePreview> shown;
    // The handler captures the preview instead of opening a dialog.
    reports::ui::setPreviewHandler([&](QWidget *, const reports::ui::PagePreview &p) { shown << p; });
    const ProfileOutput profile = test::sampleProfile();
    reports::ui::showDataReport(nullptr, vorp::ui::AppContext{fx.dir(), {}, 0}, profile);
    // The handler is cleared before any assertion can return early. Otherwise the next test would
    // find a handler still capturing this test's local list.
    reports::ui::setPreviewHandler(nullptr);
    QCOMPARE(messages.messages.size(), 0);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("Profile-Title"));
    // The preview's own layout and paint function are rendered. This checks the page that would
    // actually be shown, logo included.
    const QImage page = test::renderPage(shown.first().layout, 60, shown.first().paint);
    const QPointF o = bodyOrigin();
    QVERIFY(test::near(test::colourAt(page, shown.first().layout, o.x() + 114 + 757, o.y() + 149 + 697),
                       test::LogoColour, 60));
    // The preview's PDF must carry the stored clinic name and the Telegram field. Those words are
    // checked only when pdftotext is available.
    auto pdf = shown.first().pdf();
    QVERIFY(pdf.ok());
    const QString text = test::pdfText(*pdf);
    if (!text.isNull())
      QVERIFY(text.contains(QLatin1String("Clinic-Name")) && text.contains(QLatin1String("Phone-2")));
  }

  // A long interpretation is printed whole: smaller or in two columns, never cut off, and never
  // with a scale's heading at the foot of one column and its status at the top of the next.
  void longTextIsSetWhole_data() {
    QTest::addColumn<int>("pairs");
    QTest::addColumn<int>("columns");
    // There is one disclaimer line plus two lines for each pair: 10 pairs give 21 lines, which
    // need two columns; 6 pairs give 13 lines, which fit in one.
    QTest::newRow("syndrome interpretation: 21 lines") << 10 << 2;
    QTest::newRow("dsm interpretation: 13 lines") << 6 << 1;
    QTest::newRow("a short text") << 1 << 1;
  }
  void longTextIsSetWhole() {
    QFETCH(int, pairs);
    QFETCH(int, columns);
    QStringList lines{QStringLiteral("This is a system interpretation and must be confirmed by a psychologist.")};
    for (int i = 0; i < pairs; ++i)
      lines << QStringLiteral("Scale heading %1:").arg(i)
            << QStringLiteral(" status: the subject is in the normal range ");
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const auto e = byName(dataReportElements(test::sampleProfile(nullptr, text), sampleClinic(false, false)));
    // The style is rebuilt here and the text laid out again in the interpretation box: 10 points,
    // shrinking to 6.5 at the least, wrapped, in at most two columns.
    page::TextStyle style;
    style.points = 10;
    style.minPoints = 6.5;
    style.wrap = true;
    style.maxColumns = 2;
    const page::TextLayout layout = page::layoutText(e.value("interpretation").box, text, style);
    QVERIFY(!layout.clipped);
    QCOMPARE(layout.columns.size(), columns);
    QStringList placed;
    for (const QStringList &c : layout.columns) {
      // A column ending in ':' would leave a scale heading separated from its status line in the
      // next column.
      QVERIFY(!c.last().endsWith(QLatin1Char(':')));
      placed += c;
    }
    // Joining the columns in order must give back every input line, so no line is dropped or
    // reordered.
    QCOMPARE(placed, lines);
  }

  // The preview's PDF command writes the page where the user says, or says why it could not.
  void previewSavesPdf_data() {
    QTest::addColumn<bool>("blocked");
    QTest::newRow("written") << false;
    QTest::newRow("a folder in the way") << true;
  }
  void previewSavesPdf() {
    QFETCH(bool, blocked);
    test::ProgramDirFixture fx;
    test::MessageRecorder messages;
    test::PromptRecorder prompts;
    const QString path = fx.dir().file(QStringLiteral("chosen.pdf"));
    // A folder at the chosen path makes writing the PDF file fail.
    if (blocked)
      QVERIFY(QDir().mkdir(path));
    // The next save prompt answers with this path.
    prompts.nextFile(path);
    auto preview = reports::ui::dataReportPreview(fx.dir(), test::sampleProfile());
    QVERIFY(preview.ok());
    // The default PDF name is built from subject code "1".
    QCOMPARE(preview->pdfPath, fx.dir().file(QStringLiteral("VORP-1-profile.pdf")));
    // The dialog is created without a parent, so the unique_ptr owns it and deletes it at the end
    // of the test.
    std::unique_ptr<QPrintPreviewDialog> dialog(reports::ui::createPreviewDialog(nullptr, *preview));
    auto *save = dialog->findChild<QAction *>(QStringLiteral("savePdf"));
    QVERIFY(save);
    save->trigger();
    // Each row expects exactly one file prompt and one message. The message is an error naming the
    // path when the write was blocked, and an information message otherwise.
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(messages.messages.size(), 1);
    if (blocked) {
      QCOMPARE(messages.last().icon, vorp::ui::Icon::Error);
      QVERIFY(messages.last().text.contains(path));
    } else {
      QCOMPARE(messages.last().icon, vorp::ui::Icon::Information);
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QVERIFY(f.readAll().startsWith("%PDF"));
    }
  }

  void unreadableSettingsAreNamed() {
    test::ProgramDirFixture fx;
    QFile theme(fx.dir().file(store::schema::file::Settings));
    QVERIFY(theme.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings file is replaced with 4096 bytes of 'x'. The report must then stop with one
    // error message and never reach the preview.
    theme.write(QByteArray(4096, 'x'));
    theme.close();
    test::MessageRecorder messages;
    bool previewed = false;
    reports::ui::setPreviewHandler([&](QWidget *, const reports::ui::PagePreview &) { previewed = true; });
    reports::ui::showDataReport(nullptr, vorp::ui::AppContext{fx.dir(), {}, 0}, test::sampleProfile());
    reports::ui::setPreviewHandler(nullptr);
    QVERIFY(!previewed);
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.last().icon, vorp::ui::Icon::Error);
  }
};

VORP_TEST_CLASS(TestDataReport)
#include "tst_report_data.moc"
