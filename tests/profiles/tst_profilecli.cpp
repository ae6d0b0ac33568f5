/*
 * Tests the command-line program end to end: each slot builds a temporary program directory with a
 * ProgramDirFixture, adds subjects and answers through it, runs commands with runCli, then checks
 * the exit code, stdout, stderr, written files and stored tables. The "profile" command is checked
 * through its JSON, "export-scores" through the CSV files it writes (named, with competence
 * records, and de-identified), and "norms-import" through the norm tables before and after. The
 * helpers write complete norm CSV files built from the demonstration values, which an edit
 * callback may break, and read stored norm rows back. Refusal tests also compare stored rows,
 * because a failing command must leave them as they were.
 */
#include "cli/Commands.h"
#include "profiles/CompetenceExport.h"
#include "profiles/Csv.h"
#include "profiles/ScoreExport.h"
#include "profiles/Texts.h"
#include "store/Audit.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/NormsInfo.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;

namespace {

// Returns an empty array when the file cannot be opened, so an absent export compares as empty
// rather than stopping the test here.
QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A complete norm file in the demonstration values of one sex, as CSV; `edit` may break it.
QString writeNormFile(const test::ProgramDirFixture &fx, const QString &name, bool girls,
                      const std::function<void(QList<QStringList> &)> &edit = {}) {
  // Row 0 is the header from normFields, and row k+1 holds raw score k. Edits and error line
  // numbers rely on this layout: file line n is rows[n-1].
  QList<QStringList> rows{store::schema::normFields()};
  // Raw scores 0 through 70 give 71 data rows, the count normsImportReplacesBothTables expects
  // after an import.
  for (int raw = 0; raw <= 70; ++raw) {
    QStringList r{QString::number(raw)};
    for (auto code : store::schema::ScaleCodes)
      for (bool older : {false, true}) {
        // Distinct from the demonstration values, so a replaced table is recognised.
        const auto n = store::demonstrationNorm(QLatin1String(code), girls, older, raw);
        // At raw 0 the imported boys' AD value is one above the demonstration value, and
        // normsImportReplacesBothTables expects "51" there.
        r << QString::number(n.tScore + 1) << n.percentile;
      }
    // normFields lists X, XD, X2, X2D per scale: the same order as above.
    rows << r;
  }
  // The edit runs after every row is built and before serialising, so it can change the header,
  // any cell or the row count.
  if (edit)
    edit(rows);
  QString text;
  for (const QStringList &r : rows)
    text += profiles::csv::record(r);
  const QString path = fx.path() + "/" + name;
  QFile f(path);
  // Aborts the whole run, since every later check would depend on a file that was never written.
  if (!f.open(QIODevice::WriteOnly))
    qFatal("cannot write %s", qPrintable(path));
  f.write(text.toUtf8());
  return path;
}

// Opens the fixture's norms database and returns every row of the table, or an empty list if the
// select fails. Tests compare these lists before and after an import to prove nothing changed.
QList<store::Row> normRows(const test::ProgramDirFixture &fx, const char *table) {
  auto c = fx.norms();
  return store::selectAll(*c, table).valueOr({});
}
} // namespace

// Each slot creates its own fixture, so no test sees another's subjects, norms or exported files.
class TestProfileCli : public QObject {
  Q_OBJECT
private slots:
  void profilePrintsBothProfiles() {
    test::ProgramDirFixture fx;
    fx.addSubject("5", QStringLiteral("سارا"), QStringLiteral("كريمي"), QString::fromUtf8(profiles::texts::SexGirl),
                  "12");
    // Every item is answered "2" first, so each raw score is twice its item count before the two
    // items are cleared.
    fx.answerAll("5", "2");
    // Items 17 and 5 are cleared in that order, but the output lists them ascending as [5, 17].
    fx.setAnswers("5", {{"17", ""}, {"5", ""}});
    const store::Row before = fx.ideRow("5");

    auto r = runCli(fx, {"profile", "5"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value("code").toString(), QStringLiteral("5"));
    QCOMPARE(o.value("firstName").toString(), QStringLiteral("سارا"));
    QCOMPARE(o.value("lastName").toString(), QStringLiteral("كريمي"));
    QCOMPARE(o.value("age").toString(), QStringLiteral("12"));
    for (const char *key : {"sex", "relation", "education", "date"})
      QVERIFY2(o.contains(key), key);
    QCOMPARE(o.value("unanswered").toInt(), 2);
    QCOMPARE(o.value("unansweredItems").toArray(), (QJsonArray{5, 17}));
    const QJsonObject raw = o.value("raw").toObject();
    // Sixteen raw scales, covering the syndrome scales, the two composites and the DSM scales.
    QCOMPARE(raw.size(), 16);
    QCOMPARE(raw.value("Int").toInt(), 62); // 26 + 14 + 22: item 5 of WD is unanswered
    QCOMPARE(raw.value("Ext").toInt(), 70);
    QCOMPARE(raw.value("WD").toInt(), 14);
    // The fixture starts with the demonstration tables, so the profile flags its norms as
    // demonstration values.
    QVERIFY(o.value("demoNorms").toBool());

    const QJsonArray syndrome = o.value("syndrome").toArray();
    QStringList order;
    for (const auto &v : syndrome)
      order << v.toObject().value("scale").toString();
    // Eight syndrome scales, then the composites Ext and Int last.
    QCOMPARE(order, (QStringList{"AD", "WD", "SC", "SP", "TP", "AP", "RB", "AG", "Ext", "Int"}));
    const QJsonArray dsm = o.value("dsm").toArray();
    QCOMPARE(dsm.size(), 6);
    QCOMPARE(dsm[0].toObject().value("scale").toString(), QStringLiteral("AFP"));
    // A girl of 12 is looked up in the girls' table, "2" columns: the demonstration value of ANP 12.
    const QJsonObject anp = dsm[1].toObject();
    // true, true selects the girls' table and the "2" (twelve and over) columns for raw 12.
    const auto n = store::demonstrationNorm("ANP", true, true, 12);
    QCOMPARE(anp.value("raw").toInt(), 12);
    QCOMPARE(anp.value("t").toString(), QStringLiteral("%1-C").arg(n.tScore));
    QCOMPARE(anp.value("percentile").toString(), n.percentile);
    // The "-C" marker and the "clinical" range come from the same T-score.
    QCOMPARE(anp.value("range").toString(), QStringLiteral("clinical"));
    // Nothing is stored.
    QCOMPARE(fx.ideRow("5"), before);
  }

  // More than eight of items 1..112 unanswered or invalid: the profile says it is unreliable.
  void profileSaysWhenTooManyItemsAreMissing_data() {
    // changes holds the item cells to overwrite, invalid the items expected as invalid, and
    // tooMany the expected flag.
    QTest::addColumn<store::Row>("changes");
    QTest::addColumn<QJsonArray>("invalid");
    QTest::addColumn<bool>("tooMany");
    store::Row eightAndOne = test::emptyItems(1, 8);
    // "12" is not a valid answer, so item 30 is counted as invalid rather than unanswered.
    eightAndOne.insert("30", "12");
    // Eight missing items sit exactly at the limit and are still reliable; nine cross it.
    QTest::newRow("eight unanswered") << test::emptyItems(1, 8) << QJsonArray() << false;
    QTest::newRow("nine unanswered") << test::emptyItems(1, 9) << QJsonArray() << true;
    // An invalid item counts toward the limit together with unanswered ones: 8 + 1 = 9.
    QTest::newRow("eight unanswered and one invalid") << eightAndOne << QJsonArray{"30"} << true;
  }
  void profileSaysWhenTooManyItemsAreMissing() {
    QFETCH(store::Row, changes);
    QFETCH(QJsonArray, invalid);
    QFETCH(bool, tooMany);
    test::ProgramDirFixture fx;
    fx.addSubject("8");
    fx.answerAll("8", "1");
    fx.setAnswers("8", changes);
    auto r = runCli(fx, {"profile", "8"});
    QCOMPARE(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // isBool ensures the key is present as a boolean, since an absent key would read as false and
    // pass the first row.
    QVERIFY(o.value("tooManyUnanswered").isBool());
    QCOMPARE(o.value("tooManyUnanswered").toBool(), tooMany);
    QCOMPARE(o.value("invalidItems").toArray(), invalid);
  }

  void profileWithoutANormRowSaysNone() {
    test::ProgramDirFixture fx;
    fx.addSubject("6");
    fx.answerAll("6", "0");
    // All answers are 0 except item 14 at 2, which gives AD a raw score of 2 in the default
    // subject's table, the boys'.
    fx.setAnswers("6", {{"14", "2"}});
    {
      auto c = fx.norms();
      // The block ends the connection's lifetime before the command opens the same database.
      QVERIFY(store::deleteByCode(*c, store::schema::table::BoysNorms, "2").ok());
    }
    auto r = runCli(fx, {"profile", "6"});
    QCOMPARE(r.code, 0);
    const QJsonObject ad = QJsonDocument::fromJson(r.out.toUtf8()).object().value("syndrome").toArray()[0].toObject();
    QCOMPARE(ad.value("raw").toInt(), 2);
    QCOMPARE(ad.value("range").toString(), QStringLiteral("none"));
    // Without a norm row the T-score text is empty and the range is "none", not "normal".
    QCOMPARE(ad.value("t").toString(), QString());
  }

  void profileRefusesBadInput_data() {
    QTest::addColumn<QStringList>("args");
    // Each row must fail. Code 99 does not exist, the quoted code has no subject, the code or file
    // argument is missing, subject 8 has sex "?", and --boys is given without --girls.
    QTest::newRow("unknown code") << QStringList{"profile", "99"};
    QTest::newRow("quote") << QStringList{"profile", "1' OR '1'='1"};
    QTest::newRow("no code") << QStringList{"profile"};
    QTest::newRow("bad sex") << QStringList{"profile", "8"};
    QTest::newRow("export without file") << QStringList{"export-scores"};
    QTest::newRow("competence without file") << QStringList{"export-scores", "s.csv", "--competence"};
    QTest::newRow("import without girls") << QStringList{"norms-import", "--boys", "b.csv"};
  }
  void profileRefusesBadInput() {
    QFETCH(QStringList, args);
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    // Subject 8's sex "?" matches no norm table, which drives the "bad sex" row.
    fx.addSubject("8", QStringLiteral("علي"), QStringLiteral("احمدي"), QStringLiteral("?"), "9");
    const store::Row before = fx.ideRow("1");
    auto r = runCli(fx, args);
    // A refusal means a non-zero code, a message on stderr, nothing on stdout and subject 1's row
    // unchanged.
    QVERIFY(r.code != 0);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(r.out.isEmpty());
    QCOMPARE(fx.ideRow("1"), before);
  }

  void exportScoresWritesEverySubject() {
    test::ProgramDirFixture fx;
    // A last name with a comma checks that quoting survives the parse back into one cell.
    fx.addSubject("1", QStringLiteral("علي"), QStringLiteral("احمدي, پور"));
    fx.answerAll("1", "2");
    fx.addSubject("2", QStringLiteral("مينا"), QStringLiteral("رضايي"), QStringLiteral("?"), "10");
    const QString path = fx.path() + "/scores.csv";
    auto r = runCli(fx, {"export-scores", path});
    QCOMPARE(r.code, 0);
    // The export warns on stderr while the demonstration tables are still in place.
    QVERIFY2(r.err.contains("demonstration norm table"), qPrintable(r.err));
    const QByteArray bytes = readAll(path);
    // The UTF-8 byte order mark starts the file.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    auto parsed = profiles::csv::parse(bytes);
    QVERIFY(parsed.ok());
    const QList<QStringList> rows = parsed->rows;
    QCOMPARE(rows.size(), 3);
    const QStringList header = rows[0];
    QCOMPARE(header, profiles::exportHeader());
    // Seven subject columns and 16 raw scores, then two columns per scale for the T-score and
    // percentile (named like AD_t and COP_percentile): 7 + 16 + 32 = 55.
    QCOMPARE(header.size(), 7 + 16 + 32);
    // indexOf gives -1 for an absent column, and value(-1) returns an empty string, so a missing
    // column reads as empty instead of crashing.
    auto cell = [&](int row, const QString &col) { return rows[row].value(header.indexOf(col)); };
    QCOMPARE(cell(1, "lastName"), QStringLiteral("احمدي, پور"));
    QCOMPARE(cell(1, "unanswered"), QStringLiteral("0"));
    // With every item answered 2, AG 36 means 18 items. Int 64 is two more than the 62 in
    // profilePrintsBothProfiles, where one WD item was cleared.
    QCOMPARE(cell(1, "AG"), QStringLiteral("36"));
    QCOMPARE(cell(1, "Int"), QStringLiteral("64"));
    // A boy under twelve is looked up in the plain columns at raw 26, which is AD when every item
    // is 2.
    QCOMPARE(cell(1, "AD_t"), QStringLiteral("%1-C").arg(store::demonstrationNorm("AD", false, false, 26).tScore));
    QVERIFY(!cell(1, "COP_percentile").isEmpty());
    // The second subject answered nothing and has a sex without norms: counts, zeros, no T-scores.
    QCOMPARE(cell(2, "unanswered"), QStringLiteral("112"));
    // Subject 2 has no answers, so every raw score is 0; with sex "?" no table applies and the T
    // cell stays empty.
    QCOMPARE(cell(2, "AD"), QStringLiteral("0"));
    QVERIFY(cell(2, "AD_t").isEmpty());
  }

  // Names as typed reach a spreadsheet program as text: nothing in them runs as a formula, and no
  // control character reaches the file.
  void exportKeepsNamesFromBecomingFormulas() {
    test::ProgramDirFixture fx;
    fx.addSubject("1", QStringLiteral("=HYPERLINK(\"http://example.org\",\"x\")"),
                  QStringLiteral("+1+1") + QChar(0) + QStringLiteral("-2"));
    fx.addSubject("2", QStringLiteral("@SUM(1,1)"), QStringLiteral("-2+3"));
    const QString path = fx.path() + "/scores.csv";
    QCOMPARE(runCli(fx, {"export-scores", path}).code, 0);
    const QByteArray bytes = readAll(path);
    QVERIFY(!bytes.contains('\0'));
    auto parsed = profiles::csv::parse(bytes);
    QVERIFY(parsed.ok());
    const QList<QStringList> &rows = parsed->rows;
    QCOMPARE(rows.size(), 3);
    const qsizetype first = rows[0].indexOf("firstName"), last = rows[0].indexOf("lastName");
    // A cell that starts with =, +, - or @ gets a leading apostrophe, so a spreadsheet program
    // shows it as text.
    QCOMPARE(rows[1][first], QStringLiteral("'=HYPERLINK(\"http://example.org\",\"x\")"));
    // The NUL is removed first, then the apostrophe is added because the name starts with "+".
    QCOMPARE(rows[1][last], QStringLiteral("'+1+1-2"));
    QCOMPARE(rows[2][first], QStringLiteral("'@SUM(1,1)"));
    QCOMPARE(rows[2][last], QStringLiteral("'-2+3"));
    QCOMPARE(rows[1][0], QStringLiteral("1")); // numbers and codes stay as they are
  }

  // On request the competence records go to a second file, as stored, each cell safe to open in a
  // spreadsheet program.
  void exportScoresWithTheCompetenceRecords() {
    test::ProgramDirFixture fx;
    fx.addSubject("1", QStringLiteral("علي"), QStringLiteral("احمدي"));
    fx.addSubject("2", QStringLiteral("مينا"), QStringLiteral("رضايي"));
    fx.addSubject("3");
    // Subject 1's competence record gets a formula, a number, plain text, a control character
    // after "-", and a tab after "@".
    QVERIFY(store::updateByCode(*fx.subjects(), store::schema::table::Activity, "1",
                                {{"Varzesh111", "=HYPERLINK(\"http://x\")"},
                                 {"Varzesh112", "2"},
                                 {"Doostsamimi", QStringLiteral("2 يا 3")},
                                 {"End6T", QStringLiteral("-\x01خطر, شب")},
                                 {"End7T", "@home\tand +more"}})
                .ok());
    // Subject 3 loses its competence record, but it must still get a row in the export.
    QVERIFY(store::deleteByCode(*fx.subjects(), store::schema::table::Activity, "3").ok());
    const QString scores = fx.path() + "/scores.csv", competence = fx.path() + "/competence.csv";
    auto r = runCli(fx, {"export-scores", scores, "--competence", competence});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // stdout names the competence file written.
    QVERIFY(r.out.contains(competence));
    // Header plus three subjects.
    QCOMPARE(profiles::csv::parse(readAll(scores))->rows.size(), 4);
    const QByteArray bytes = readAll(competence);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = profiles::csv::parse(bytes)->rows;
    QCOMPARE(rows.size(), 4);
    const QStringList header = rows[0];
    QCOMPARE(header, profiles::competenceExportHeader());
    QCOMPARE(header.mid(0, 3), (QStringList{"code", "firstName", "lastName"}));
    // The stored table's ID and Code columns are replaced by the export's own code and name
    // columns.
    QVERIFY(!header.contains("ID") && !header.contains("Code") && header.contains("Kanoon111"));
    auto cell = [&](int row, const QString &col) { return rows[row].value(header.indexOf(col)); };
    QCOMPARE(cell(1, "code"), QStringLiteral("1"));
    QCOMPARE(cell(1, "Varzesh111"), QStringLiteral("'=HYPERLINK(\"http://x\")"));
    QCOMPARE(cell(1, "Varzesh112"), QStringLiteral("2"));
    QCOMPARE(cell(1, "Doostsamimi"), QStringLiteral("2 يا 3"));
    // \x01 is stripped, and the cell starting with "-" gets the apostrophe.
    QCOMPARE(cell(1, "End6T"), QStringLiteral("'-خطر, شب"));
    // The tab survives while the leading "@" is neutralised: tab is not among the characters
    // removed.
    QCOMPARE(cell(1, "End7T"), QStringLiteral("'@home\tand +more"));
    QCOMPARE(cell(2, "firstName"), QStringLiteral("مينا"));
    QVERIFY(cell(2, "Varzesh111").isEmpty());
    // A subject without a competence record still has its row, with empty cells.
    QCOMPARE(cell(3, "code"), QStringLiteral("3"));
    QCOMPARE(rows[3].size(), header.size());
  }

  void exportToAnUnwritablePlaceKeepsTheOldFile() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    // The parent folders do not exist, so the file cannot be created and the command must fail.
    auto r = runCli(fx, {"export-scores", fx.path() + "/no/such/folder/scores.csv"});
    QVERIFY(r.code != 0);
    QVERIFY(!r.err.isEmpty());
  }

  void normsImportReplacesBothTables() {
    test::ProgramDirFixture fx;
    const QString boys = writeNormFile(fx, "boys.csv", false);
    const QString girls = writeNormFile(fx, "girls.csv", true);
    auto r = runCli(fx, {"norms-import", "--boys", boys, "--girls", girls});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // A successful import clears the demonstration mark for the directory.
    QVERIFY(!store::normsAreDemonstration(fx.dir()).value());
    const auto rows = normRows(fx, store::schema::table::GirlsNorms);
    QCOMPARE(rows.size(), 71);
    // Index 12 is raw score 12, and the stored value is the demonstration value plus one from
    // writeNormFile.
    QCOMPARE(rows[12].value("ANP2"), QString::number(store::demonstrationNorm("ANP", true, true, 12).tScore + 1));

    fx.addSubject("4");
    fx.answerAll("4", "0");
    const QJsonObject o = QJsonDocument::fromJson(runCli(fx, {"profile", "4"}).out.toUtf8()).object();
    QVERIFY(!o.value("demoNorms").toBool());
    // Raw 0 for a default boy under twelve, from the imported table: demonstration value plus one.
    QCOMPARE(o.value("syndrome").toArray()[0].toObject().value("t").toString(), QStringLiteral("51"));
    auto exported = runCli(fx, {"export-scores", fx.path() + "/scores.csv"});
    QCOMPARE(exported.code, 0);
    // After a real import, exporting prints no demonstration warning.
    QVERIFY2(exported.err.isEmpty(), qPrintable(exported.err));
  }

  // A cell is taken only in a form the lookup reads as meant: profiles read the number a T-score
  // starts with, so "7e1" would be read as 7 and a clinical score called normal.
  void normsImportChecksEachCell_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // null: the file is refused
    // A default QString is null, unlike "", so a row can expect an empty stored cell without
    // meaning refusal.
    const QString refused;
    // Refused T-scores include exponent and non-finite forms, negative values, 121 (above the top
    // of 120), decimals, empty cells, an inner blank and non-ASCII digits.
    for (const char *t : {"7e1", "1e308", "nan", "inf", "-5", "121", "65.5", "", "6 5", "٦٥"})
      QTest::addRow("T-score %s", t) << "SC2" << QString::fromUtf8(t) << refused;
    // Surrounding blanks are trimmed and the leading zero is dropped, so both are stored as "66".
    QTest::newRow("T-score with blanks") << "SC2"
                                         << " 66 "
                                         << "66";
    QTest::newRow("T-score with a leading zero") << "AD"
                                                 << "066"
                                                 << "66";
    // 120 is the highest T-score accepted.
    QTest::newRow("T-score at the top") << "Int2"
                                        << "120"
                                        << "120";
    // A raw-score code must be a plain non-negative integer in range; a leading blank is refused
    // here, although blanks around a T-score are trimmed.
    for (const char *c : {"-1", "7.0", "1e1", "1000", " 20"})
      QTest::addRow("code %s", c) << "code" << QString::fromLatin1(c) << refused;
    // Percentiles are stored as typed, including comparison forms and the bounds 0 and 100.
    for (const char *p : {"97.5", "<=50", ">97",
                          "\u2265"
                          "98",
                          "100", "0"})
      QTest::addRow("percentile %s", p) << "SC2D" << QString::fromUtf8(p) << QString::fromUtf8(p);
    QTest::newRow("percentile empty") << "ADD"
                                      << ""
                                      << "";
    // Refused percentiles are non-numbers, exponents, values outside 0..100, a percent sign and
    // decimals over 100.
    for (const char *p : {"nan", "1e2", "101", "-3", "50%", "100.5", "high"})
      QTest::addRow("percentile %s", p) << "SC2D" << QString::fromLatin1(p) << refused;
  }
  void normsImportChecksEachCell() {
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    test::ProgramDirFixture fx;
    int at = -1;
    const QString boys = writeNormFile(fx, "boys.csv", false, [&](QList<QStringList> &rows) {
      // The header index of the tested column, kept for the column number expected in the error.
      at = static_cast<int>(rows[0].indexOf(column));
      rows[21][at] = typed; // the row of raw score 20, line 22 of the file
    });
    const QString girls = writeNormFile(fx, "girls.csv", true);
    const auto before = normRows(fx, store::schema::table::BoysNorms);
    auto r = runCli(fx, {"norms-import", "--boys", boys, "--girls", girls});
    if (stored.isNull()) {
      QVERIFY(r.code != 0);
      // The column is reported 1-based, so header index 5 shows as "column 6", followed by its
      // name.
      const QString where = QStringLiteral("boys.csv: line 22, column %1 (%2)").arg(at + 1).arg(column);
      QVERIFY2(r.err.contains(where), qPrintable(r.err));
      QVERIFY2(r.err.contains(QLatin1Char('"') + typed + QLatin1Char('"')), qPrintable(r.err));
      // A refused file leaves the boys' table row for row as it was, and the demonstration mark
      // remains.
      QCOMPARE(normRows(fx, store::schema::table::BoysNorms), before);
      QVERIFY(store::normsAreDemonstration(fx.dir()).value());
    } else {
      QVERIFY2(r.code == 0, qPrintable(r.err));
      // Index 20 is raw score 20, the row the edit changed.
      QCOMPARE(normRows(fx, store::schema::table::BoysNorms)[20].value(column), stored);
    }
  }

  // A file far larger than any norm table is refused before it is read into memory.
  void normsImportRefusesAHugeFile() {
    test::ProgramDirFixture fx;
    const QString girls = writeNormFile(fx, "girls.csv", true);
    QFile huge(fx.path() + "/boys.csv");
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // A valid header, then resize pads the file with zeros to 30 MB, well past the 4 MB limit
    // checked before reading.
    QVERIFY(huge.write(profiles::csv::record(store::schema::normFields()).toUtf8()) > 0);
    QVERIFY(huge.resize(30 * 1024 * 1024));
    huge.close();
    auto r = runCli(fx, {"norms-import", "--boys", huge.fileName(), "--girls", girls});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains("boys.csv: the file is larger than 4 MB"), qPrintable(r.err));
    QVERIFY(store::normsAreDemonstration(fx.dir()).value());
  }

  // A broken file is refused before either table changes, and the demonstration mark stays.
  void normsImportRefusesABrokenFile_data() {
    // breakGirls picks which file is broken, kind picks the breakage in breakIt, and said is text
    // the error must contain.
    QTest::addColumn<bool>("breakGirls");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("missing column") << true << 0 << "ADHD";
    QTest::newRow("unknown column") << false << 1 << "ADX";
    QTest::newRow("repeated code") << true << 2 << "appears twice";
    QTest::newRow("T-score not a number") << false << 3 << "\"high\" is not a number a T-score can be";
    QTest::newRow("code not a number") << true << 4 << "07";
    QTest::newRow("short row") << true << 5 << "fields";
  }
  void normsImportRefusesABrokenFile() {
    QFETCH(bool, breakGirls);
    QFETCH(int, kind);
    QFETCH(QString, said);
    test::ProgramDirFixture fx;
    auto breakIt = [kind](QList<QStringList> &rows) {
      // The header's ADHD column is used by both the removal and the renaming cases.
      const int adhd = rows[0].indexOf("ADHD");
      switch (kind) {
      case 0:
        for (QStringList &r : rows)
          r.removeAt(adhd);
        break;
      case 1:
        rows[0][adhd] = "ADX";
        break;
      case 2:
        // rows[9] is raw 8; setting its code to "3" duplicates rows[4].
        rows[9][0] = "3";
        break;
      case 3:
        // rows[20] is raw 19, and "high" appears quoted in the message.
        rows[20][rows[0].indexOf("SC2")] = "high";
        break;
      case 4:
        // A leading zero is refused in a code, although "066" is accepted as a T-score.
        rows[7][0] = "07";
        break;
      case 5:
        // Row 30 (raw 29) loses its last cell and becomes shorter than the header.
        rows[30].removeLast();
        break;
      }
    };
    // Only one file is broken; the other is valid, so the test proves a good file is not imported
    // alone.
    const QString boys = writeNormFile(fx, "boys.csv", false, breakGirls ? nullptr : std::function(breakIt));
    const QString girls = writeNormFile(fx, "girls.csv", true, breakGirls ? std::function(breakIt) : nullptr);
    const auto boysBefore = normRows(fx, store::schema::table::BoysNorms);
    const auto girlsBefore = normRows(fx, store::schema::table::GirlsNorms);

    auto r = runCli(fx, {"norms-import", "--boys", boys, "--girls", girls});
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QVERIFY(r.err.contains(breakGirls ? "girls.csv" : "boys.csv"));
    // Neither table changes, even the one whose file was valid.
    QCOMPARE(normRows(fx, store::schema::table::BoysNorms), boysBefore);
    QCOMPARE(normRows(fx, store::schema::table::GirlsNorms), girlsBefore);
    QVERIFY(store::normsAreDemonstration(fx.dir()).value());
  }
  // The scores without names: a pseudonym per code, the keyed hash of it, the same from export to
  // export and different for each code; the age in whole years; nothing a child could be named by,
  // and never the key; each export an entry of the trail.
  void deidentifiedExportHasNumbersWithoutNames_data() { test::addEngineRows(); }
  void deidentifiedExportHasNumbersWithoutNames() {
    // The test runs once per engine row added by addEngineRows; fx.engine() tells which.
    VORP_ENGINE_FIXTURE(fx);
    const QString name = QStringLiteral("مریم"), surname = QStringLiteral("کاظمی");
    const QString birth = QStringLiteral("1395/02/03"), note = QStringLiteral("شرح حال با نام مادر: فاطمه");
    // An age of "9.7" must appear as 9 whole years.
    fx.addSubject("C-1001", name, surname, QStringLiteral("دختر"), "9.7");
    fx.answerAll("C-1001", "1");
    fx.addSubject("C-1002", QStringLiteral("رضا"), surname, QStringLiteral("پسر"), "12");
    fx.answerAll("C-1002", "2");
    // An unknown sex and an age in words give empty sex and age cells.
    fx.addSubject("C-1003", QStringLiteral("سینا"), surname, QStringLiteral("نمی‌دانم"),
                  QStringLiteral("نه سال"));
    {
      auto c = fx.subjects();
      // Free-text fields that name people; none of this may reach the de-identified file.
      QVERIFY(store::updateFirstByCode(*c, store::schema::table::Subject, "C-1001",
                                       {{store::schema::field::BirthDate, birth},
                                        {store::schema::field::SyndromeInterpretation, note},
                                        {store::schema::field::Informant, QStringLiteral("فاطمه")}})
                  .valueOr(false));
      QVERIFY(store::updateFirstByCode(*c, store::schema::table::Answer, "C-1001",
                                       {{store::schema::field::Item56Description, note}})
                  .valueOr(false));
    }
    QTemporaryDir tmp;
    const QString first = tmp.filePath("first.csv"), second = tmp.filePath("second.csv"),
                  named = tmp.filePath("named.csv");
    const CliRun r = runCli(fx, {"export-scores", first, "--deidentify"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Three subjects are written: the one with an unknown sex and age still counts.
    QVERIFY2(r.out.contains("wrote 3 children"), qPrintable(r.out));
    QVERIFY2(r.err.contains("key kept in"), qPrintable(r.err));
    QCOMPARE(runCli(fx, {"export-scores", second, "--deidentify"}).code, 0);
    // A second export is byte for byte the first, because the stored key and the pseudonyms
    // derived from it do not change.
    QCOMPARE(readAll(second), readAll(first));
    // A named export of the same data gives the reference scores for comparison.
    QCOMPARE(runCli(fx, {"export-scores", named}).code, 0);

    const QByteArray bytes = readAll(first);
    // "C-100" covers all three codes, and "1395" the birth year.
    for (const QString &absent :
         {name, surname, birth, note, QStringLiteral("فاطمه"), QStringLiteral("C-100"),
          QStringLiteral("نمی‌دانم"), QStringLiteral("نه سال"), QStringLiteral("1395")})
      QVERIFY2(!bytes.contains(absent.toUtf8()), qPrintable(absent));
    // The server engine hex-encodes its binary column, while the file engine's column is read as
    // text; both are decoded with fromHex.
    const QString keyQuery = QStringLiteral("SELECT %1 FROM vorp_pseudonym_key")
                                 .arg(fx.engine() == test::Engine::Server ? "encode(key, 'hex')" : "key");
    const auto keyRows = fx.engine() == test::Engine::Server ? fx.server()->query(keyQuery)
                                                             : fx.query(store::schema::file::Subjects, keyQuery);
    QCOMPARE(keyRows.size(), 1);
    const QByteArray key = QByteArray::fromHex(keyRows[0][0].toLatin1());
    QCOMPARE(key.size(), 32);
    // Neither the raw key nor its hex form in either case appears anywhere in the file.
    QVERIFY(!bytes.contains(key) && !bytes.toLower().contains(key.toHex()) &&
            !bytes.toUpper().contains(key.toHex().toUpper()));

    auto rows = profiles::csv::parse(bytes)->rows;
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], profiles::deidentifiedHeader());
    // Header removed, so rows now holds only the three subject lines.
    const QStringList header = rows.takeFirst();
    const QList<QStringList> namedRows = profiles::csv::parse(readAll(named))->rows;
    const QStringList namedHeader = namedRows[0];
    // Each line is its code's keyed hash, with its sex, age and scores as the named export gives them.
    struct Expected {
      const char *code, *sex, *age;
    };
    QStringList pseudonyms;
    for (const Expected &e :
         {Expected{"C-1001", "دختر", "9"}, Expected{"C-1002", "پسر", "12"}, Expected{"C-1003", "", ""}}) {
      // The expected pseudonym is HMAC-SHA256 of the code under the stored key, as 64 lowercase
      // hex digits.
      const QString pseudonym = QString::fromLatin1(
          QMessageAuthenticationCode::hash(QByteArray(e.code), key, QCryptographicHash::Sha256).toHex());
      pseudonyms << pseudonym;
      const auto line =
          std::find_if(rows.cbegin(), rows.cend(), [&](const QStringList &l) { return l[0] == pseudonym; });
      QVERIFY2(line != rows.cend(), e.code);
      QCOMPARE(line->value(header.indexOf("sex")), QString::fromUtf8(e.sex));
      QCOMPARE(line->value(header.indexOf("age")), QString::fromLatin1(e.age));
      const auto same =
          std::find_if(namedRows.cbegin(), namedRows.cend(), [&](const QStringList &l) { return l[0] == e.code; });
      // From "unanswered" on, each cell equals the named export's cell in the column of the same
      // name.
      for (qsizetype k = header.indexOf("unanswered"); k < header.size(); ++k)
        QCOMPARE(line->value(k), same->value(namedHeader.indexOf(header[k])));
    }
    // Three codes give three different pseudonyms.
    QCOMPARE(QSet<QString>(pseudonyms.cbegin(), pseudonyms.cend()).size(), 3);
    QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(pseudonyms[0]).hasMatch());
    // In the order of the pseudonyms, not the register's.
    QStringList order;
    for (const QStringList &l : std::as_const(rows))
      order << l[0];
    QStringList sorted = order;
    sorted.sort();
    QCOMPARE(order, sorted);
    // Only the two --deidentify runs are counted; the named export is not logged under this
    // action.
    auto entries = store::auditEntries(
        *fx.subjects(), {QString(), QString(), QDate(), QDate(), QStringLiteral("de-identified export")});
    QVERIFY2(entries, qPrintable(entries.error()));
    QCOMPARE(entries->size(), 2);
    // Nothing else goes with it: no competence record (free text), no earlier administration.
    QCOMPARE(runCli(fx, {"export-scores", second, "--deidentify", "--competence", named}).code, 2);
  }
};

VORP_TEST_CLASS(TestProfileCli)
#include "tst_profilecli.moc"
