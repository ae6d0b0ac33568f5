// vorp-cli report: the same documents from the same code, the stored interpretation, a non-zero exit
// with a message on every failure and nothing half-written.

#include "cli/Commands.h"
#include "reports/Docx.h"
#include "reports/TemplateReport.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_report_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vorp;

namespace {

// vorp-cli report ARGS on the fixture's program directory.
test::CliRun runReport(const test::ProgramDirFixture &fx, const QStringList &args) {
  return test::runCli(QStringList{QStringLiteral("report")} + args, fx.dir());
}

QByteArray readFile(const QString &path) {
  QFile f(path);
  // An unreadable or missing file gives an empty array, so the readPart calls below fall back
  // through valueOr to an empty body, and the contains checks then fail instead of the test
  // stopping.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A boy of 8 with every answer "1", his stored syndrome interpretation and a clinic with a name.
void prepare(const test::ProgramDirFixture &fx) {
  fx.addSubject(QStringLiteral("5"));
  fx.answerAll(QStringLiteral("5"), QStringLiteral("1"));
  auto subjects = fx.subjects();
  // The trailing CR LF is part of what is stored; the tests look only for the words before it, so
  // they pass whether or not the report keeps the line break.
  QVERIFY(store::updateByCode(*subjects, store::schema::table::Subject, QStringLiteral("5"),
                              {{store::schema::field::SyndromeInterpretation, QStringLiteral("Stored-Syndrome\r\n")},
                               {store::schema::field::DsmInterpretation, QStringLiteral("Stored-Dsm\r\n")}})
              .ok());
  auto settings = fx.settings();
  // The clinic name and address go on the first Theme row, found by its id, so the fixture's
  // settings must already hold at least one theme row.
  auto rows = store::selectAll(*settings, store::schema::table::Theme);
  QVERIFY(store::updateById(*settings, store::schema::table::Theme, store::rowId(rows->first()),
                            {{store::schema::field::ClinicName, QStringLiteral("Clinic-Name")},
                             {store::schema::field::ClinicAddress, QStringLiteral("Address-Line")}})
              .ok());
}

} // namespace

class TestReportCli : public QObject {
  Q_OBJECT
private slots:
  void wordDocumentWithTheStoredInterpretation_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("stored");
    // Each row pairs a profile name with the interpretation that prepare stored for that profile.
    QTest::newRow("syndrome") << "syndrome"
                              << "Stored-Syndrome";
    QTest::newRow("dsm") << "dsm"
                         << "Stored-Dsm";
  }
  void wordDocumentWithTheStoredInterpretation() {
    QFETCH(QString, profile);
    QFETCH(QString, stored);
    test::ProgramDirFixture fx;
    prepare(fx);
    const QString path = fx.dir().file(QStringLiteral("out.docx"));
    const test::CliRun r = runReport(fx, {"5", "--profile", profile, "--docx", path});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // On success, standard output names the file that was written.
    QVERIFY(r.out.contains(path));
    const QString body =
        QString::fromUtf8(reports::docx::readPart(readFile(path), reports::docx::part::Body).valueOr(QByteArray()));
    QVERIFY(body.contains(stored));
    // a:blip is the DrawingML element that refers to an embedded picture, so its presence shows
    // that the profile chart went into the document and not only its text.
    QVERIFY(body.contains(QLatin1String("a:blip")));
  }

  // The competence answers read back from the Word document and the printed profile, only when the
  // record holds any.
  void competenceSectionWhenFilled() {
    test::ProgramDirFixture fx;
    prepare(fx);
    const QString heading = QStringLiteral("فعالیت‌ها و توانمندی‌ها");
    const QString docx = fx.dir().file(QStringLiteral("out.docx"));
    // Each call runs the command again into the same docx and reads its body, so each check sees
    // the record as it stands at that moment; a failing run only logs its error output.
    auto body = [&] {
      const test::CliRun r = runReport(fx, {"5", "--profile", "syndrome", "--docx", docx});
      if (r.code != 0)
        qWarning("%s", qPrintable(r.err));
      return QString::fromUtf8(
          reports::docx::readPart(readFile(docx), reports::docx::part::Body).valueOr(QByteArray()));
    };
    // A record with only unticked boxes and derived flags is as good as empty.
    QVERIFY(store::updateByCode(*fx.subjects(), store::schema::table::Activity, "5",
                                {{"Varzesh14", "0"}, {"Kanoon111", "0"}})
                .ok());
    // Zeroed ticks alone must not bring in the competence section.
    QVERIFY(!body().contains(heading));

    QVERIFY(store::updateByCode(*fx.subjects(), store::schema::table::Activity, "5",
                                {{"Varzesh111", "Swimming"}, {"Varzesh112", "3"}, {"End7T", "Kind-Child"}})
                .ok());
    // The sport's rating of 3 is expected to print as the worded level checked below, not as the
    // digit.
    const QString filled = body();
    for (const QString &s : {heading, QStringLiteral("ورزش‌ها"), QStringLiteral("Swimming"),
                             QStringLiteral("بیش از متوسط"), QStringLiteral("Kind-Child")})
      QVERIFY2(filled.contains(s), qPrintable(s));
    // The competence section follows the stored interpretation in the body.
    QVERIFY(filled.indexOf("Stored-Syndrome") < filled.indexOf(heading));

    const QString pdf = fx.dir().file(QStringLiteral("out.pdf"));
    QCOMPARE(runReport(fx, {"5", "--profile", "syndrome", "--pdf", pdf}).code, 0);
    const QString text = test::pdfText(readFile(pdf));
    // pdfText gives a null string when pdftotext cannot run, so only the text checks are skipped;
    // the exit code has already been checked.
    if (text.isNull())
      QSKIP("pdftotext is not installed");
    QVERIFY2(text.contains("Swimming") && text.contains("Kind-Child"), qPrintable(text));
  }

  void pdfs_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expect"); // a word the page prints
    // The expected word shows which page was rendered: the clinic name on the printed profile, the
    // address on the template report and the stored DSM text in the DSM template report.
    QTest::newRow("printed profile") << QStringList{"--profile", "syndrome"} << "Clinic-Name";
    QTest::newRow("template report, syndrome") << QStringList{"--profile", "syndrome", "--template"} << "Address-Line";
    QTest::newRow("template report, dsm") << QStringList{"--profile", "dsm", "--template"} << "Stored-Dsm";
  }
  void pdfs() {
    QFETCH(QStringList, args);
    QFETCH(QString, expect);
    test::ProgramDirFixture fx;
    prepare(fx);
    const QString path = fx.dir().file(QStringLiteral("out.pdf"));
    const test::CliRun r = runReport(fx, QStringList{"5", "--pdf", path} + args);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray pdf = readFile(path);
    QVERIFY(pdf.startsWith("%PDF"));
    // The template file is there after the run exactly when --template was given, so only the
    // template report leaves it in the program directory.
    QCOMPARE(QFile::exists(reports::templatePath(fx.dir())), args.contains("--template"));
    const QString text = test::pdfText(pdf);
    if (text.isNull())
      QSKIP("pdftotext is not installed");
    QVERIFY2(text.contains(expect), qPrintable(text));
  }

  void failuresExitNonZeroAndWriteNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("says");
    // "@" stands for the target path and is swapped in below; exit code 1 marks a failure while
    // running (unknown code, unwritable target, bad template), 2 marks wrong options.
    QTest::newRow("unknown code") << QStringList{"99", "--profile", "syndrome", "--docx", "@"} << 1 << "99";
    // The quoted code must come back in the message exactly as it was typed.
    QTest::newRow("code with a quote") << QStringList{"5'", "--profile", "syndrome", "--docx", "@"} << 1 << "5'";
    QTest::newRow("no profile") << QStringList{"5", "--docx", "@"} << 2 << "--profile";
    QTest::newRow("unknown profile") << QStringList{"5", "--profile", "both", "--docx", "@"} << 2 << "both";
    QTest::newRow("two outputs") << QStringList{"5", "--profile", "dsm", "--docx", "@", "--pdf", "@"} << 2
                                 << "exactly one";
    QTest::newRow("template without pdf")
        << QStringList{"5", "--profile", "dsm", "--docx", "@", "--template"} << 2 << "--template";
    QTest::newRow("printed profile of the dsm profile")
        << QStringList{"5", "--profile", "dsm", "--pdf", "@"} << 2 << "syndrome";
    QTest::newRow("a folder in the way") << QStringList{"5", "--profile", "syndrome", "--docx", "@folder"} << 1
                                         << "cannot write";
    QTest::newRow("read-only folder") << QStringList{"5", "--profile", "syndrome", "--pdf", "@", "read-only"} << 1
                                      << "cannot be written";
    QTest::newRow("broken template") << QStringList{"5", "--profile", "syndrome", "--pdf", "@", "--template", "broken"}
                                     << 1 << "VORP.fr3";
  }
  void failuresExitNonZeroAndWriteNothing() {
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, says);
    test::ProgramDirFixture fx;
    prepare(fx);
    const QString target = fx.dir().file(QStringLiteral("out.file"));
    // The "broken" marker is taken out of the arguments and leaves an empty template file in
    // place, so loading the template fails with a message that names VORP.fr3.
    if (args.removeAll(QStringLiteral("broken")))
      QVERIFY(QFile(reports::templatePath(fx.dir())).open(QIODevice::WriteOnly)); // an empty template
    for (QString &a : args) {
      if (a == QLatin1String("@folder")) {
        // A directory now sits at the target path, so the report cannot be written there.
        QVERIFY(QDir().mkdir(target));
        a = target;
      } else if (a == QLatin1String("@")) {
        a = target;
      }
    }
    // removeAll returns how many it removed, so any count above zero turns the read-only case on.
    const bool readOnly = args.removeAll(QStringLiteral("read-only"));
    // This list of files taken beforehand is compared with the list afterwards, to show that a
    // failed run leaves no partial output behind.
    const QStringList before = QDir(fx.path()).entryList(QDir::Files);
    test::CliRun r;
    {
      // The guard lives only for the run, so the folder is writable again before the checks and
      // the fixture's cleanup; it stays inactive for a user who can write into read-only folders
      // anyway, hence the skip.
      std::unique_ptr<test::ReadOnlyFolder> guard;
      if (readOnly) {
        guard = std::make_unique<test::ReadOnlyFolder>(fx.path());
        if (!guard->active())
          QSKIP("this user writes into read-only folders");
      }
      r = runReport(fx, args);
    }
    QCOMPARE(r.code, rc);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    // A failure prints nothing on standard output; everything goes to the error stream.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(QDir(fx.path()).entryList(QDir::Files), before);
  }
};

VORP_TEST_CLASS(TestReportCli)
#include "tst_report_cli.moc"
