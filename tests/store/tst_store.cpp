/*
 * Tests of the store layer: making a register's data files and saying where they were made, the
 * schema's columns and norm fields, exact matching of codes, values kept as typed, row order,
 * transactions, failures, and the demonstration norms. Slots whose `_data` twin calls
 * test::addEngineRows or newEngineRow run once per engine, for a folder of files and for a server.
 * Server rows are guarded by VORP_REQUIRE_SERVER. Each test builds its own ProgramDirFixture, so
 * none depends on another's state.
 */
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/ProgramFiles.h"
#include "store/RegisterPlace.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

class TestStore : public QObject {
  Q_OBJECT
private slots:
  void createsMissingFilesOnceWithSeed_data() { test::addEngineRows(); }
  void createsMissingFilesOnceWithSeed() {
    // Only the server engine needs a reachable server; the folder rows run without one.
    if (test::currentEngine() == test::Engine::Server)
      VORP_REQUIRE_SERVER();
    // The fixture starts without the data files, so the first ensureDataFiles below has all three
    // to create.
    test::ProgramDirFixture fx(false, test::currentEngine());
    auto created = ensureDataFiles(fx.dir());
    QVERIFY2(created.ok(), qPrintable(created.error()));
    // QStringList comparison is ordered, so the files must also be reported in this order.
    QCOMPARE(*created, (QStringList{"TELMAR.mdb", "Theme.skn", "Tgreen.adz"}));
    // A second call on a complete register creates nothing and reports an empty list.
    QVERIFY(ensureDataFiles(fx.dir())->isEmpty());
    // No temporary file is left behind; a register on a server leaves no file at all. (On Windows
    // the folder's lock file stays, emptied, when the hold ends: a file another program may have
    // open is not removed there.)
    QStringList files = QDir(fx.path()).entryList(QDir::Files);
#ifdef Q_OS_WIN
    files.removeAll(QLatin1String(LockFile));
#endif
    // A folder holds exactly the three data files, so no temporary file was left; a server
    // register leaves zero files.
    QVERIFY2(files.size() == (fx.server() ? 0 : 3), qPrintable(files.join(QLatin1Char(' '))));

    auto subj = fx.subjects();
    auto qus = selectAll(*subj, t::Question);
    QVERIFY(qus.ok());
    // 113 question rows, one for each of the 113 item columns counted in schemaHasEveryField.
    QCOMPARE(qus->size(), 113);
    QCOMPARE(qus->first().value(f::QuestionItem), QStringLiteral("1"));
    // Index 55 is the 56th question, whose text carries its number.
    QVERIFY(qus->at(55).value(f::QuestionText).contains(QStringLiteral("56")));
    QCOMPARE(rowCount(*subj, t::Subject).value(), 0);

    auto theme = selectAll(*fx.settings(), t::Theme);
    QCOMPARE(theme->size(), 1);
    QCOMPARE(theme->first().value(f::PrintLogo), QStringLiteral("0"));
    QVERIFY(normsAreDemonstration(fx.dir()).value());
  }

  // What vorp-cli and the start's notice say was made names where it was: the files' full paths in
  // the folder, or the server; a register on a server never sends the reader to the folder.
  void madeRegisterIsSaidWhereItIs_data() { test::addEngineRows(); }
  void madeRegisterIsSaidWhereItIs() {
    if (test::currentEngine() == test::Engine::Server)
      VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(false, test::currentEngine());
    auto created = ensureDataFiles(fx.dir());
    QVERIFY2(created.ok(), qPrintable(created.error()));
    // The server's display form is what the report names; it stays empty for a folder.
    const QString server = fx.server() ? parseServerUrl(fx.server()->url())->display() : QString();
    const QStringList report = createdReport(fx.dir(), *created);
    // One line per created file, so the last line is about Tgreen.adz.
    QCOMPARE(report.size(), 3);
    QCOMPARE(report.last(),
             fx.server() ? "created the tables of Tgreen.adz on " + server : "created " + fx.dir().file("Tgreen.adz"));
    const QString notice = createdNotice(fx.dir(), *created);
    QVERIFY2(notice.contains(fx.server() ? fx.server()->url() : QDir::toNativeSeparators(fx.dir().file("Tgreen.adz"))),
             qPrintable(notice));
    // The folder's own path appears in the notice only for a folder register.
    QCOMPARE(notice.contains(QDir::toNativeSeparators(fx.path())), !fx.server());
    // Nothing is created the second time, so the report shrinks to the single "all exist" line.
    QCOMPARE(createdReport(fx.dir(), *ensureDataFiles(fx.dir())),
             QStringList{fx.server() ? "all tables exist on " + server : "all data files exist in " + fx.path()});
    // An empty created list gives no notice at all.
    QVERIFY(createdNotice(fx.dir(), {}).isEmpty());
    if (fx.server())
      QVERIFY(registerNowText(fx.dir()).contains(server));
  }

  // Runs on a folder only: the file's bytes before and after ensureDataFiles must match exactly.
  void existingFileIsNeverChanged() {
    test::ProgramDirFixture fx;
    QFile file(fx.dir().file("Theme.skn"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(ensureDataFiles(fx.dir()).ok());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
  }

  void schemaHasEveryField() {
    test::ProgramDirFixture fx;
    QStringList cols;
    for (const QStringList &row : fx.query(store::schema::file::Subjects, "PRAGMA table_info(\"Answer\")"))
      cols << row.value(1);
    // 2 + 113 + 6 + 3 = 124 columns; the checks below cover both ends of the 1..113 items and the
    // named columns beyond them.
    QCOMPARE(cols.size(), 2 + 113 + 6 + 3);
    for (const char *c : {"1", "56", "113", "56b", "56g", "56dT", "120", "121"})
      QVERIFY2(cols.contains(c), c);
    QCOMPARE(store::schema::normFields().size(), 65);
    QVERIFY(store::schema::normFields().contains("ADHD"));
    QVERIFY(store::schema::normFields().contains("Int2D"));
    // normColumns maps a scale and a flag to its columns: "ADH" without the flag gives percentile
    // "ADHD", "AD" with it gives "AD2" and "AD2D".
    QCOMPARE(store::schema::normColumns("ADH", false).percentile, QStringLiteral("ADHD"));
    QCOMPARE(store::schema::normColumns("AD", true).tScore, QStringLiteral("AD2"));
    QCOMPARE(store::schema::normColumns("AD", true).percentile, QStringLiteral("AD2D"));
    QStringList act = store::schema::activityFields();
    for (const char *c : {"Varzesh111", "Varzesh132", "Varzesh14", "Acti133", "Kanoontxt3", "Kanoon123", "Job14",
                          "Doostsamimi", "Moghayese171", "Moghayese172", "End5T", "End7T"})
      QVERIFY2(act.contains(c), c);
    // removeDuplicates returns how many it removed, so 0 means every activity field name is
    // unique.
    QCOMPARE(act.removeDuplicates(), 0);
  }

  void codesAreExactText_data() {
    test::addEngineColumn();
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    for (test::Engine e : test::AllEngines) {
      test::newEngineRow(e, "exact") << "12" << true;
      test::newEngineRow(e, "leading zero") << "012" << false;
      test::newEngineRow(e, "leading blank") << " 12" << false;
      test::newEngineRow(e, "trailing blank") << "12 " << false;
      // Codes are compared as text: "12.0" equals 12 as a number but must not match.
      test::newEngineRow(e, "numeric twin") << "12.0" << false;
      // The quotes must reach the lookup as part of the value and match nothing.
      test::newEngineRow(e, "quote") << "12' OR '1'='1" << false;
      test::newEngineRow(e, "double quote") << "\"12\"" << false;
      test::newEngineRow(e, "backslash") << "12\\" << false;
      // An empty code matches no subject.
      test::newEngineRow(e, "empty") << "" << false;
    }
  }
  void codesAreExactText() {
    QFETCH(QString, query);
    QFETCH(bool, found);
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("12");
    fx.addSubject("7");
    auto c = fx.subjects();
    // codeExists and selectByCode must agree for every row.
    QCOMPARE(codeExists(*c, t::Subject, query).value(), found);
    QCOMPARE(selectByCode(*c, t::Subject, query)->size(), found ? 1 : 0);
    // Nothing a lookup does changes the table.
    QCOMPARE(rowCount(*c, t::Subject).value(), 2);
  }

  void quoteInValuesIsStoredAsTyped_data() { test::addEngineRows(); }
  void quoteInValuesIsStoredAsTyped() {
    VORP_ENGINE_FIXTURE(fx);
    // Quotes, a semicolon and a comment marker must come back unchanged.
    fx.addSubject("5", "O'Brien", "\"x\"; DROP TABLE IDE; --");
    const Row r = fx.ideRow("5");
    QCOMPARE(r.value(f::FirstName), QStringLiteral("O'Brien"));
    QCOMPARE(r.value(f::LastName), QStringLiteral("\"x\"; DROP TABLE IDE; --"));
  }

  void lastRowIsInsertionOrder_data() { test::addEngineRows(); }
  void lastRowIsInsertionOrder() {
    VORP_ENGINE_FIXTURE(fx);
    auto c = fx.subjects();
    QVERIFY(!lastRow(*c, t::Subject)->has_value());
    // Codes inserted out of numeric order, so lastRow and column can only return "7" and {9, 3, 7}
    // by following insertion order.
    for (const char *code : {"9", "3", "7"})
      fx.addSubject(code);
    QCOMPARE(lastRow(*c, t::Subject)->value().value(f::Code), QStringLiteral("7"));
    QCOMPARE(column(*c, t::Subject, f::Code).value(), (QStringList{"9", "3", "7"}));
  }

  void emptyAnswerRowIsValid_data() { test::addEngineRows(); }
  void emptyAnswerRowIsValid() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    // addSubject also makes the subject's Answer row, with every item column present and empty.
    const Row a = fx.answerRow("1");
    QCOMPARE(a.value(f::Code), QStringLiteral("1"));
    QVERIFY(a.contains("113"));
    QVERIFY(a.value("113").isEmpty());
  }

  void transactionIsAllOrNothing_data() { test::addEngineRows(); }
  void transactionIsAllOrNothing() {
    VORP_ENGINE_FIXTURE(fx);
    auto c = fx.subjects();
    {
      // The transaction spans two tables; leaving the scope without commit must undo both inserts.
      Transaction tx(*c);
      QVERIFY(tx.begun().ok());
      QVERIFY(insertRow(*c, t::Subject, {{f::Code, "1"}}).ok());
      QVERIFY(insertRow(*c, t::Answer, {{f::Code, "1"}}).ok());
      // dropped without commit
    }
    QCOMPARE(rowCount(*c, t::Subject).value(), 0);
    QCOMPARE(rowCount(*c, t::Answer).value(), 0);
    {
      Transaction tx(*c);
      // Here the insert stays only because commit succeeds.
      QVERIFY(insertRow(*c, t::Subject, {{f::Code, "1"}}).ok());
      QVERIFY(tx.commit().ok());
    }
    QCOMPARE(rowCount(*c, t::Subject).value(), 1);
  }

  void failuresReachTheCaller_data() { test::addEngineRows(); }
  void failuresReachTheCaller() {
    VORP_ENGINE_FIXTURE(fx);
    auto c = fx.subjects();
    // An unknown field, an unknown table and an id with no row each yield a failed result.
    QVERIFY(!insertRow(*c, t::Subject, {{"NoSuchField", "x"}}).ok());
    QVERIFY(!selectAll(*c, "NoSuchTable").ok());
    QVERIFY(!updateById(*c, t::Subject, 999, {{f::FirstName, "x"}}).ok());
    QVERIFY(!Connection::open(fx.dir(), "missing.mdb").ok());
    // A server register has no files, so the non-database file check applies to folders only.
    if (fx.server())
      return;
    // A file that is not a database is named in the error.
    QFile junk(fx.dir().file("junk.mdb"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', which no database file holds.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    auto bad = Connection::open(fx.dir(), "junk.mdb");
    QVERIFY(!bad.ok());
    QVERIFY(bad.error().contains("junk.mdb"));
  }

  void readOnlyFileReportsWriteFailure() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    const QString path = fx.dir().file("TELMAR.mdb");
    // Owner and user read bits only, so an ordinary user cannot open the file for writing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    // Asked of the file itself: the system's answer to an opening for writing is what counts (root on
    // Linux, and Wine run by root, write read-only files).
    if (QFile probe(path); probe.open(QIODevice::ReadWrite))
      QSKIP("running as a user who can write a read-only file");
    auto c = fx.subjects();
    const Row r = fx.ideRow("1");
    // The write must fail through the result, not succeed silently.
    QVERIFY(!updateById(*c, t::Subject, rowId(r), {{f::FirstName, "x"}}).ok());
  }

  void updateAndDeleteByCode_data() { test::addEngineRows(); }
  void updateAndDeleteByCode() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.addSubject("2");
    auto c = fx.subjects();
    // The result counts rows changed: one subject, one row.
    QCOMPARE(updateByCode(*c, t::Answer, "1", {{"5", "2"}, {"56b", "1"}}).value(), 1);
    QCOMPARE(fx.answerRow("1").value("5"), QStringLiteral("2"));
    QCOMPARE(deleteByCode(*c, t::Subject, "1").value(), 1);
    // Deleting a code already gone succeeds with a count of 0.
    QCOMPARE(deleteByCode(*c, t::Subject, "1").value(), 0);
    QCOMPARE(rowCount(*c, t::Subject).value(), 1);
  }

  void demonstrationNormsAreMonotonicAndComplete_data() { test::addEngineRows(); }
  void demonstrationNormsAreMonotonicAndComplete() {
    VORP_ENGINE_FIXTURE(fx);
    auto n = fx.norms();
    for (const char *table : {t::BoysNorms, t::GirlsNorms}) {
      auto rows = selectAll(*n, table);
      QVERIFY(rows.ok());
      QCOMPARE(rows->size(), 71); // raw 0..70, the largest (Ext) included
      // Each column but the first must not decrease down the rows; prev starts at -1 so the first
      // row always passes.
      for (const QString &col : store::schema::normFields().mid(1)) {
        int prev = -1;
        for (const Row &r : *rows) {
          const int v = r.value(col).toInt();
          QVERIFY2(v >= prev, qPrintable(QString("%1.%2").arg(table, col)));
          prev = v;
        }
      }
      QCOMPARE(rows->first().value("AD"), QStringLiteral("50"));
    }
    // The 71 rows cover raw scores 0..70, Ext's maximum; Int stops at 64.
    QCOMPARE(maxRawScore("Int"), 64);
    QCOMPARE(maxRawScore("Ext"), 70);
    // A raw AD score of 26 maps to a T score of 100 in the demonstration norms.
    QCOMPARE(demonstrationNorm("AD", false, false, 26).tScore, 100);
  }
};

VORP_TEST_CLASS(TestStore)
#include "tst_store.moc"
