// The shared selection by code, and the subject commands reached from the main window's menu.

#include "SubjectsTestSupport.h"
#include "base/Hooks.h"
#include "store/Schema.h"
#include "store/Waiting.h"
#include "subjects/ui/SelectSubject.h"
#include "subjects/ui/SubjectEditWindow.h"
#include "subjects/ui/SubjectLookupWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vorp;
namespace f = vorp::store::schema::field;

// Each slot builds its own program-directory fixture and recorders, so no slot depends on state
// left by another.
class TestSelectionAndMenu : public QObject {
  Q_OBJECT
private slots:
  // Each row gives the text the code prompt hands back, with no value standing for a cancelled
  // dialog, and the single timed message expected. Cancel and empty text share one message. A code
  // that differs from the stored "12" by a leading blank or a leading zero, or one shaped like a
  // quoted condition, gets the not-found message, so the typed code is matched as exact text.
  void selectByPrompt_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("message"); // empty: selected
    QTest::newRow("found") << std::optional<QString>("12") << QString();
    QTest::newRow("cancelled") << std::optional<QString>() << "شما باید شماره آزمودنی مورد نظر را وارد کنید";
    QTest::newRow("empty") << std::optional<QString>("") << "شما باید شماره آزمودنی مورد نظر را وارد کنید";
    QTest::newRow("leading blank") << std::optional<QString>(" 12") << "فردی با این مشخصات وجود ندارد";
    QTest::newRow("leading zero") << std::optional<QString>("012") << "فردی با این مشخصات وجود ندارد";
    QTest::newRow("apostrophe") << std::optional<QString>("12' OR ''='") << "فردی با این مشخصات وجود ندارد";
  }
  void selectByPrompt() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, message);
    // The register holds only code "12". nextText queues the one answer the prompt returns, and
    // the recorders capture message boxes and each prompt's title and label.
    test::ProgramDirFixture fx;
    fx.addSubject("12", "نيما");
    test::MessageRecorder rec;
    test::PromptRecorder prompts;
    prompts.nextText(answer);
    const auto row = subjects::ui::promptAndSelect(nullptr, fx.dir());
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked.first().title, QStringLiteral("ورود کد"));
    QCOMPARE(prompts.asked.first().label, QStringLiteral("کد آزمودنی را وارد کنید"));
    // On success the row carries the stored first name and no message is raised; otherwise no row
    // comes back and exactly one timed message is shown.
    if (message.isEmpty()) {
      QVERIFY(row.has_value());
      QCOMPARE(row->value(f::FirstName), QStringLiteral("نيما"));
      QVERIFY(rec.messages.isEmpty());
    } else {
      QVERIFY(!row.has_value());
      QCOMPARE(rec.texts(), QStringList{message});
      QCOMPARE(rec.last().kind, QStringLiteral("timed"));
    }
  }

  // A register another program holds whole, the wait for it given up: the code prompt names the
  // holder in the window's Persian words, not with the store's English text.
  void selectWhileTheRegisterIsHeld() {
    test::ProgramDirFixture fx;
    fx.addSubject("12");
    // A child process takes an exclusive lock on the subjects file and prints "locked" once it
    // holds it, so the prompt below runs only while the register is held.
    auto holder = test::startChild("hold-write-lock", {fx.dir().file(store::schema::file::Subjects), "exclusive"});
    QVERIFY(test::readLineFrom(*holder, "locked"));
    // The message must name the holder in this form, for example "(process 4321)" for a child with
    // that process id.
    const QString named = QStringLiteral("(process %1)").arg(holder->processId());
    // The wait observer returns false at its first call, which makes the store give up at once
    // instead of waiting. The hooks are reset right after the prompt so later slots wait normally.
    hooks<store::WaitHooks>().observeWait = [](const store::WaitState &) { return false; };
    test::MessageRecorder rec;
    test::PromptRecorder prompts;
    prompts.nextText(QStringLiteral("12"));
    const auto row = subjects::ui::promptAndSelect(nullptr, fx.dir());
    hooks<store::WaitHooks>() = {};
    // Closing the child's write channel and waiting up to ten seconds for it to finish ends the
    // holder before the assertions run.
    holder->closeWriteChannel();
    QVERIFY(holder->waitForFinished(10000));
    QVERIFY(!row.has_value());
    QCOMPARE(rec.messages.size(), 1);
    const QString text = rec.texts().first();
    QVERIFY2(text.startsWith(QStringLiteral("اطلاعات در همین لحظه در دست")), qPrintable(text));
    QVERIFY2(text.contains(named), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("readable database")), qPrintable(text));
  }

  // Each menu path must open its window modally, and the modal widget's object name tells which
  // window opened.
  void menuOpensTheSubjectWindows() {
    test::ProgramDirFixture fx;
    fx.addSubject("1");
    test::MessageRecorder rec;
    auto w = test::mainWindowOn(fx);
    for (const auto &[open, expected] : {std::pair{"edit", "FrmEdit"}, std::pair{"lookup", "FrmCode"}}) {
      QString seen;
      // The zero-delay timer is armed before the click because the click blocks inside the modal
      // window's event loop. It fires there, records the active modal widget's name and closes it
      // so the click returns. If no modal widget is active when it fires, seen stays empty and the
      // comparison fails.
      QTimer::singleShot(0, [&seen] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
          seen = modal->objectName();
          modal->close();
        }
      });
      // The edit window is reached through the subject details button and then the editSubjects
      // button. The lookup window's button is found by its caption, since no object name is used
      // for it.
      if (QLatin1String(open) == QLatin1String("edit")) {
        QTest::mouseClick(w->subjectDetailsButton(), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QPushButton *>("editSubjects"), Qt::LeftButton);
      } else {
        QPushButton *showCode = nullptr;
        for (auto *b : w->findChildren<QPushButton *>())
          if (b->text() == QStringLiteral("نمایش کد آزمودنی"))
            showCode = b;
        QVERIFY(showCode);
        QTest::mouseClick(showCode, Qt::LeftButton);
      }
      QCOMPARE(seen, QString::fromLatin1(expected));
    }
    // Opening either window on a one-subject register must raise no message.
    QVERIFY(rec.messages.isEmpty());
  }
};

VORP_TEST_CLASS(TestSelectionAndMenu)
#include "tst_selection_and_menu.moc"
