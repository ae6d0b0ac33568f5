// The Word report: the .docx package read back part by part, the paragraphs and their order, the
// picture relationship, the fixed file names, the closing message and failed writes.

#include "base/ui/Desktop.h"
#include "reports/Docx.h"
#include "reports/Texts.h"
#include "reports/WordReport.h"
#include "reports/ui/ReportActions.h"
#include "scoring/Texts.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_report_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace vorp;
using namespace vorp::reports;

namespace {

// The WordprocessingML and relationships namespace URIs. Elements are matched by namespace URI, so
// the prefixes used in the XML do not matter.
constexpr auto NsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto NsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// One paragraph of word/document.xml as a reader sees it.
struct ReadParagraph {
  QString text;
  // bidi comes from a w:bidi inside w:pPr. allRunsRtl starts true and is ANDed with each run's
  // w:rtl at the run's end, so a paragraph without runs still counts as right to left.
  bool bidi = false;
  bool allRunsRtl = true;
  int runs = 0;
  QString pictureRel; // r:embed of an inline picture
};

// Streams document.xml while keeping a pointer to the paragraph being read. The pointer stays
// valid because out only grows at the next w:p start, which replaces it. It is cleared at w:p end,
// so runs outside any paragraph are ignored.
QList<ReadParagraph> paragraphsOf(const QByteArray &documentXml, QString *error = nullptr) {
  QList<ReadParagraph> out;
  QXmlStreamReader r(documentXml);
  ReadParagraph *p = nullptr;
  bool inRun = false, runRtl = false, inPPr = false;
  while (!r.atEnd()) {
    r.readNext();
    const bool w = r.namespaceUri() == QLatin1String(NsW);
    if (r.isStartElement()) {
      if (w && r.name() == QLatin1String("p")) {
        out.append(ReadParagraph{});
        p = &out.last();
      } else if (p && w && r.name() == QLatin1String("pPr")) {
        inPPr = true;
      } else if (p && inPPr && w && r.name() == QLatin1String("bidi")) {
        p->bidi = true;
      } else if (p && w && r.name() == QLatin1String("r")) {
        inRun = true;
        runRtl = false;
        ++p->runs;
      } else if (inRun && w && r.name() == QLatin1String("rtl")) {
        runRtl = true;
      } else if (inRun && w && r.name() == QLatin1String("t")) {
        // readElementText consumes everything up to the end of w:t. The texts of all runs are
        // joined without separators.
        p->text += r.readElementText();
      } else if (inRun && r.name() == QLatin1String("blip")) {
        p->pictureRel = r.attributes().value(QLatin1String(NsR), QLatin1String("embed")).toString();
      }
    } else if (r.isEndElement()) {
      if (w && r.name() == QLatin1String("pPr"))
        inPPr = false;
      else if (w && r.name() == QLatin1String("r") && inRun) {
        inRun = false;
        p->allRunsRtl = p->allRunsRtl && runRtl;
      } else if (w && r.name() == QLatin1String("p"))
        p = nullptr;
    }
  }
  // The XML error is reported only when a holder is passed; the paragraphs read before the error
  // are still returned.
  if (error && r.hasError())
    *error = r.errorString();
  return out;
}

// Relationship id -> (type, target) of a .rels part.
QHash<QString, QPair<QString, QString>> relsOf(const QByteArray &xml) {
  QHash<QString, QPair<QString, QString>> out;
  QXmlStreamReader r(xml);
  // readNextStartElement also returns false on end elements, so the loop keeps going until atEnd.
  // Each Relationship adds Id -> (Type, Target), and a repeated Id keeps the last one.
  while (r.readNextStartElement() || !r.atEnd()) {
    if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
      out.insert(r.attributes().value(QLatin1String("Id")).toString(),
                 {r.attributes().value(QLatin1String("Type")).toString(),
                  r.attributes().value(QLatin1String("Target")).toString()});
    if (r.atEnd())
      break;
  }
  return out;
}

QByteArray buildWord(const ProfileOutput &p) {
  // A fixed UTC timestamp keeps the document's properties independent of when the test runs. A
  // failed build is printed and yields empty bytes, on which the later checks then fail.
  auto bytes = docx::build(wordDocument(p, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC)));
  if (!bytes)
    qWarning() << bytes.error();
  // Saves the built package to a file for manual inspection when keepForLooking is enabled.
  test::keepForLooking(QStringLiteral("word%1.docx"), [&](const QString &path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(bytes.valueOr(QByteArray()));
  });
  return bytes.valueOr(QByteArray());
}

QByteArray readFile(const QString &path) {
  QFile f(path);
  // Returns empty bytes when the file cannot be opened, for example when a folder stands at that
  // path.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString closingMessage() {
  // The expected message is the head text, four CRLF pairs, and then the tail text.
  return QString::fromUtf8(reports::texts::FileCreatedHead) + QStringLiteral("\r\n\r\n\r\n\r\n") +
         QString::fromUtf8(reports::texts::FileCreatedTail);
}

} // namespace

class TestDocx : public QObject {
  Q_OBJECT
private slots:
  void packageHoldsEveryPartAndThePicture() {
    const QByteArray package = buildWord(test::sampleProfile());
    // A .docx is a ZIP package, and a ZIP local file header begins with "PK".
    QVERIFY(package.startsWith("PK"));
    auto names = docx::partNames(package);
    QVERIFY2(names.ok(), qPrintable(names.error()));
    // The content-types part must be the first entry in the package.
    QCOMPARE(names->first(), QStringLiteral("[Content_Types].xml"));
    for (const char *part : {docx::part::PackageRels, docx::part::Core, docx::part::App, docx::part::Body,
                             docx::part::BodyRels, docx::part::Styles, docx::part::Settings, docx::part::FontTable})
      QVERIFY2(names->contains(QLatin1String(part)), part);

    const QString types = QString::fromUtf8(docx::readPart(package, docx::part::ContentTypes).value());
    QVERIFY(types.contains(QLatin1String(
        "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"")));
    QVERIFY(types.contains(QLatin1String("Extension=\"png\" ContentType=\"image/png\"")));
    const auto packageRels = relsOf(docx::readPart(package, docx::part::PackageRels).value());
    bool mainFound = false;
    // The package must have a relationship whose type ends in /officeDocument and whose target is
    // word/document.xml.
    for (const auto &rel : packageRels)
      mainFound = mainFound || (rel.first.endsWith(QLatin1String("/officeDocument")) &&
                                rel.second == QLatin1String("word/document.xml"));
    QVERIFY(mainFound);
    QVERIFY(QString::fromUtf8(docx::readPart(package, docx::part::Core).value())
                .contains(QLatin1String("<dc:title>Profile-Title</dc:title>")));

    // The picture paragraph points at an image relationship whose target is in the package and is a PNG
    // scaled from the window picture with its proportions.
    QString error;
    const auto paragraphs = paragraphsOf(docx::readPart(package, docx::part::Body).value(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString rel;
    // If several paragraphs hold pictures, the last relationship id is the one kept.
    for (const auto &p : paragraphs)
      if (!p.pictureRel.isEmpty())
        rel = p.pictureRel;
    QVERIFY(!rel.isEmpty());
    const auto bodyRels = relsOf(docx::readPart(package, docx::part::BodyRels).value());
    QVERIFY(bodyRels.contains(rel));
    QVERIFY(bodyRels.value(rel).first.endsWith(QLatin1String("/image")));
    // Targets in document.xml.rels are relative to the word/ folder.
    auto image = docx::readPart(package, QStringLiteral("word/") + bodyRels.value(rel).second);
    QVERIFY2(image.ok(), qPrintable(image.error()));
    QImage picture = QImage::fromData(*image, "PNG");
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(1860, 1296));
    // The centre pixel must be close to the chart colour, which shows the chart was actually drawn
    // into the image.
    QVERIFY(test::near(picture.pixelColor(picture.width() / 2, picture.height() / 2), test::ChartColour));
  }

  void paragraphsInOrderAllRightToLeft_data() {
    QTest::addColumn<QString>("interpretation");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<int>("missing");       // items unanswered or invalid
    QTest::addColumn<QStringList>("texts"); // "<picture>" marks the picture paragraph
    const QString pic = QStringLiteral("<picture>");
    const QString tooMany = QString::fromUtf8(scoring::texts::TooManyUnanswered);
    QTest::newRow("interpretation lines become paragraphs")
        << QStringLiteral("Line-One\r\nLine-Two\r\n") << false << 0
        << QStringList{"", pic, "", "Subject-Line 1", "", "Line-One", "Line-Two", ""};
    QTest::newRow("no stored interpretation: two empty lines")
        << QString() << false << 0 << QStringList{"", pic, "", "Subject-Line 1", "", ""};
    // A bare \n splits lines just like \r\n, and the control character is dropped, so the two
    // lines are "A" and "BC". The literal is split after \x01 so the hex escape does not take C as
    // a further digit.
    QTest::newRow("bare line feeds and a control character")
        << QStringLiteral("A\nB\x01"
                          "C")
        << false << 0 << QStringList{"", pic, "", "Subject-Line 1", "", "A", "BC"};
    QTest::newRow("demonstration norms say so first")
        << QStringLiteral("X") << true << 0
        << QStringList{QString::fromUtf8(reports::texts::DemoNormsNotice), "", pic, "", "Subject-Line 1", "", "X"};
    QTest::newRow("eight items missing: no warning")
        << QStringLiteral("X") << false << 8 << QStringList{"", pic, "", "Subject-Line 1", "", "X"};
    QTest::newRow("nine items missing: the warning first")
        << QStringLiteral("X") << false << 9 << QStringList{tooMany, "", pic, "", "Subject-Line 1", "", "X"};
    QTest::newRow("both notices")
        << QStringLiteral("X") << true << 9
        << QStringList{
               QString::fromUtf8(reports::texts::DemoNormsNotice), tooMany, "", pic, "", "Subject-Line 1", "", "X"};
  }
  void paragraphsInOrderAllRightToLeft() {
    QFETCH(QString, interpretation);
    QFETCH(bool, demo);
    QFETCH(int, missing);
    QFETCH(QStringList, texts);
    ProfileOutput p = test::sampleProfile(nullptr, interpretation);
    p.demonstrationNorms = demo;
    p.subject.missingItems = missing;
    QString error;
    const auto paragraphs = paragraphsOf(docx::readPart(buildWord(p), docx::part::Body).valueOr(QByteArray()), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList seen;
    for (const auto &para : paragraphs) {
      seen << (para.pictureRel.isEmpty() ? para.text : QStringLiteral("<picture>"));
      // Every paragraph, the empty ones included, must be marked bidi and have only right-to-left
      // runs.
      QVERIFY(para.bidi);
      QVERIFY(para.allRunsRtl);
    }
    QCOMPARE(seen, texts);
  }

  void exportWritesFixedNamesAndOpensTheDocument_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("picture");
    QTest::newRow("syndrome") << int(ProfileKind::Syndrome) << "VORPIR.docx"
                              << ".bmp";
    QTest::newRow("dsm") << int(ProfileKind::Dsm) << "VORP2IR.docx"
                         << "VORP2IRpic.bmp";
  }
  void exportWritesFixedNamesAndOpensTheDocument() {
    QFETCH(int, kind);
    QFETCH(QString, document);
    QFETCH(QString, picture);
    test::ProgramDirFixture fx;
    test::MessageRecorder messages;
    QList<QUrl> opened;
    // The URL opener is replaced so the test records what would be opened instead of launching a
    // viewer.
    vorp::ui::setUrlOpener([&](const QUrl &u) {
      opened << u;
      return true;
    });
    ProfileOutput p = test::sampleProfile();
    p.kind = ProfileKind(kind);
    // The context holds the program folder, an empty connections value and 0.
    vorp::ui::AppContext ctx{fx.dir(), {}, 0};
    reports::ui::exportWord(nullptr, ctx, p);
    // Puts back the default opener so later tests open URLs normally again.
    vorp::ui::setUrlOpener(nullptr);

    const QString docPath = fx.dir().file(document);
    const QByteArray bytes = readFile(docPath);
    QVERIFY(bytes.startsWith("PK"));
    // Stored with its content: the interpretation is in the file on disk.
    QVERIFY(QString::fromUtf8(docx::readPart(bytes, docx::part::Body).value()).contains(QLatin1String("Line-Two")));
    QImageReader bmp(fx.dir().file(picture));
    QCOMPARE(bmp.format(), QByteArray("bmp"));
    // The bitmap next to the document has the hand-over picture's size.
    QCOMPARE(bmp.size(), p.picture.size());
    // The written document must be opened exactly once, by its local file path.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(docPath)});
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.last().title, QString::fromUtf8(reports::texts::MessageTitle));
    QCOMPARE(messages.last().text, closingMessage());
    QCOMPARE(messages.last().icon, vorp::ui::Icon::Information);
  }

  void failedWriteNamesTheFileAndNoSuccess_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a folder in the way of the document") << "folder";
    QTest::newRow("read-only program folder") << "read-only";
  }
  void failedWriteNamesTheFileAndNoSuccess() {
    QFETCH(QString, obstacle);
    test::ProgramDirFixture fx;
    const QString docPath = fx.dir().file(QStringLiteral("VORPIR.docx"));
    std::unique_ptr<test::ReadOnlyFolder> readOnly;
    if (obstacle == QLatin1String("folder")) {
      // A folder with the document's name stands in the way, so the file cannot be written there.
      QVERIFY(QDir(fx.path()).mkdir(QStringLiteral("VORPIR.docx")));
    } else {
      readOnly = std::make_unique<test::ReadOnlyFolder>(fx.path());
      // When the folder cannot be made read-only for this user, active() is false and the row is
      // skipped.
      if (!readOnly->active())
        QSKIP("this user writes into read-only folders");
    }
    test::MessageRecorder messages;
    bool opened = false;
    vorp::ui::setUrlOpener([&](const QUrl &) { return opened = true; });
    reports::ui::exportWord(nullptr, vorp::ui::AppContext{fx.dir(), {}, 0}, test::sampleProfile());
    vorp::ui::setUrlOpener(nullptr);
    // Write access is restored before the checks run.
    readOnly.reset();

    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.last().icon, vorp::ui::Icon::Error);
    QVERIFY2(messages.last().text.contains(docPath), qPrintable(messages.last().text));
    QVERIFY(!opened);
    // isFile is false both when nothing was written and when the blocking folder is still there,
    // so this check holds for both obstacles.
    QVERIFY(!QFileInfo(docPath).isFile());
  }
};

VORP_TEST_CLASS(TestDocx)
#include "tst_docx.moc"
