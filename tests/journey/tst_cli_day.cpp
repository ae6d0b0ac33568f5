#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;

namespace {

// Everything vorp-cli says and writes over one clinic's day, with the places that differ by where
// the register is (its folder, the temporary folder of the outputs) written as names.
QStringList clinicsDay(test::Engine engine) {
  const test::FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(11, 30)));
  test::ProgramDirFixture fx(true, engine);
  QTemporaryDir out;
  // Registered and answered as the windows store them.
  fx.addSubject("101", QStringLiteral("سارا"), QStringLiteral("رضايي"), QStringLiteral("دختر"), QStringLiteral("9"));
  fx.addSubject("102", QStringLiteral("علي"), QStringLiteral("O'Brien"), QStringLiteral("پسر"), QStringLiteral("13"));
  fx.addSubject("103");
  store::Row answers;
  for (int i = 1; i <= store::schema::ItemCount; ++i)
    answers.insert(store::schema::answerField(i), QString::number((i * 5) % 3));
  for (auto sub : store::schema::Item56SubFields)
    answers.insert(QLatin1String(sub), QStringLiteral("1"));
  fx.setAnswers("101", answers);
  fx.answerAll("102", "2");

  QStringList said;
  auto run = [&](const QStringList &args) {
    const CliRun r = runCli(fx, args);
    QString text = QStringLiteral("$ %1\n[%2]\n%3%4").arg(args.join(' ')).arg(r.code).arg(r.out, r.err);
    text.replace(fx.path(), QStringLiteral("<register folder>"));
    text.replace(out.path(), QStringLiteral("<outputs>"));
    said << text.split('\n');
  };
  auto file = [&](const QString &name) {
    QFile f(out.filePath(name));
    said << QStringLiteral("== %1").arg(name);
    if (f.open(QIODevice::ReadOnly))
      said << QString::fromUtf8(f.readAll()).split('\n');
    else
      said << QStringLiteral("(missing)");
  };
  for (const char *code : {"101", "102", "103", "999"})
    run({"score", code});
  for (const char *code : {"101", "102"})
    run({"profile", code});
  run({"export-scores", out.filePath("scores.csv"), "--competence", out.filePath("competence.csv")});
  file("scores.csv");
  file("competence.csv");
  run({"report", "101", "--profile", "syndrome", "--pdf", out.filePath("101.pdf")});
  said << QStringLiteral("pdf written: %1").arg(QFile::exists(out.filePath("101.pdf")));
  run({"report", "102", "--profile", "dsm", "--docx", out.filePath("102.docx")});
  said << QStringLiteral("docx written: %1").arg(QFile::exists(out.filePath("102.docx")));
  run({"blank-workbook", out.filePath("blank.xlsx")});
  // Scores stored by `score` read back by the next command.
  run({"export-scores", out.filePath("again.csv")});
  file("again.csv");
  return said;
}

} // namespace

// A clinic's day through vorp-cli on a register on the server: every command says and writes the
// same as on the folder's files.
class TestCliDay : public QObject {
  Q_OBJECT
private slots:
  void sameDayOnServerAsOnFiles() {
    VORP_REQUIRE_SERVER();
    const QStringList onFiles = clinicsDay(test::Engine::Files);
    const QStringList onServer = clinicsDay(test::Engine::Server);
    // The day did happen: scores were computed and exported.
    QVERIFY(onFiles.join('\n').contains(QStringLiteral("سارا")));
    QVERIFY2(onFiles.contains("[0]") && onFiles.contains("pdf written: 1"), qPrintable(onFiles.join('\n')));
    for (qsizetype i = 0; i < std::min(onFiles.size(), onServer.size()); ++i)
      QVERIFY2(
          onFiles[i] == onServer[i],
          qPrintable(
              QStringLiteral("line %1 differs:\n  files:  %2\n  server: %3").arg(i + 1).arg(onFiles[i], onServer[i])));
    QCOMPARE(onServer.size(), onFiles.size());
  }
};

VORP_TEST_CLASS(TestCliDay)
#include "tst_cli_day.moc"
