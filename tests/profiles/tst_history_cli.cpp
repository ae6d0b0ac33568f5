#include "profiles/Csv.h"
#include "profiles/ScoreExport.h"
#include "store/Administrations.h"
#include "store/Audit.h"
#include "store/DataFiles.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace vorp;
using test::runCli;
namespace f = vorp::store::schema::field;

namespace {

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject json(const test::CliRun &r) {
  if (r.code != 0)
    qWarning("%s", qPrintable(r.err));
  return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// A new administration of the child, entered on screen on `date` (the answers start empty).
void newAdministration(const test::ProgramDirFixture &fx, const QString &code, const QString &date,
                       const QString &informant) {
  auto c = fx.subjects();
  store::NewAdministration n;
  n.date = date;
  n.time = "10:00:00";
  n.informant = informant;
  auto id = store::beginAdministration(*c, code, n);
  QVERIFY2(id.ok(), qPrintable(id.error()));
}

QJsonObject scaleOf(const QJsonObject &progress, const QString &scale) {
  for (const QJsonValue &v : progress.value("scales").toArray())
    if (v.toObject().value("scale").toString() == scale)
      return v.toObject();
  return {};
}

// A norm file holding the demonstration table, as a clinic's import would give it.
bool writeNormFile(const QString &path, bool girls) {
  QStringList lines{store::schema::normFields().join(',')};
  for (int raw = 0; raw <= 100; ++raw) {
    QHash<QString, QString> values{{store::schema::field::NormCode, QString::number(raw)}};
    for (auto code : store::schema::ScaleCodes)
      for (bool older : {false, true}) {
        const auto cols = store::schema::normColumns(QLatin1String(code), older);
        const store::DemoNorm n = store::demonstrationNorm(QLatin1String(code), girls, older, raw);
        values.insert(cols.tScore, QString::number(n.tScore));
        values.insert(cols.percentile, n.percentile);
      }
    QStringList cells;
    for (const QString &field : store::schema::normFields())
      cells << values.value(field);
    lines << cells.join(',');
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write((lines.join('\n') + '\n').toUtf8()) > 0;
}

// How many entries of the trail name this action (and this child, when one is named).
qsizetype entriesOf(const test::ProgramDirFixture &fx, const QString &action, const QString &code = QString()) {
  auto e = store::auditEntries(*fx.subjects(), {code, QString(), QDate(), QDate(), action});
  if (!e)
    qWarning("%s", qPrintable(e.error()));
  return e ? e->size() : -1;
}

} // namespace

// vorp-cli history, progress, profile --administration and export-scores --all-administrations.
class TestHistoryCli : public QObject {
  Q_OBJECT
private slots:
  // A register of today (no table of administrations yet): after its first start, every output for
  // a child with one administration is byte for byte what it was, and the child's one
  // administration shows the same profiles.
  void oneAdministrationOutputsStayTheSame_data() { test::addEngineRows(); }
  void oneAdministrationOutputsStayTheSame() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "1");
    fx.addSubject("2", QStringLiteral("سارا"), QStringLiteral("کریمی"), QStringLiteral("دختر"), "13");
    fx.answerAll("2", "2");
    QVERIFY(test::dropTable(fx, store::schema::table::Administration));
    QTemporaryDir out;
    auto outputs = [&](const QString &tag) {
      QStringList all;
      for (const QString &code : {QStringLiteral("1"), QStringLiteral("2")})
        all << runCli(fx, {"profile", code}).out;
      const QString csv = out.filePath(tag + ".csv");
      all << runCli(fx, {"export-scores", csv}).out.replace(csv, "FILE");
      all << QString::fromUtf8(readAll(csv));
      return all;
    };
    const QStringList before = outputs("before");
    QVERIFY(before[0].contains("\"syndrome\""));
    // Read before the first start too: the child has its one administration.
    QCOMPARE(runCli(fx, {"profile", "1", "--administration", "1"}).out, before[0]);
    QVERIFY(store::ensureDataFiles(fx.dir()).ok());
    QCOMPARE(outputs("after"), before);
    QCOMPARE(runCli(fx, {"profile", "2", "--administration", "1"}).out, before[1]);

    const QJsonObject history = json(runCli(fx, {"history", "2"}));
    QCOMPARE(history.value("code").toString(), QStringLiteral("2"));
    const QJsonArray list = history.value("administrations").toArray();
    QCOMPARE(list.size(), 1);
    const QJsonObject one = list[0].toObject();
    QCOMPARE(one.value("id").toInt(), 1);
    QCOMPARE(one.value("entry").toString(), QStringLiteral("converted"));
    QCOMPARE(one.value("date").toString(), QStringLiteral("1402/05/09"));
    QCOMPARE(one.value("relation").toString(), QStringLiteral("مادر"));
    const QJsonObject profile = QJsonDocument::fromJson(before[1].toUtf8()).object();
    QCOMPARE(one.value("syndrome"), profile.value("syndrome"));
    QCOMPARE(one.value("dsm"), profile.value("dsm"));
  }

  // Two administrations, then four: each with its own profiles, oldest first; the change between
  // two of them judged by the demonstration reliabilities, then by the clinic's own.
  void progressBetweenAdministrations_data() { test::addEngineRows(); }
  void progressBetweenAdministrations() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "2");
    newAdministration(fx, "1", "1403/03/01", QStringLiteral("رضا"));

    const QJsonObject history = json(runCli(fx, {"history", "1"}));
    const QJsonArray list = history.value("administrations").toArray();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].toObject().value("id").toInt(), 1);
    QCOMPARE(list[1].toObject().value("id").toInt(), 2);
    QCOMPARE(list[1].toObject().value("entry").toString(), QStringLiteral("screen"));
    QCOMPARE(list[1].toObject().value("informant").toString(), QStringLiteral("رضا"));
    QCOMPARE(list[0].toObject().value("syndrome").toArray()[0].toObject().value("range").toString(),
             QStringLiteral("clinical"));
    QCOMPARE(list[1].toObject().value("syndrome").toArray()[0].toObject().value("range").toString(),
             QStringLiteral("normal"));
    // The latest is the one profile shows without the option.
    QCOMPARE(runCli(fx, {"profile", "1", "--administration", "2"}).out, runCli(fx, {"profile", "1"}).out);

    // Every item 2, then nothing: AD goes from T 100 (its raw score at the top of the demonstration
    // table) to T 50. With r = 0.85: -50 / (10 * sqrt(0.3)) = -9.13.
    QJsonObject progress = json(runCli(fx, {"progress", "1"}));
    QCOMPARE(progress.value("from").toInt(), 1);
    QCOMPARE(progress.value("to").toInt(), 2);
    QVERIFY(progress.value("demoReliabilities").toBool());
    QCOMPARE(progress.value("scales").toArray().size(), 16);
    QJsonObject ad = scaleOf(progress, "AD");
    QCOMPARE(ad.value("t1").toDouble(), 100.0);
    QCOMPARE(ad.value("t2").toDouble(), 50.0);
    QCOMPARE(ad.value("difference").toDouble(), -50.0);
    QCOMPARE(ad.value("reliability").toDouble(), 0.85);
    QCOMPARE(ad.value("rci").toDouble(), -9.13);
    QCOMPARE(ad.value("change").toString(), QStringLiteral("better"));
    QVERIFY(ad.value("clinicallySignificant").toBool());

    // The clinic's norms with a reliability for AD alone: the other scales say they have none.
    QTemporaryDir tmp;
    QVERIFY(writeNormFile(tmp.filePath("boys.csv"), false));
    QVERIFY(writeNormFile(tmp.filePath("girls.csv"), true));
    QFile r(tmp.filePath("r.csv"));
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write("scale,reliability\nAD,0.9\n");
    r.close();
    const auto imported = runCli(fx, {"norms-import", "--boys", tmp.filePath("boys.csv"), "--girls",
                                      tmp.filePath("girls.csv"), "--reliabilities", r.fileName()});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    progress = json(runCli(fx, {"progress", "1"}));
    QVERIFY(!progress.value("demoReliabilities").toBool());
    ad = scaleOf(progress, "AD");
    QCOMPARE(ad.value("rci").toDouble(), -11.18); // -50 / (10 * sqrt(0.2))
    const QJsonObject wd = scaleOf(progress, "WD");
    QVERIFY(wd.value("reliability").isNull());
    QVERIFY(wd.value("rci").isNull());
    QCOMPARE(wd.value("change").toString(), QStringLiteral("none"));
    QVERIFY(!wd.value("clinicallySignificant").toBool());
    // A later import without reliabilities leaves none behind.
    QCOMPARE(
        runCli(fx, {"norms-import", "--boys", tmp.filePath("boys.csv"), "--girls", tmp.filePath("girls.csv")}).code, 0);
    QVERIFY(scaleOf(json(runCli(fx, {"progress", "1"})), "AD").value("rci").isNull());

    fx.answerAll("1", "1");
    newAdministration(fx, "1", "1403/06/01", QStringLiteral("رضا"));
    newAdministration(fx, "1", "1403/09/01", QStringLiteral("مریم"));
    const QJsonArray four = json(runCli(fx, {"history", "1"})).value("administrations").toArray();
    QCOMPARE(four.size(), 4);
    QStringList dates;
    for (const QJsonValue &v : four)
      dates << v.toObject().value("date").toString();
    QCOMPARE(dates, (QStringList{"1402/05/09", "1403/03/01", "1403/06/01", "1403/09/01"}));
    progress = json(runCli(fx, {"progress", "1", "--from", "2", "--to", "3"}));
    QCOMPARE(progress.value("from").toInt(), 2);
    QCOMPARE(progress.value("to").toInt(), 3);
    QVERIFY(scaleOf(progress, "AD").value("difference").toDouble() < 0); // every item 1, then none

    for (const QStringList &wrong :
         {QStringList{"progress", "1", "--from", "9"}, QStringList{"profile", "1", "--administration", "5"},
          QStringList{"history", "7"}}) {
      const auto failed = runCli(fx, wrong);
      QCOMPARE(failed.code, 1);
      QVERIFY(failed.out.isEmpty());
      QVERIFY(!failed.err.isEmpty());
    }
    QCOMPARE(runCli(fx, {"progress", "1", "--from", "x"}).code, 2);
  }

  // With every administration, one line each with its number, informant and date; without, one a
  // subject as always.
  void exportEveryAdministration_data() { test::addEngineRows(); }
  void exportEveryAdministration() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "2");
    fx.addSubject("2");
    newAdministration(fx, "1", "1403/03/01", QStringLiteral("رضا"));
    QTemporaryDir tmp;
    const QString latest = tmp.filePath("latest.csv"), every = tmp.filePath("every.csv");
    QCOMPARE(runCli(fx, {"export-scores", latest}).code, 0);
    QCOMPARE(runCli(fx, {"export-scores", "--all-administrations", every}).code, 0);
    auto rows = [](const QString &path) { return profiles::csv::parse(readAll(path))->rows; };
    QCOMPARE(rows(latest).size(), 3);
    QCOMPARE(rows(latest)[0], profiles::exportHeader());
    const QList<QStringList> all = rows(every);
    QCOMPARE(all.size(), 4);
    const QStringList header = all[0];
    QCOMPARE(header, profiles::exportHeader(profiles::ExportScope::AllAdministrations));
    auto cell = [&](int row, const QString &col) { return all[row].value(header.indexOf(col)); };
    QCOMPARE(cell(1, "code") + "/" + cell(1, "administration"), QStringLiteral("1/2"));
    QCOMPARE(cell(1, "informant"), QStringLiteral("رضا"));
    QCOMPARE(cell(1, "date"), QStringLiteral("1403/03/01"));
    QCOMPARE(cell(1, "entry"), QStringLiteral("screen"));
    QCOMPARE(cell(1, "AG"), QStringLiteral("0"));
    QCOMPARE(cell(2, "code") + "/" + cell(2, "administration"), QStringLiteral("2/1"));
    QCOMPARE(cell(2, "entry"), QStringLiteral("converted"));
    QCOMPARE(cell(3, "code") + "/" + cell(3, "administration"), QStringLiteral("1/1"));
    QCOMPARE(cell(3, "date"), QStringLiteral("1402/05/09"));
    QCOMPARE(cell(3, "AG"), QStringLiteral("36"));
    QVERIFY(cell(3, "AD_t").endsWith("-C"));
  }

  // Every command that prints a child's scores leaves its view in the trail, once it has printed;
  // a profile refused (no norms for the child's sex) leaves a refusal; a new administration is no
  // deletion of one.
  void everyViewOfScoresIsRecorded_data() { test::addEngineRows(); }
  void everyViewOfScoresIsRecorded() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "2");
    newAdministration(fx, "1", "1403/03/01", QStringLiteral("مریم"));
    newAdministration(fx, "1", "1403/06/01", QStringLiteral("مریم"));
    QCOMPARE(entriesOf(fx, "deletion of administration"), 0);
    const struct {
      QStringList args;
      const char *action;
    } views[] = {
        {{"history", "1"}, "view of scores"},
        {{"progress", "1"}, "view of scores"},
        {{"profile", "1", "--administration", "1"}, "view of profile"},
        {{"profile", "1"}, "view of profile"},
    };
    for (const auto &[args, action] : views) {
      const qsizetype before = entriesOf(fx, action, "1");
      const auto r = runCli(fx, args);
      QVERIFY2(r.code == 0, qPrintable(r.err));
      QVERIFY2(entriesOf(fx, action, "1") == before + 1, qPrintable(args.join(' ')));
    }
    fx.addSubject("2", QStringLiteral("سارا"), QStringLiteral("رضایی"), QStringLiteral("نامعلوم"));
    const auto refused = runCli(fx, {"profile", "2"});
    QCOMPARE(refused.code, 1);
    QCOMPARE(entriesOf(fx, "view of profile", "2"), 0);
    QCOMPARE(entriesOf(fx, "refused view of profile", "2"), 1);
  }

  // An export or a norms import is in the trail only once it was made: one refused or failed on the
  // way says so, and an import whose change rolled back leaves nothing.
  void onlyWhatHappenedIsRecorded_data() { test::addEngineRows(); }
  void onlyWhatHappenedIsRecorded() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    QTemporaryDir tmp;
    const struct {
      QString target;
      const char *entry;
    } exports[] = {
        {fx.dir().file(store::schema::file::Subjects), "refused export"},
        {tmp.filePath("no such folder/scores.csv"), "failed export"},
        {tmp.filePath("scores.csv"), "export"},
    };
    for (const auto &[target, entry] : exports) {
      const bool made = QLatin1String(entry) == QLatin1String("export");
      QCOMPARE(runCli(fx, {"export-scores", target}).code, made ? 0 : 1);
      QCOMPARE(entriesOf(fx, "export"), made ? 1 : 0);
      QVERIFY2(entriesOf(fx, entry) == 1, entry);
    }
    QVERIFY(writeNormFile(tmp.filePath("boys.csv"), false));
    QVERIFY(writeNormFile(tmp.filePath("girls.csv"), true));
    const QStringList import{"norms-import", "--boys", tmp.filePath("boys.csv"), "--girls", tmp.filePath("girls.csv")};
    if (fx.engine() == test::Engine::Files) {
      // The norms' file refuses the new rows: the import rolls back in it, and the register beside
      // it, which keeps the trail, names no import.
      QVERIFY(fx.sql(store::schema::file::Norms,
                     "CREATE TRIGGER refuse BEFORE INSERT ON \"TTT\" BEGIN SELECT RAISE(ABORT, "
                     "'refused'); END"));
      const auto failed = runCli(fx, import);
      QCOMPARE(failed.code, 1);
      QVERIFY2(failed.err.contains("nothing was changed"), qPrintable(failed.err));
      QCOMPARE(entriesOf(fx, "norms import"), 0);
      QVERIFY(fx.sql(store::schema::file::Norms, "DROP TRIGGER refuse"));
    }
    const auto imported = runCli(fx, import);
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QCOMPARE(entriesOf(fx, "norms import"), 1);
    QVERIFY(store::verifyAudit(*fx.subjects())->intact);
  }

  // A folder whose trail refuses its entries (another tool's trigger): no score is printed, no
  // export or backup kept, each saying why; an earlier backup under the same name stays as it was.
  void nothingShownOrKeptWithoutItsEntry() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    fx.answerAll("1", "1");
    QTemporaryDir tmp;
    const QString backup = tmp.filePath("earlier.VORP");
    QCOMPARE(runCli(fx, {"backup", backup}).code, 0);
    const QByteArray earlier = readAll(backup);
    QVERIFY(!earlier.isEmpty());
    fx.addSubject("2"); // the register changes; the earlier backup must not
    QVERIFY(fx.sql(store::schema::file::Subjects, "CREATE TRIGGER refuse BEFORE INSERT ON vorp_audit BEGIN SELECT "
                                                  "RAISE(ABORT, 'the trail refuses'); END"));
    for (const QStringList &args : {QStringList{"profile", "1"}, QStringList{"profile", "1", "--administration", "1"},
                                    QStringList{"history", "1"}, QStringList{"progress", "1"}}) {
      const auto r = runCli(fx, args);
      QCOMPARE(r.code, 1);
      QVERIFY2(r.out.isEmpty(), qPrintable(args.join(' ')));
      QVERIFY2(r.err.contains("cannot be recorded in the audit trail: the trail refuses"), qPrintable(r.err));
    }
    const auto exported = runCli(fx, {"export-scores", tmp.filePath("scores.csv")});
    QCOMPARE(exported.code, 1);
    QVERIFY2(exported.err.contains("could not record"), qPrintable(exported.err));
    QVERIFY(!QFile::exists(tmp.filePath("scores.csv")));
    const auto again = runCli(fx, {"backup", backup, "--overwrite"});
    QCOMPARE(again.code, 1);
    QVERIFY2(again.err.contains("not kept"), qPrintable(again.err));
    QVERIFY(readAll(backup) == earlier);
  }

  // A backup made before the first research export, restored: the children keep the pseudonyms the
  // register's key gave them, so a researcher's exports from before and after still join.
  void pseudonymsSurviveARestore() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    fx.addSubject("2");
    QTemporaryDir tmp;
    const QString backup = tmp.filePath("before.VORP");
    QCOMPARE(runCli(fx, {"backup", backup}).code, 0);
    const auto exported = [&](const QString &name) {
      const auto r = runCli(fx, {"export-scores", tmp.filePath(name), "--deidentify"});
      if (r.code != 0)
        qWarning("%s", qPrintable(r.err));
      return readAll(tmp.filePath(name));
    };
    const QByteArray first = exported("first.csv");
    QVERIFY(!first.isEmpty());
    const auto restored = runCli(fx, {"restore", backup});
    QVERIFY2(restored.code == 0, qPrintable(restored.err));
    QCOMPARE(exported("second.csv"), first);
  }
};

VORP_TEST_CLASS(TestHistoryCli)
#include "tst_history_cli.moc"
