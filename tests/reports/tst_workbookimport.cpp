/*
 * Checks the answer-workbook path end to end. It covers how the 119 slots map onto Answer fields
 * and how readAnswerWorkbook handles its input. That input is either files written by the fixtures
 * or files saved by LibreOffice, which it turns into one text per slot or refuses with an outcome
 * and a detail. It also checks how saveAnswerSlots stores a full slot list into a subject's Answer
 * row, and what writeBlankWorkbook produces. Store tests each build a fresh ProgramDirFixture and
 * work through its subjects connection, while workbook tests write into a QTemporaryDir removed at
 * the end of each test.
 */
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_workbookfixtures.h"
#include "workbook/WorkbookBlank.h"
#include "workbook/WorkbookImport.h"
#include "workbook/WorkbookLayout.h"
#include "workbook/XlsxReader.h"

#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace vorp;
using namespace vorp::workbook;
namespace wt = vorp::test::workbook;

namespace {
// The answers a test workbook carries: 0, 1, 2 in turn, with the parts of item 56 standing out.
QMap<int, QVariant> cycleAnswers() {
  // Ints are stored so the cells are written as numbers: slot 4 holds 1 and slot 119 holds 2.
  QMap<int, QVariant> a;
  for (int slot = 1; slot <= SlotCount; ++slot)
    a.insert(slot, slot % 3);
  return a;
}

QString unzipPart(const QString &path, const char *part) {
  int err = 0;
  // Returns an empty string when the archive cannot be opened or the part is absent, so the
  // contains() checks that use it then fail.
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z)
    return {};
  QByteArray out;
  if (zip_file_t *f = zip_fopen(z, part, 0)) {
    char buf[4096];
    zip_int64_t n;
    // Reads in 4096-byte chunks until zip_fread reports the end (0) or an error (negative).
    while ((n = zip_fread(f, buf, sizeof buf)) > 0)
      out.append(buf, qsizetype(n));
    zip_fclose(f);
  }
  zip_discard(z);
  return QString::fromUtf8(out);
}
} // namespace

// Reading answer workbooks into values, storing the values, and the blank workbook.
class TestWorkbookImport : public QObject {
  Q_OBJECT
private slots:
  void slotsMapToTheAnswerFields() {
    // Slots 1..119 cover items 1..113 because item 56 takes seven slots (56 and 56b..56g). Slots
    // 1..56 keep their number, 57..62 are 56b..56g, and from 63 on slot n is item n - 6, so 119 is
    // 113.
    QCOMPARE(fieldOfSlot(1), QStringLiteral("1"));
    QCOMPARE(fieldOfSlot(55), QStringLiteral("55"));
    QCOMPARE(fieldOfSlot(56), QStringLiteral("56")); // item 56 part a: no field "56a"
    QCOMPARE(fieldOfSlot(57), QStringLiteral("56b"));
    QCOMPARE(fieldOfSlot(62), QStringLiteral("56g"));
    QCOMPARE(fieldOfSlot(63), QStringLiteral("57"));
    QCOMPARE(fieldOfSlot(119), QStringLiteral("113"));
    // At both ends, slot n sits on sheet row n + 1.
    QCOMPARE(slotRow(1), 2);
    QCOMPARE(slotRow(119), 120);
  }

  void readsWorkbooks_data() {
    QTest::addColumn<wt::AnswerSheet>("sheet");
    QTest::addColumn<QStringList>("expected");
    wt::AnswerSheet good = wt::defaultSheet();
    good.answers = cycleAnswers();
    QMap<int, QString> goodTexts;
    // goodTexts is changed between the rows below, so each row gets the list as it stands when
    // slotsWith copies it.
    for (int slot = 1; slot <= SlotCount; ++slot)
      goodTexts.insert(slot, QString::number(slot % 3));
    QTest::newRow("numbers") << good << wt::slotsWith(goodTexts);
    wt::AnswerSheet inlined = good;
    inlined.inlineStrings = true;
    // With inline strings the reader must handle that cell type; slot 5 gets a word that has to
    // come back unchanged.
    inlined.answers.insert(5, QStringLiteral("متن"));
    goodTexts.insert(5, QStringLiteral("متن"));
    QTest::newRow("inline strings") << inlined << wt::slotsWith(goodTexts);
    wt::AnswerSheet behindOther = good;
    behindOther.extraSheetFirst = true;
    // behindOther copies good, which never had the slot 5 text, so the expectation goes back to 5
    // mod 3 = 2.
    goodTexts.insert(5, QStringLiteral("2"));
    QTest::newRow("answer sheet is the second sheet") << behindOther << wt::slotsWith(goodTexts);

    wt::AnswerSheet odd = wt::defaultSheet();
    // Slots not listed have no cells and are expected empty. Ints, doubles and bools come back as
    // spreadsheet text (1.5 as "1.5", true as "TRUE"), and strings keep their blanks.
    odd.answers = {{1, 3},
                   {2, QStringLiteral(" بله ")},
                   {3, QStringLiteral("3")},
                   {4, 1.5},
                   {5, true},
                   {56, 2},
                   {57, QStringLiteral(" 1 ")},
                   {119, 0}};
    QTest::newRow("digit three, words, blanks, empty cells")
        << odd
        << wt::slotsWith(
               {{1, "3"}, {2, " بله "}, {3, "3"}, {4, "1.5"}, {5, "TRUE"}, {56, "2"}, {57, " 1 "}, {119, "0"}});
  }
  void readsWorkbooks() {
    QFETCH(wt::AnswerSheet, sheet);
    QFETCH(QStringList, expected);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("answers.xlsx");
    QVERIFY(wt::writeAnswerXlsx(path, sheet));
    const AnswerWorkbook read = readAnswerWorkbook(path);
    QVERIFY2(read.ok(), qPrintable(read.detail));
    QCOMPARE(read.answers, expected);
  }

  void refusesWorkbooks_data() {
    QTest::addColumn<QByteArray>("content"); // empty: written by the sheet below
    QTest::addColumn<wt::AnswerSheet>("sheet");
    QTest::addColumn<int>("outcome");
    wt::AnswerSheet wrongMarker = wt::defaultSheet();
    // Any marker other than the exact one is refused; the trailing-blank row below shows the
    // reader does not trim it.
    wrongMarker.marker = QStringLiteral("VORP-ANSWERS-0");
    QTest::newRow("wrong marker") << QByteArray() << wrongMarker << int(ReadOutcome::WrongMarker);
    wt::AnswerSheet markerWithBlank = wt::defaultSheet();
    markerWithBlank.marker += QLatin1Char(' ');
    QTest::newRow("marker with a blank") << QByteArray() << markerWithBlank << int(ReadOutcome::WrongMarker);
    wt::AnswerSheet noMarker = wt::defaultSheet();
    noMarker.marker.clear();
    // An empty marker leaves the marker cell unwritten, which counts as a wrong marker rather than
    // an unreadable file.
    QTest::newRow("no marker") << QByteArray() << noMarker << int(ReadOutcome::WrongMarker);
    wt::AnswerSheet otherSheet = wt::defaultSheet();
    otherSheet.sheetName = QStringLiteral("Sheet1");
    // A workbook whose only answer sheet has another name is Unreadable, not WrongMarker.
    QTest::newRow("no answer sheet") << QByteArray() << otherSheet << int(ReadOutcome::Unreadable);
    // These rows use a default AnswerSheet, whose empty sheet name makes refusesWorkbooks write
    // the content bytes as they are.
    QTest::newRow("text file") << QByteArray("1,2,3\n") << wt::AnswerSheet() << int(ReadOutcome::Unreadable);
    QTest::newRow("empty file") << QByteArray("") << wt::AnswerSheet() << int(ReadOutcome::Unreadable);
    QTest::newRow("corrupt zip") << QByteArray("PK\x03\x04 this is not really a zip") << wt::AnswerSheet()
                                 << int(ReadOutcome::Unreadable);
    static const char compound[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 not really an xls";
    // The explicit length drops the literal's terminating NUL.
    QTest::newRow("corrupt compound file")
        << QByteArray(compound, sizeof compound - 1) << wt::AnswerSheet() << int(ReadOutcome::Unreadable);
  }
  void refusesWorkbooks() {
    QFETCH(QByteArray, content);
    QFETCH(wt::AnswerSheet, sheet);
    QFETCH(int, outcome);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("answers.xlsx");
    // Rows built from defaultSheet carry the program's sheet name and are written as workbooks;
    // the rest have an empty name and are written as raw bytes.
    if (sheet.sheetName.isEmpty())
      QVERIFY(wt::writeFile(path, content));
    else
      QVERIFY(wt::writeAnswerXlsx(path, sheet));
    const AnswerWorkbook read = readAnswerWorkbook(path);
    QCOMPARE(int(read.outcome), outcome);
    // Every refusal must give no answers at all and a non-empty detail.
    QVERIFY(read.answers.isEmpty());
    QVERIFY(!read.detail.isEmpty());
  }

  void truncatedWorkbookIsUnreadable() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("answers.xlsx");
    wt::AnswerSheet good = wt::defaultSheet();
    good.answers = cycleAnswers();
    QVERIFY(wt::writeAnswerXlsx(path, good));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(f.size() - 30)); // the end of the central directory is gone
    f.close();
    const AnswerWorkbook read = readAnswerWorkbook(path);
    QCOMPARE(read.outcome, ReadOutcome::Unreadable);
    QVERIFY(read.answers.isEmpty());
    // A path that does not exist is Unreadable too, not a separate outcome.
    QCOMPARE(readAnswerWorkbook(tmp.filePath("missing.xlsx")).outcome, ReadOutcome::Unreadable);
  }

  // Saved once from LibreOffice Calc: our blank workbook with answers typed in, as .xlsx and .xls.
  void readsLibreOfficeWorkbooks_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "data/filled-libreoffice.xlsx";
    QTest::newRow("xls") << "data/filled-libreoffice.xls";
  }
  void readsLibreOfficeWorkbooks() {
    QFETCH(QString, file);
    // QFINDTESTDATA gives an empty path when the file is not found, which the next check reports
    // with the file name.
    const QString path = QFINDTESTDATA(file);
    QVERIFY2(!path.isEmpty(), qPrintable(file));
    const AnswerWorkbook read = readAnswerWorkbook(path);
    QVERIFY2(read.ok(), qPrintable(read.detail));
    QCOMPARE(read.answers.size(), SlotCount);
    // The fixture: slot n holds n mod 3 as a number, except the cells listed here.
    QMap<int, QString> expected;
    for (int slot = 1; slot <= SlotCount; ++slot)
      expected.insert(slot, QString::number(slot % 3));
    // Slot 2 holds 3, passed through as text without judging it; slot 3 holds a phrase, slot 4 was
    // cleared, and slot 57 kept its blanks.
    expected.insert(2, QStringLiteral("3"));
    expected.insert(3, QStringLiteral("نمي دانم"));
    expected.insert(4, QString());
    // A formula, =1+1: .xlsx keeps its value; FreeXL gives no value for formula cells of .xls.
    expected.insert(5, file.endsWith("xlsx") ? QStringLiteral("2") : QString());
    expected.insert(57, QStringLiteral(" 1 "));
    QCOMPARE(read.answers, wt::slotsWith(expected));
  }

  void savesEverySlotInItsField() {
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    // Every field starts as "0", so each value checked below shows that the save wrote it.
    fx.answerAll("7", "0");
    QStringList values;
    for (int slot = 1; slot <= SlotCount; ++slot)
      values << QStringLiteral(" s%1 ").arg(slot);
    auto c = fx.subjects();
    QVERIFY(saveAnswerSlots(*c, "7", values).ok());
    const store::Row a = fx.answerRow("7");
    // Fields other than 56b..56g are stored trimmed: slot 1's " s1 " becomes "s1".
    QCOMPARE(a.value("1"), QStringLiteral("s1"));
    QCOMPARE(a.value("55"), QStringLiteral("s55"));
    QCOMPARE(a.value("56"), QStringLiteral("s56"));
    QCOMPARE(a.value("56b"), QStringLiteral(" s57 ")); // parts b..g exactly as read
    QCOMPARE(a.value("56g"), QStringLiteral(" s62 "));
    QCOMPARE(a.value("57"), QStringLiteral("s63"));
    QCOMPARE(a.value("113"), QStringLiteral("s119"));
    // Slot 56 goes to field "56"; no "56a" column exists.
    QVERIFY(!a.contains("56a"));
    QCOMPARE(a.value(store::schema::field::Item56Description), QString()); // not a slot: untouched

    // An empty cell stores the empty text, which reads as unanswered.
    values[2] = QString(); // slot 3
    // Saving again updates the same row in place.
    QVERIFY(saveAnswerSlots(*c, "7", values).ok());
    const auto typed =
        fx.query(store::schema::file::Subjects, "SELECT typeof(\"3\"), \"3\" FROM \"Answer\" WHERE \"Code\" = '7'");
    QCOMPARE(typed.size(), 1);
    QCOMPARE(typed[0][0], QStringLiteral("text"));
    QCOMPARE(typed[0][1], QString());
  }

  void savesIntoTheFirstRowOnly() {
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    auto c = fx.subjects();
    // A second Answer row for the same code, holding "x" in field 1.
    QVERIFY(store::insertRow(*c, store::schema::table::Answer, {{store::schema::field::Code, "7"}, {"1", "x"}}).ok());
    QVERIFY(saveAnswerSlots(*c, "7", QStringList(SlotCount, QStringLiteral("2"))).ok());
    const auto rows = store::selectByCode(*c, store::schema::table::Answer, "7");
    // Two rows remain: the save updated the row selectByCode lists first and left the other alone.
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).value("1"), QStringLiteral("2"));
    QCOMPARE(rows->at(1).value("1"), QStringLiteral("x"));
  }

  void failedSaveChangesNothing() {
    test::ProgramDirFixture fx;
    fx.addSubject("7");
    fx.answerAll("7", "0");
    auto c = fx.subjects();
    // The trigger aborts any update that would set field 113 to 'x', which only the last slot
    // (119) does.
    QVERIFY(fx.sql(store::schema::file::Subjects,
                   "CREATE TRIGGER refuse BEFORE UPDATE ON \"Answer\" WHEN NEW.\"113\" = 'x' "
                   "BEGIN SELECT RAISE(ABORT, 'the disk refused'); END"));
    QStringList values(SlotCount, QStringLiteral("2"));
    values.last() = QStringLiteral("x");
    const Status s = saveAnswerSlots(*c, "7", values);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains("the disk refused"), qPrintable(s.error()));
    const store::Row a = fx.answerRow("7");
    // Fields 1 and 56b still hold "0", so none of the failed save's earlier slots were kept: the
    // save is all or nothing.
    QCOMPARE(a.value("1"), QStringLiteral("0"));
    QCOMPARE(a.value("56b"), QStringLiteral("0"));
    // values.mid(1) has 118 entries; a list not exactly SlotCount long is refused.
    QVERIFY(!saveAnswerSlots(*c, "7", values.mid(1)).ok()); // not a full set of values
  }

  void answerRowIsMadeOnce() {
    test::ProgramDirFixture fx;
    auto c = fx.subjects();
    // Only the Subject row is inserted, so the first ensureAnswerRow must create the Answer row
    // and the second must find it instead of adding another.
    QVERIFY(store::insertRow(*c, store::schema::table::Subject, {{store::schema::field::Code, "9"}}).ok());
    QVERIFY(ensureAnswerRow(*c, "9").ok());
    QVERIFY(ensureAnswerRow(*c, "9").ok());
    QCOMPARE(store::selectByCode(*c, store::schema::table::Answer, "9")->size(), 1);
  }

  void blankWorkbookReadsBackEmpty() {
    test::ProgramDirFixture fx;
    // A question text with a \r\n line break, which the blank workbook must show with \n alone.
    QVERIFY(fx.sql(store::schema::file::Subjects, "UPDATE \"QUS\" SET \"QU\" = ? WHERE \"code\" = '57'",
                   {QStringLiteral("سوال پنجاه و هفت\r\nخط دوم")}));
    QTemporaryDir tmp;
    const QString path = tmp.filePath("blank.xlsx");
    // An existing file at the path must be replaced, not refused.
    QVERIFY(wt::writeFile(path, "an older file that is replaced"));
    const Status written = writeBlankWorkbook(fx.dir(), path);
    QVERIFY2(written.ok(), qPrintable(written.error()));

    const AnswerWorkbook read = readAnswerWorkbook(path);
    QVERIFY2(read.ok(), qPrintable(read.detail));
    // The blank workbook passes the marker check and every answer cell is empty.
    QCOMPARE(read.answers, QStringList(SlotCount, QString()));

    auto cells =
        workbook::xlsx::readSheet(path, QString::fromLatin1(SheetName), [](int, int column) { return column <= 2; });
    QVERIFY(cells.ok());
    QCOMPARE(cells->text(slotRow(1), 1), QStringLiteral("1"));
    // Slot 56 is labelled as part a of item 56 and slot 62 as its last part; slot 63 goes back to
    // a plain item number.
    QCOMPARE(cells->text(slotRow(56), 1), QStringLiteral("56 الف"));
    QCOMPARE(cells->text(slotRow(62), 1), QStringLiteral("56 ز"));
    QCOMPARE(cells->text(slotRow(63), 1), QStringLiteral("57"));
    QCOMPARE(cells->text(slotRow(119), 1), QStringLiteral("113"));
    QCOMPARE(cells->text(slotRow(63), 2), QStringLiteral("سوال پنجاه و هفت\nخط دوم")); // the current QUS text
    // Only the start of slot 57's text is checked.
    QVERIFY(cells->text(slotRow(57), 2).startsWith(QStringLiteral("سر درد")));

    // Right to left, a 0/1/2 drop-down over C2:C120, printable on A4 with the heading repeated.
    const QString sheetXml = unzipPart(path, "xl/worksheets/sheet1.xml");
    QVERIFY(sheetXml.contains("rightToLeft=\"1\""));
    QVERIFY(sheetXml.contains("type=\"list\""));
    QVERIFY(sheetXml.contains("sqref=\"C2:C120\""));
    QVERIFY(sheetXml.contains("<formula1>\"0,1,2\"</formula1>"));
    QVERIFY(sheetXml.contains("paperSize=\"9\""));
    QVERIFY(unzipPart(path, "xl/workbook.xml").contains("_xlnm.Print_Titles"));
  }

  void blankWorkbookWriteFailureIsReported() {
    test::ProgramDirFixture fx;
    // The folder in the path does not exist, so the write must fail with a message.
    const Status s = writeBlankWorkbook(fx.dir(), fx.path() + "/no such folder/blank.xlsx");
    QVERIFY(!s.ok());
    QVERIFY(!s.error().isEmpty());
  }
};

VORP_TEST_CLASS(TestWorkbookImport)
#include "tst_workbookimport.moc"
