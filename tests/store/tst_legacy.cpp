/*
 * Tests for reading old Jet database files and converting them into the program's own store.
 * JetFile::open and read give a table's column names and rows as strings, mapTable matches an old
 * table's columns to the schema's fields, and installConverted or convertLegacy put the result
 * into a program folder. Each test where a failure could leave work half done takes a SHA-1 digest
 * of the folder before and after, so a refused step must leave every file name and byte as it was.
 * The command line and the startup dialog are driven on the same folders and must report the same
 * refusals.
 */
#include "cli/Commands.h"
#include "shell/ui/Application.h"
#include "store/Database.h"
#include "store/JetFile.h"
#include "store/LegacyImport.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace vorp;
using namespace vorp::store;

namespace {
// Joins the VORP_TESTDATA environment variable, the "jet" folder and the sample's name; when the
// variable is unset the path falls under /jet at the root.
QString sample(const char *name) {
  const QString dir = qEnvironmentVariable("VORP_TESTDATA") + QStringLiteral("/jet");
  return QDir(dir).filePath(QLatin1String(name));
}
// Hashes every plain file of the folder in name order, each file's name followed by its content. A
// changed content, a renamed file, an added file or a removed file therefore all change the
// result, and directory listing order cannot. Subfolders are not entered.
QByteArray digestOf(const QString &folder) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (const QString &f : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    QFile file(QDir(folder).filePath(f));
    file.open(QIODevice::ReadOnly);
    h.addData(f.toUtf8());
    h.addData(file.readAll());
  }
  return h.result();
}
// Skips the calling test when the unicode sample is absent or jetReadable() reports no reader.
// Being a macro, QSKIP returns from the test function that uses it, which a helper function could
// not do.
#define NEED_SAMPLES()                                                                                                 \
  if (!QFile::exists(sample("unicode-jet4.mdb")))                                                                      \
    QSKIP("the Jet sample files are not here");                                                                        \
  if (!jetReadable())                                                                                                  \
  QSKIP("this build reads no Jet files")
} // namespace

// Each private slot is one test; a slot with a _data twin runs once for each row that twin adds
// with QTest::newRow.
class TestLegacy : public QObject {
  Q_OBJECT
private slots:
  // Reads the Unicode sample and checks each of its eight rows by position: the ID column must
  // read as the row number counted from 1, and the text column must equal expected[i]. A reader
  // that drops, reorders or mis-decodes any character fails here.
  void readsUnicodeSampleExactly() {
    NEED_SAMPLES();
    auto jet = JetFile::open(sample("unicode-jet4.mdb"));
    QVERIFY2(jet.ok(), qPrintable(jet.error()));
    QCOMPARE(jet->tables(), QStringList{"Table"});
    auto t = jet->read("Table");
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QCOMPARE(t->columns, (QStringList{"ID", "Unicode"}));
    QCOMPARE(t->rows.size(), 8);
    // The last row holds every character from U+0001 to U+00FF, control characters included.
    QString latin1;
    for (int c = 0x01; c <= 0xff; ++c)
      latin1 += QChar(c);
    const QStringList expected{
        QStringLiteral("only ascii chars"),
        QStringLiteral("ääkkösiä"),
        QStringLiteral("Мир"),
        QString::fromUtf16(
            u"\u03F0\u03B1\u1F76 \u03C4\u1F79\u03C4' \u1F10\u03B3\u1F7C \u039A\u1F7B\u03F0\u03BB\u03C9\u03C0\u03B1"),
        QStringLiteral("漢字仮名交じり文"),
        QString::fromUtf16(u"3L9\u001D52\u0002_AB(\u00A5\u0005!!V"),
        QStringLiteral("ümlaut"),
        latin1};
    for (int i = 0; i < 8; ++i) {
      // Cells come back as text, so row 0's ID must read "1", not a number.
      QCOMPARE(t->rows[i][0], QString::number(i + 1));
      QCOMPARE(t->rows[i][1], expected[i]);
    }
  }

  // The column names must come in file order, and reading a table that does not exist must give a
  // failed result rather than an empty table. Four or more rows are accepted, so only the first
  // two rows' cells are pinned.
  void readsDateSample() {
    NEED_SAMPLES();
    auto jet = JetFile::open(sample("dates-jet4.mdb"));
    QVERIFY2(jet.ok(), qPrintable(jet.error()));
    QCOMPARE(jet->tables(), QStringList{"DateTest"});
    auto t = jet->read("DateTest");
    QVERIFY(t.ok());
    QCOMPARE(t->columns, (QStringList{"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol", "ShortTextCol"}));
    QVERIFY(t->rows.size() >= 4);
    QCOMPARE(t->rows[0][0], QStringLiteral("1"));
    QCOMPARE(t->rows[0][4], QStringLiteral("Hello"));
    QCOMPARE(t->rows[0][5], QStringLiteral("Hello"));
    QCOMPARE(t->rows[1][4], QStringLiteral("Year 9999"));
    QVERIFY(!jet->read("NoSuchTable").ok());
  }

  // Four files the opener must refuse, each with a phrase its error must hold. Plain text and an
  // empty file are not Jet at all. With 4096 zero bytes and "Standard Jet DB" written at offset 4,
  // the error must name Jet 4.0. With the byte at 0x14 also set to 1, the expected error is the
  // damaged-file kind, starting with the file's name and a colon.
  void unknownAndDamagedFilesAreNamed_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("text file") << QByteArray("hello, this is not a database") << "not a Jet";
    QTest::newRow("empty") << QByteArray() << "not a Jet";
    QByteArray jet3(4096, '\0');
    jet3.replace(4, 15, "Standard Jet DB");
    QTest::newRow("jet 3") << jet3 << "not a Jet 4.0";
    QByteArray broken(4096, '\0');
    broken.replace(4, 15, "Standard Jet DB");
    broken[0x14] = 1;
    QTest::newRow("damaged jet 4") << broken << "TELMAR.mdb: ";
  }
  // Writes the row's bytes to TELMAR.mdb in a temporary folder; the failed open must name both
  // that file and the row's problem.
  void unknownAndDamagedFilesAreNamed() {
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath("TELMAR.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    auto jet = JetFile::open(path);
    QVERIFY(!jet.ok());
    QVERIFY2(jet.error().contains("TELMAR.mdb"), qPrintable(jet.error()));
    QVERIFY2(jet.error().contains(problem), qPrintable(jet.error()));
  }

  // Maps an old table to the Subject table. Names match without regard to case, so "ide" becomes
  // "IDE" and "fname" becomes "FName". Old columns with no field, here "Zodiac", go to skipped,
  // and schema fields with no column go to missing. Values stay text exactly as read, so "012"
  // keeps its leading zero.
  void mappingMatchesNamesWithoutCase() {
    JetTable old;
    old.name = "ide";
    old.columns = {"id", "CODE", "fname", "Lname", "Sen", "jens", "Zodiac", "janein"};
    old.rows = {{"17", "12", "علي", "رضايي", "9", "پسر", "leo", "1"}, {"18", "012", "سارا", "", "12", "دختر", "", "0"}};
    const MappedTable m = mapTable(store::schema::table::Subject, old);
    QCOMPARE(m.table, QStringLiteral("IDE"));
    QCOMPARE(m.skipped, QStringList{"Zodiac"});
    QVERIFY(m.missing.contains("Tahsil"));
    QVERIFY(m.missing.contains("Taf2"));
    // ID counts as matched, not missing, even though its values are left out of the mapped rows.
    QVERIFY(!m.missing.contains("ID"));
    QCOMPARE(m.rows.size(), 2);
    QCOMPARE(m.rows[0].value("Code"), QStringLiteral("12"));
    QCOMPARE(m.rows[0].value("FName"), QStringLiteral("علي"));
    QCOMPARE(m.rows[0].value("Jens"), QStringLiteral("پسر"));
    QCOMPARE(m.rows[0].value("Janein"), QStringLiteral("1"));
    QCOMPARE(m.rows[1].value("Code"), QStringLiteral("012"));
    QVERIFY(!m.rows[0].contains("ID")); // our engine numbers the rows anew
    QVERIFY(!m.rows[0].contains("Zodiac"));
  }

  // Installs two converted files: the register's TELMAR.mdb with IDE and QUS, and Theme.skn with
  // Theme. In the first run the second file fails. The folder's digest must still match, so the
  // first file's finished work has to be undone as well. Once the blocker is removed, the same
  // report installs, and each replaced original is kept under the ".old" suffix.
  void installIsAllOrNothing() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    JetTable ide{"IDE", {"Code", "FName"}, {{"500", "قديمي"}, {"501", "دوم"}}};
    JetTable qus{"QUS", {"code", "QU"}, {{"1", "متن مجوزدار ۱"}}};
    JetTable theme{"Theme", {"Name", "Check1"}, {{"کلينيک قديم", "1"}}};
    LegacyReport report;
    report.files << LegacyFileReport{"TELMAR.mdb", {mapTable("IDE", ide), mapTable("QUS", qus)}, {}}
                 << LegacyFileReport{"Theme.skn", {mapTable("Theme", theme)}, {}};
    // A name in the way of the second file's safety copy makes the second step fail.
    QFile blocker(fx.dir().file("Theme.skn.old"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray before = digestOf(fx.path());
    QVERIFY(!installConverted(report, fx.dir(), ".old").ok());
    QCOMPARE(digestOf(fx.path()), before);
    QFile::remove(fx.dir().file("Theme.skn.old"));

    // Cleared so that the check for two kept originals below counts only what this run keeps.
    report.keptOriginals.clear();
    const Status ok = installConverted(report, fx.dir(), ".old");
    QVERIFY2(ok.ok(), qPrintable(ok.error()));
    QCOMPARE(report.keptOriginals.size(), 2);
    QVERIFY(QFile::exists(fx.dir().file("TELMAR.mdb.old")));
    auto c = fx.subjects();
    QCOMPARE(column(*c, "IDE", "Code").value(), (QStringList{"500", "501"}));
    auto q = selectAll(*c, "QUS");
    QCOMPARE(q->size(), 1);
    QCOMPARE(q->first().value("QU"), QStringLiteral("متن مجوزدار ۱"));
    auto t = selectAll(*fx.settings(), "Theme");
    QCOMPARE(t->size(), 1);
    QCOMPARE(t->first().value("Name"), QStringLiteral("کلينيک قديم"));
    QCOMPARE(t->first().value("T1"), QString());
    // Norms were not part of it: still the demonstration tables.
    QVERIFY(normsAreDemonstration(fx.dir()).value());
  }

  // Installs the norm tables TTT and TTT2 from Tgreen.adz. normsAreDemonstration must then be
  // false, rows must keep their written order, and a cell such as "<=50" must arrive unchanged.
  void convertedNormsAreNotDemonstration() {
    test::ProgramDirFixture fx;
    JetTable ttt{"TTT", {"code", "AD", "ADD"}, {{"0", "50", "<=50"}, {"1", "55", "69"}}};
    LegacyReport report;
    report.files << LegacyFileReport{"Tgreen.adz", {mapTable("TTT", ttt), mapTable("TTT2", ttt)}, {}};
    QVERIFY(installConverted(report, fx.dir(), ".old").ok());
    QVERIFY(!normsAreDemonstration(fx.dir()).value());
    auto rows = selectAll(*fx.norms(), "TTT");
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).value("ADD"), QStringLiteral("<=50"));
  }

  // A real Jet file under the register's name that holds none of the schema's tables. The old
  // folder and the program folder are the same path here. convertLegacy must refuse, naming the
  // file and the table it does hold ("Table"), and the digest must stay the same.
  void folderWithoutOurTablesIsRefusedUntouched() {
    NEED_SAMPLES();
    QTemporaryDir tmp;
    QVERIFY(QFile::copy(sample("unicode-jet4.mdb"), QDir(tmp.path()).filePath("TELMAR.mdb")));
    QCOMPARE(findJetFiles(tmp.path()), QStringList{"TELMAR.mdb"});
    const QByteArray before = digestOf(tmp.path());
    auto r = convertLegacy(tmp.path(), ProgramDir(tmp.path()));
    QVERIFY(!r.ok());
    QVERIFY2(r.error().contains("TELMAR.mdb holds none of the program's tables"), qPrintable(r.error()));
    QVERIFY(r.error().contains("Table"));
    QCOMPARE(digestOf(tmp.path()), before);
  }

  // The command line on the same folders: it says why and leaves both folders as they were.
  void commandLineRefusesAndSaysWhy_data() {
    QTest::addColumn<QString>("oldName"); // the sample's name in the old folder; empty: no Jet file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("sample under the register's name")
        << "TELMAR.mdb" << 1 << "TELMAR.mdb holds none of the program's tables";
    QTest::newRow("sample under the norms' name")
        << "Tgreen.adz" << 1 << "Tgreen.adz holds none of the program's tables";
    // With no old file at all, the refusal names the expected TELMAR.mdb instead of describing a
    // file's content.
    QTest::newRow("no Jet file") << "" << 1 << "holds no Jet file named TELMAR.mdb";
  }
  // Copies the sample under the row's name, runs import-legacy into a fresh program folder, and
  // expects exit code 1, the reason on stderr and nothing on stdout. Both folders' digests must be
  // unchanged. NEED_SAMPLES sits inside the if, so the no-Jet-file row also runs where samples or
  // a reader are absent.
  void commandLineRefusesAndSaysWhy() {
    QFETCH(QString, oldName);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir old;
    if (!oldName.isEmpty()) {
      NEED_SAMPLES();
      QVERIFY(QFile::copy(sample("unicode-jet4.mdb"), QDir(old.path()).filePath(oldName)));
    }
    test::ProgramDirFixture fx;
    const QByteArray oldBefore = digestOf(old.path()), dirBefore = digestOf(fx.path());
    const test::CliRun r = test::runCli(fx, {"import-legacy", old.path()});
    QCOMPARE(r.code, exitCode);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(digestOf(old.path()), oldBefore);
    QCOMPARE(digestOf(fx.path()), dirBefore);
  }

  void startupQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("declined") << false;
    QTest::newRow("accepted") << true;
  }
  // The recorder answers the first question with the row's yes or no. Either way
  // convertLegacyFiles returns false and exactly two messages appear: first the question naming
  // TELMAR.mdb, then an error carrying the refusal when accepted, or an information message when
  // declined. The folder is unchanged in both cases.
  void startupQuestion() {
    NEED_SAMPLES();
    QFETCH(bool, yes);
    QTemporaryDir tmp;
    QVERIFY(QFile::copy(sample("unicode-jet4.mdb"), QDir(tmp.path()).filePath("TELMAR.mdb")));
    const QByteArray before = digestOf(tmp.path());
    test::MessageRecorder rec;
    // Set before convertLegacyFiles runs, because that call is where the question is asked.
    rec.answerNext(yes);
    ui::AppContext ctx;
    ctx.dir = ProgramDir(tmp.path());
    QVERIFY(!shell::ui::convertLegacyFiles(ctx)); // the program cannot go on either way
    QCOMPARE(rec.messages.size(), 2);
    QCOMPARE(rec.messages[0].kind, QStringLiteral("ask"));
    QVERIFY(rec.messages[0].text.contains("TELMAR.mdb"));
    if (yes) {
      QCOMPARE(rec.messages[1].icon, ui::Icon::Error);
      QVERIFY(rec.messages[1].text.contains("TELMAR.mdb holds none of the program's tables"));
    } else {
      QCOMPARE(rec.messages[1].icon, ui::Icon::Information);
    }
    QCOMPARE(digestOf(tmp.path()), before);
  }

  // The Windows build has no Jet reader: no question, but where and how to convert, and nothing
  // touched. Runs only in such a build (under Wine here).
  void withoutReaderTheUserIsToldWhereToConvert() {
    // The sample check comes after this one instead of using NEED_SAMPLES, which would skip this
    // test precisely because there is no reader.
    if (jetReadable())
      QSKIP("this build reads Jet files");
    if (!QFile::exists(sample("unicode-jet4.mdb")))
      QSKIP("the Jet sample files are not here");
    QTemporaryDir tmp;
    QVERIFY(QFile::copy(sample("unicode-jet4.mdb"), QDir(tmp.path()).filePath("TELMAR.mdb")));
    const QByteArray before = digestOf(tmp.path());
    test::MessageRecorder rec;
    ui::AppContext ctx;
    ctx.dir = ProgramDir(tmp.path());
    QVERIFY(!shell::ui::convertLegacyFiles(ctx));
    // A single information message and no question. It must name the file, the folder in native
    // separators, and the command to convert with.
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.messages[0].icon, ui::Icon::Information);
    QVERIFY(rec.messages[0].text.contains("TELMAR.mdb"));
    QVERIFY(rec.messages[0].text.contains(QDir::toNativeSeparators(tmp.path())));
    QVERIFY(rec.messages[0].text.contains("vorp-cli --dir FOLDER import-legacy FOLDER"));
    QCOMPARE(digestOf(tmp.path()), before);

    // The command line in the same build must also fail with exit code 1, saying after the file's
    // name that it cannot read it, and must leave the old folder's digest unchanged.
    test::ProgramDirFixture fx;
    const test::CliRun r = test::runCli(fx, {"import-legacy", tmp.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("TELMAR.mdb: this build cannot read"), qPrintable(r.err));
    QCOMPARE(digestOf(tmp.path()), before);
  }

  // Nothing to ask: a folder without the old files, and a register on a server, which is never
  // converted into even when old files lie in its folder.
  void noJetFilesNoQuestion_data() { test::addEngineRows(); }
  // Runs once per engine row from addEngineRows. On the server engine, a file with a Jet header is
  // written as TELMAR.mdb before the digest is taken. Even so, no message may appear and
  // convertLegacyFiles must return true.
  void noJetFilesNoQuestion() {
    VORP_ENGINE_FIXTURE(fx);
    if (fx.server()) {
      QByteArray jet(4096, '\0');
      jet.replace(4, 15, "Standard Jet DB");
      QFile old(fx.dir().file("TELMAR.mdb"));
      // write returns the number of bytes written, so the comparison also catches a short write.
      QVERIFY(old.open(QIODevice::WriteOnly) && old.write(jet) == jet.size());
    }
    const QByteArray before = digestOf(fx.path());
    test::MessageRecorder rec;
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    QVERIFY(shell::ui::convertLegacyFiles(ctx));
    QVERIFY(rec.messages.isEmpty());
    QCOMPARE(digestOf(fx.path()), before);
  }
};

VORP_TEST_CLASS(TestLegacy)
#include "tst_legacy.moc"
