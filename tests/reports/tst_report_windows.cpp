// The profile windows' output commands end in the reports with the stored interpretation: a freshly
// generated, unsaved interpretation never reaches a document. The printed profile is previewed over
// the window still prepared for its picture; the template report after the window has come back.
// Neither preview is shown with the busy pointer.

#include "base/ui/Desktop.h"
#include "profiles/ui/ProfileWindow.h"
#include "profiles/ui/ProfileWindows.h"
#include "reports/DataReport.h"
#include "reports/Docx.h"
#include "reports/TemplateReport.h"
#include "reports/ui/ReportActions.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_report_support.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vorp;

namespace {

enum class Command { Word, DataReport, TemplateReport };

// What a report received, as text: the document body or the painted page's words.
struct Captured {
  QString text;
  bool previewed = false;
  bool windowPrepared = false; // the window's commands were hidden while the preview was up
  bool busyPointer = false;
};

} // namespace

class TestReportWindows : public QObject {
  Q_OBJECT
private slots:
  void unsavedInterpretationNeverReachesTheReport_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("button");
    QTest::newRow("syndrome, Word") << int(profiles::ProfileKind::Syndrome) << int(Command::Word) << "wordExportButton";
    QTest::newRow("dsm, Word") << int(profiles::ProfileKind::Dsm) << int(Command::Word) << "wordExportButton";
    QTest::newRow("syndrome, printed profile")
        << int(profiles::ProfileKind::Syndrome) << int(Command::DataReport) << "dataReportPrintButton";
    QTest::newRow("syndrome, template report")
        << int(profiles::ProfileKind::Syndrome) << int(Command::TemplateReport) << "designerPrintButton";
    QTest::newRow("dsm, template report")
        << int(profiles::ProfileKind::Dsm) << int(Command::TemplateReport) << "designerPrintButton";
  }
  void unsavedInterpretationNeverReachesTheReport() {
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(QString, button);
    test::ProgramDirFixture fx;
    fx.addSubject(QStringLiteral("7"));
    fx.answerAll(QStringLiteral("7"), QStringLiteral("1"));
    const char *field = kind == int(profiles::ProfileKind::Dsm) ? store::schema::field::DsmInterpretation
                                                                : store::schema::field::SyndromeInterpretation;
    {
      auto subjects = fx.subjects();
      QVERIFY(store::updateByCode(*subjects, store::schema::table::Subject, QStringLiteral("7"),
                                  {{field, QStringLiteral("Stored-Text")}})
                  .ok());
    }
    test::MessageRecorder messages;
    vorp::ui::setUrlOpener([](const QUrl &) { return true; });
    Captured captured;
    reports::ui::setPreviewHandler([&](QWidget *owner, const reports::ui::PagePreview &p) {
      captured.previewed = true;
      captured.windowPrepared = owner && !owner->findChild<QPushButton *>(QStringLiteral("exitButton"))->isVisible();
      captured.busyPointer = QApplication::overrideCursor() != nullptr;
      auto pdf = p.pdf();
      captured.text = pdf ? test::pdfText(*pdf) : QString();
    });

    vorp::ui::AppContext ctx;
    ctx.dir = fx.dir();
    const auto subject = scoring::score(fx.ideRow(QStringLiteral("7")), fx.answerRow(QStringLiteral("7")));
    QPointer<QWidget> window = kind == int(profiles::ProfileKind::Syndrome)
                                   ? profiles::ui::openSyndromeProfile(ctx, subject, nullptr)
                                   : profiles::ui::openDsmProfile(ctx, subject, nullptr);
    QVERIFY(window);
    auto *profileWindow = qobject_cast<profiles::ui::ProfileWindow *>(window.data());
    QVERIFY(profileWindow);
    // A new interpretation in the box, not saved.
    window->findChild<QPushButton *>(QStringLiteral("viewInterpretationButton"))->click();
    window->findChild<QPushButton *>(QStringLiteral("newInterpretationButton"))->click();
    const QString unsaved = window->findChild<QPlainTextEdit *>(QStringLiteral("interpretationBox"))->toPlainText();
    QVERIFY(!unsaved.isEmpty());
    window->findChild<QPushButton *>(button)->click();

    if (command == int(Command::Word)) {
      const QString doc = fx.dir().file(kind == int(profiles::ProfileKind::Dsm) ? QStringLiteral("VORP2IR.docx")
                                                                                : QStringLiteral("VORPIR.docx"));
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(doc), 5000);
      QFile f(doc);
      QVERIFY(f.open(QIODevice::ReadOnly));
      captured.text =
          QString::fromUtf8(reports::docx::readPart(f.readAll(), reports::docx::part::Body).valueOr(QByteArray()));
      QTRY_VERIFY_WITH_TIMEOUT(!messages.messages.isEmpty(), 5000);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(captured.previewed, 5000);
      QCOMPARE(captured.windowPrepared, command == int(Command::DataReport));
      QVERIFY(!captured.busyPointer);
    }
    QVERIFY(!QApplication::overrideCursor());
    reports::ui::setPreviewHandler(nullptr);
    vorp::ui::setUrlOpener(nullptr);
    // The hand-over carries the stored text (the template report closes the window, so it is read
    // while the window is still there), and the document or page prints it.
    if (window)
      QCOMPARE(profileWindow->lastOutput().interpretation, QStringLiteral("Stored-Text"));
    if (command == int(Command::Word)) {
      QVERIFY(captured.text.contains(QLatin1String("Stored-Text")));
      QVERIFY(!captured.text.contains(unsaved.section(QLatin1Char('\n'), 0, 0)));
    } else if (!captured.text.isNull()) { // pdftotext is installed
      QVERIFY2(captured.text.contains(QLatin1String("Stored-Text")), qPrintable(captured.text));
    }
    delete window.data();
  }
};

VORP_TEST_CLASS(TestReportWindows)
#include "tst_report_windows.moc"
