#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

// vorp-cli ARGS as a process of its own beside the fixture's folder; with `peakKb`, what the
// process held in memory at its most.
test::CliRun cli(const test::ProgramDirFixture &fx, const QStringList &args, qint64 *peakKb = nullptr) {
  QTemporaryDir tmp;
  const QString peakFile = tmp.filePath("peak");
  if (peakKb)
    qputenv(test::CliPeakVariable, peakFile.toLocal8Bit());
  auto p = test::startCliProcess(fx, args);
  if (peakKb)
    qunsetenv(test::CliPeakVariable);
  test::CliRun r = test::finishCliProcess(*p);
  if (peakKb) {
    QFile f(peakFile);
    *peakKb = f.open(QIODevice::ReadOnly) ? f.readAll().toLongLong() : -1;
  }
  return r;
}

QByteArray contents(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot read " + path.toUtf8() + ")");
}

// `n` subjects, each fully answered, written straight into the folder's register: a register of some
// size in a moment.
void fill(const test::ProgramDirFixture &fx, int n) {
  QStringList answers, values;
  for (const QString &field : store::schema::answerFields())
    if (field != QLatin1String(f::ID) && field != QLatin1String(f::Code)) {
      answers << QStringLiteral("\"%1\"").arg(field);
      values << QStringLiteral("((i + %1) % 3)").arg(answers.size());
    }
  const QString numbers =
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
  QVERIFY(fx.sql(store::schema::file::Subjects,
                 numbers + QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FName\", \"LName\", \"Jens\", \"Sen\", "
                                          "\"DateTakmil\") SELECT i, 'نام\\' || i, 'خانواده\t' || (i % 97), "
                                          "CASE i % 2 WHEN 0 THEN 'دختر' ELSE 'پسر' END, 6 + i % 12, '1403/02/0' || "
                                          "(1 + i % 9) FROM n")));
  QVERIFY(fx.sql(store::schema::file::Subjects,
                 numbers + QStringLiteral("INSERT INTO \"Answer\" (\"Code\", %1) SELECT i, %2 "
                                          "FROM n")
                               .arg(answers.join(','), values.join(','))));
  // A few subjects answered twice: the first Answer row is the one that counts.
  QVERIFY(fx.sql(store::schema::file::Subjects,
                 QStringLiteral("INSERT INTO \"Answer\" (\"Code\", %1) SELECT \"Code\", %2 FROM \"Answer\" WHERE "
                                "\"ID\" <= 100")
                     .arg(answers.join(','), QStringList(answers.size(), "'2'").join(','))));
}

// Whether the server holds planner statistics of a table.
bool analysed(const test::ServerDatabase &db, const char *table) {
  return !db.query(QStringLiteral("SELECT 1 FROM pg_stats WHERE tablename = '%1'").arg(QLatin1String(table))).isEmpty();
}

} // namespace

// The register on a server as vorp-cli reaches it, every command a process of its own: moving a
// folder onto it, the export right after, and a database that holds no register yet.
class TestServerCli : public QObject {
  Q_OBJECT
private slots:
  // A register of some thousands of subjects moves in a small, fixed amount of memory (it once took
  // some forty times the register's size), compared row by row, with the server's statistics
  // gathered; the export on the server then writes the very bytes the folder's export writes.
  void migrationStreamsAndAnalyses() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture folder;
    fill(folder, 6000);
    folder.addSubject("no answers");
    test::ServerDatabase baselineDb, db;
    qint64 baseline = 0, peak = 0;
    // What the program takes anyway: connecting to a server and making a register there.
    test::CliRun r = cli(folder, {"--server", baselineDb.url(), "init"}, &baseline);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = cli(folder, {"server-migrate", db.url()}, &peak);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains("TELMAR.mdb IDE: 6001 rows") && r.out.contains("TELMAR.mdb Answer: 6101 rows"),
             qPrintable(r.out));
    QVERIFY2(baseline > 0 && peak > 0, "no peak memory was reported");
    qInfo("peak memory: server-migrate %lld kB, init %lld kB", peak, baseline);
    QVERIFY2(peak - baseline < 40 * 1024,
             qPrintable(QStringLiteral("migration peak %1 kB, a bare start %2 kB").arg(peak).arg(baseline)));
    for (const char *table : {t::Subject, t::Answer, t::Question, t::BoysNorms})
      QVERIFY2(analysed(db, table), table);

    QTemporaryDir out;
    r = cli(folder, {"export-scores", out.filePath("folder.csv")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = cli(folder, {"--server", db.url(), "export-scores", out.filePath("server.csv")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains("wrote 6001 subjects"));
    QVERIFY(contents(out.filePath("server.csv")) == contents(out.filePath("folder.csv")));
  }

  // A restore onto the server leaves the tables' statistics gathered too.
  void restoreAnalyses() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture folder;
    fill(folder, 50);
    QTemporaryDir tmp;
    const QString backup = tmp.filePath("clinic.VORP_121");
    test::CliRun r = cli(folder, {"backup", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    test::ProgramDirFixture server(true, test::Engine::Server);
    QVERIFY(!analysed(*server.server(), t::Subject));
    r = cli(server, {"restore", backup});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(server.server()->query("SELECT count(*) FROM \"Answer\"").value(0).value(0), QStringLiteral("100"));
    QVERIFY(analysed(*server.server(), t::Subject));
    QVERIFY(analysed(*server.server(), t::Answer));
  }

  // The export finds each subject's first answers by a join, reading the answers a bounded number
  // of times however the server plans it: on tables just filled (no statistics) and with the
  // server told to avoid index scans, a lookup per subject would read them once per subject.
  void exportReadsTheAnswersOnce() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    const test::ServerDatabase &db = *fx.server();
    constexpr int Subjects = 2000;
    QVERIFY(db.sql(QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"Jens\", \"Sen\") SELECT i::text, 'پسر', '9' FROM "
                                  "generate_series(1, %1) AS i ORDER BY i")
                       .arg(Subjects)));
    QVERIFY(db.sql(QStringLiteral("INSERT INTO \"Answer\" (\"Code\", \"1\") SELECT (1 + i % %1)::text, (i % 3)::text "
                                  "FROM generate_series(1, %2) AS i ORDER BY i")
                       .arg(Subjects)
                       .arg(Subjects + 300))); // some subjects have two Answer rows: the first counts
    QVERIFY(db.sql(QStringLiteral("ALTER DATABASE \"%1\" SET enable_indexscan = off").arg(db.name())));
    QVERIFY(db.sql(QStringLiteral("ALTER DATABASE \"%1\" SET enable_bitmapscan = off").arg(db.name())));
    QVERIFY(!analysed(db, t::Answer));
    const QString readsSql = QStringLiteral("SELECT coalesce(seq_tup_read, 0) + coalesce(idx_tup_fetch, 0), seq_scan "
                                            "FROM pg_stat_user_tables WHERE relname = 'Answer'");
    const QStringList before = db.query(readsSql).value(0);
    QTemporaryDir out;
    test::CliRun r = cli(fx, {"export-scores", out.filePath("scores.csv")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("wrote %1 subjects").arg(Subjects)));
    // The server counts a session's reads when it ends, a moment after the program has.
    QStringList after = db.query(readsSql).value(0);
    for (QDeadlineTimer wait(5000); after.value(1) == before.value(1) && !wait.hasExpired(); QThread::msleep(50))
      after = db.query(readsSql).value(0);
    const qint64 reads = after.value(0).toLongLong() - before.value(0).toLongLong();
    QVERIFY2(reads > 0 && reads <= 3 * (Subjects + 300), qPrintable(QStringLiteral("%1 answer rows read").arg(reads)));
  }

  // A database without a register: every command but init says so, and how to make one, and makes
  // nothing itself.
  void emptyDatabaseSaysHowToMakeARegister_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("score") << QStringList{"score", "7"};
    QTest::newRow("profile") << QStringList{"profile", "7"};
    QTest::newRow("export-scores") << QStringList{"export-scores", "OUT"};
  }
  void emptyDatabaseSaysHowToMakeARegister() {
    QFETCH(QStringList, command);
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture folder(false);
    test::ServerDatabase db;
    command.replaceInStrings("OUT", folder.path() + "/scores.csv");
    const test::CliRun r = cli(folder, QStringList{"--server", db.url()} + command);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("holds no register yet") && r.err.contains("vorp-cli --server \"" + db.url() + "\" init") &&
                 r.err.contains("server-migrate \"" + db.url() + "\""),
             qPrintable(r.err));
    QVERIFY2(!r.err.contains("relation"), qPrintable(r.err));
    QCOMPARE(db.query("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'").value(0).value(0),
             QStringLiteral("0"));
    QVERIFY(!QFile::exists(folder.path() + "/scores.csv"));
  }

  // One NUL in a name: nothing is copied, and the message names the table, the subject, the field
  // and the character, and how to mend it.
  void nulCharacterIsNamed() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture folder;
    for (int i = 1; i <= 9; ++i)
      folder.addSubject(QString::number(i));
    QVERIFY(folder.sql(store::schema::file::Subjects,
                       "UPDATE \"IDE\" SET \"LName\" = 'احمد' || char(0) || 'ی' WHERE \"Code\" = '9'"));
    test::ServerDatabase db;
    const test::CliRun r = cli(folder, {"server-migrate", db.url()});
    QCOMPARE(r.code, 1);
    for (const char *part : {"IDE", "the subject with the code \"9\"", "U+0000", "field LName", "edit window",
                             "move the folder again", "nothing was copied"})
      QVERIFY2(r.err.contains(QLatin1String(part)), qPrintable(part + QStringLiteral(" not in: ") + r.err));
    QCOMPARE(db.query("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'").value(0).value(0),
             QStringLiteral("0"));
  }
};

VORP_TEST_CLASS(TestServerCli)
#include "tst_server_cli.moc"
