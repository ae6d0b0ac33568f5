/*
 * Feeds xlsx::readSheet archive bytes built by the fixtures, together with a sheet name and a
 * predicate that picks which (row, column) cells to keep. It checks the text given for each kind
 * of cell, the package layouts accepted, and the reason text of each refusal. It also checks that
 * cells outside the predicate are skipped and that the part size limit holds. Rows and columns are
 * 1-based: text(2, 3) is C2 and text(3, 26) is Z3, where packageWithRow2 puts the marker.
 */
#include "support/TestMain.h"
#include "tst_workbookfixtures.h"
#include "workbook/WorkbookLayout.h"
#include "workbook/XlsxReader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using namespace vorp::workbook;
namespace wt = vorp::test::workbook;

namespace {
const QString Sheet = QString::fromLatin1(workbook::SheetName);
// Keeps every cell, so nothing is filtered out before conversion.
bool everyCell(int, int) { return true; }
} // namespace

// The .xlsx reader against what spreadsheet programs actually write.
class TestWorkbookReader : public QObject {
  Q_OBJECT
private slots:
  void cellValues_data() {
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QString>("expected");
    // Three shared items at indices 0, 1 and 2; the third is rich text in two runs plus a phonetic
    // run.
    const QByteArray ss =
        "<si><t>words</t></si><si><t xml:space=\"preserve\"> 2 </t></si>"
        "<si><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>";
    QTest::newRow("shared string") << QByteArray("<c r=\"C2\" t=\"s\"><v>0</v></c>") << ss << "words";
    QTest::newRow("shared string keeps blanks") << QByteArray("<c r=\"C2\" t=\"s\"><v>1</v></c>") << ss << " 2 ";
    // Runs "ri" and "ch" join to "rich"; the phonetic run's "x" is left out.
    QTest::newRow("rich shared string, no phonetic") << QByteArray("<c r=\"C2\" t=\"s\"><v>2</v></c>") << ss << "rich";
    QTest::newRow("number 1") << QByteArray("<c r=\"C2\"><v>1</v></c>") << QByteArray() << "1";
    // Numbers come back in a short form: both 1.0 and 2E0 give the integer text.
    QTest::newRow("number written 1.0") << QByteArray("<c r=\"C2\" t=\"n\"><v>1.0</v></c>") << QByteArray() << "1";
    QTest::newRow("number with exponent") << QByteArray("<c r=\"C2\"><v>2E0</v></c>") << QByteArray() << "2";
    QTest::newRow("fraction") << QByteArray("<c r=\"C2\"><v>0.5</v></c>") << QByteArray() << "0.5";
    // The sum's binary rounding tail is dropped, so 0.30000000000000004 reads as 0.3.
    QTest::newRow("binary noise of a sum")
        << QByteArray("<c r=\"C2\"><v>0.30000000000000004</v></c>") << QByteArray() << "0.3";
    QTest::newRow("inline string") << QByteArray("<c r=\"C2\" t=\"inlineStr\"><is><t>دو</t></is></c>") << QByteArray()
                                   << "دو";
    QTest::newRow("rich inline string")
        << QByteArray("<c r=\"C2\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>") << QByteArray()
        << "ab";
    QTest::newRow("boolean true") << QByteArray("<c r=\"C2\" t=\"b\"><v>1</v></c>") << QByteArray() << "TRUE";
    QTest::newRow("boolean false") << QByteArray("<c r=\"C2\" t=\"b\"><v>0</v></c>") << QByteArray() << "FALSE";
    // Formula cells give their cached value; the formula text itself is ignored.
    QTest::newRow("formula, cached number") << QByteArray("<c r=\"C2\"><f>1+1</f><v>2</v></c>") << QByteArray() << "2";
    QTest::newRow("formula, cached text")
        << QByteArray("<c r=\"C2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>") << QByteArray() << "ab";
    QTest::newRow("formula, cached error")
        << QByteArray("<c r=\"C2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>") << QByteArray() << "#DIV/0!";
    // A cell with a style and no value reads as the empty text.
    QTest::newRow("styled empty cell") << QByteArray("<c r=\"C2\" s=\"3\"/>") << QByteArray() << "";
    QTest::newRow("lower-case reference") << QByteArray("<c r=\"c2\"><v>2</v></c>") << QByteArray() << "2";
    // Without r attributes, cells are placed by position: the third <c> of row 2 is C2, and the
    // two 9s land in A2 and B2.
    QTest::newRow("no references: third cell of the row")
        << QByteArray("<c><v>9</v></c><c><v>9</v></c><c><v>0</v></c>") << QByteArray() << "0";
  }
  void cellValues() {
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, shared);
    QFETCH(QString, expected);
    auto cells = xlsx::readSheet(wt::packageWithRow2(cell, shared), Sheet, everyCell);
    QVERIFY2(cells.ok(), qPrintable(cells.error()));
    QCOMPARE(cells->text(2, 3), expected);
    // The marker in row 3 must still read, showing the row-2 cell did not disturb the rows after
    // it.
    QCOMPARE(cells->text(3, 26), QString::fromLatin1(workbook::Marker));
  }

  // Layouts of the package that other writers use.
  void packageVariants_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("sheet");
    const QByteArray row = "<row r=\"2\"><c r=\"C2\"><v>1</v></c></row>";
    // The package names its sheet "vorp" while the lookup uses Sheet; the row expects the name
    // match to ignore case.
    QTest::newRow("sheet name in other case") << wt::zip(wt::minimalPackage(row, {}, "vorp")) << Sheet;
    wt::Parts absolute = wt::minimalPackage(row);
    for (auto &p : absolute)
      if (p.first == "xl/_rels/workbook.xml.rels")
        p.second.replace("Target=\"worksheets/sheet1.xml\"", "Target=\"/xl/worksheets/sheet1.xml\"");
    QTest::newRow("absolute relationship target") << wt::zip(absolute) << Sheet;
    wt::Parts strict = wt::minimalPackage(row);
    for (auto &p : strict) {
      // Swaps both namespace URIs for their strict forms in every part.
      p.second.replace("http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                       "http://purl.oclc.org/ooxml/officeDocument/relationships");
      p.second.replace("http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                       "http://purl.oclc.org/ooxml/spreadsheetml/main");
    }
    QTest::newRow("strict namespaces") << wt::zip(strict) << Sheet;
    // Neither row has an r attribute: the second row counts as row 2 and its third cell as column
    // 3, so C2 is "1".
    wt::Parts noRootRels = wt::minimalPackage("<row><c><v>5</v></c></row><row><c/><c/><c><v>1</v></c></row>");
    // With _rels/.rels gone, the reader must still reach the workbook part.
    noRootRels.removeIf([](const auto &p) { return p.first == "_rels/.rels"; });
    QTest::newRow("no package relationships, no row numbers") << wt::zip(noRootRels) << Sheet;
  }
  void packageVariants() {
    QFETCH(QByteArray, data);
    QFETCH(QString, sheet);
    auto cells = xlsx::readSheet(data, sheet, everyCell);
    QVERIFY2(cells.ok(), qPrintable(cells.error()));
    QCOMPARE(cells->text(2, 3), QStringLiteral("1"));
  }

  // Everything that must be refused with a reason rather than read as something.
  void refusals_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray good = wt::packageWithRow2("<c r=\"C2\"><v>1</v></c>");
    // Each reason is a fragment that the error text must contain.
    QTest::newRow("empty file") << QByteArray() << "workbook";
    QTest::newRow("plain text") << QByteArray("code,answer\n1,2\n") << "zip";
    // Keeping the first half of a valid archive cuts off its end.
    QTest::newRow("truncated") << good.left(good.size() / 2) << "zip";
    // The package's only sheet is named Sheet1, so no sheet by the program's name exists.
    QTest::newRow("missing sheet") << wt::zip(wt::minimalPackage("", {}, "Sheet1")) << "no worksheet named";
    QTest::newRow("shared string out of range")
        << wt::packageWithRow2("<c r=\"C2\" t=\"s\"><v>7</v></c>", "<si><t>a</t></si>") << "shared string";
    QTest::newRow("broken sheet xml") << wt::packageWithRow2("<c r=\"C2\"><v>1</c>") << "line";
    QTest::newRow("cell reference out of range")
        << wt::packageWithRow2("<c r=\"C99999999\"><v>1</v></c>") << "not valid";
    wt::Parts noSheetPart = wt::minimalPackage("");
    noSheetPart.removeIf([](const auto &p) { return p.first == "xl/worksheets/sheet1.xml"; });
    QTest::newRow("sheet part missing") << wt::zip(noSheetPart) << "no part";
    // Flip a byte inside the compressed sheet: the checksum no longer matches.
    QByteArray corrupt = wt::zip(wt::minimalPackage(QByteArray("<row r=\"2\">") + QByteArray(400, ' ') + "</row>"));
    // 24 is the length of the part name, so the search starts just past the first place that name
    // appears.
    const qsizetype from = corrupt.indexOf("xl/worksheets/sheet1.xml") + 24;
    qsizetype next = corrupt.indexOf("PK\x01\x02", from);
    // Whichever of the two signatures comes first after that point ends the span taken as the
    // entry's data.
    if (const qsizetype local = corrupt.indexOf("PK\x03\x04", from); local >= 0 && local < next)
      next = local;
    const qsizetype at = (from + next) / 2; // the middle of its compressed data
    corrupt[at] = char(corrupt[at] ^ 0x55);
    // The error must name the damaged part.
    QTest::newRow("damaged entry") << corrupt << "sheet1.xml";
  }
  void refusals() {
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    auto cells = xlsx::readSheet(data, Sheet, everyCell);
    QVERIFY(!cells.ok());
    QVERIFY2(cells.error().contains(reason), qPrintable(cells.error()));
  }

  void onlyWantedCellsAreKept() {
    auto cells = xlsx::readSheet(wt::packageWithRow2("<c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>2</v></c>"), Sheet,
                                 [](int row, int column) { return row == 2 && column == 3; });
    QVERIFY(cells.ok());
    QCOMPARE(cells->size(), 1);
    QCOMPARE(cells->text(2, 3), QStringLiteral("2"));
    // A bad value in a cell nobody reads does not spoil the workbook.
    cells = xlsx::readSheet(wt::packageWithRow2("<c r=\"A2\" t=\"s\"><v>99</v></c><c r=\"C2\"><v>2</v></c>"), Sheet,
                            [](int, int column) { return column == 3; });
    QVERIFY2(cells.ok(), qPrintable(cells.error()));
  }

  void zipBombIsRefused() {
    // Blanks past the part limit compress to a few dozen kilobytes; reading stops at the limit.
    QByteArray big(xlsx::MaxPartBytes + 1024, ' ');
    // The sheet data is 1024 bytes over MaxPartBytes, so the part is just past the limit.
    auto cells = xlsx::readSheet(wt::zip(wt::minimalPackage(big)), Sheet, everyCell);
    QVERIFY(!cells.ok());
    QVERIFY2(cells.error().contains("too large"), qPrintable(cells.error()));
  }
};

VORP_TEST_CLASS(TestWorkbookReader)
#include "tst_workbookreader.moc"
