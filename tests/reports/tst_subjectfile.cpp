/*
 * These tests drive the subject-file window through its buttons. Every dialog is scripted through
 * a PromptRecorder, and every message is captured by a MessageRecorder. A test selects a subject
 * by code, chooses a generated answer workbook that fills the window's slots, and saves them to
 * that subject's answer row. The window enables choosing a workbook only after a subject is
 * selected, and saving only after a read succeeds. The tests check that failed selections, reads
 * and saves leave the earlier subject, slots and stored answers as they were.
 */
#include "base/Texts.h"
#include "base/ui/Desktop.h"
#include "reports/ui/SubjectFileWindow.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "store/Schema.h"
#include "subjects/Texts.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "tst_workbookfixtures.h"
#include "workbook/Texts.h"
#include "workbook/WorkbookImport.h"
#include "workbook/WorkbookLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vorp;
using namespace vorp::reports;
namespace wbt = vorp::workbook::texts;
using vorp::reports::ui::SubjectFileWindow;
namespace wt = vorp::test::workbook;

namespace {

// A subject-file window over a fresh program directory with subjects 1 (answered "0" throughout) and
// 2, recording every message and answering every prompt from a script.
struct Fixture {
  // Each Fixture builds a fresh program directory, so stored answers never carry over between
  // tests.
  test::ProgramDirFixture fx;
  test::MessageRecorder messages;
  test::PromptRecorder prompts;
  // This temporary folder holds the generated workbooks and the blank-workbook saves, and it is
  // removed when the Fixture goes out of scope.
  QTemporaryDir files;
  std::unique_ptr<SubjectFileWindow> w;

  Fixture() {
    // Subject 1 gets its answers filled with "0" below. Subject 2 has no answers written, so its
    // answer row reads back empty.
    fx.addSubject("1", "مينا", "سعيدي");
    fx.addSubject("2");
    fx.answerAll("1", "0");
    w = std::make_unique<SubjectFileWindow>(fx.dir());
    w->show();
  }
  QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }
  void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
  QString nameLine() const { return w->findChild<QLabel *>("nameLine")->text(); }
  // The code is queued before the click, because the select button's prompt reads the next
  // scripted text.
  void select(const QString &code) {
    prompts.nextText(code);
    click("selectSubjectButton");
  }
  // Writes a workbook whose every answer is `value` (slot 119 may differ) and chooses it.
  QString workbook(const QString &name, const QVariant &value, const QVariant &last = QVariant()) {
    // Slots 1 through SlotCount are all set to `value`. If `last` is given, it then overwrites the
    // final slot. A write failure gives an empty path, which choose() then hands to the file
    // prompt.
    wt::AnswerSheet s = wt::defaultSheet();
    for (int slot = 1; slot <= workbook::SlotCount; ++slot)
      s.answers.insert(slot, value);
    if (last.isValid())
      s.answers.insert(workbook::SlotCount, last);
    const QString path = files.filePath(name);
    if (!wt::writeAnswerXlsx(path, s))
      return {};
    return path;
  }
  void choose(const QString &path) {
    prompts.nextFile(path);
    click("chooseWorkbookButton");
  }
  // This is the notice the window shows for a workbook it cannot read. It is produced from an
  // empty AnswerWorkbook so that the tests can compare message text against it.
  QString unreadableText() const { return workbook::readNotice(workbook::AnswerWorkbook{}).text; }
};
} // namespace

class TestSubjectFile : public QObject {
  Q_OBJECT
private slots:
  void opensWithOnlySelectionEnabled() {
    Fixture f;
    QCOMPARE(f.w->windowTitle(), vorp::t(wbt::SubjectFileCaption));
    QCOMPARE(f.w->layoutDirection(), Qt::RightToLeft);
    // Each button is looked up by object name and must show its translated caption.
    const QList<QPair<const char *, const char *>> buttons{{"selectSubjectButton", wbt::BtnSelectSubject},
                                                           {"chooseWorkbookButton", wbt::BtnChooseWorkbook},
                                                           {"saveButton", wbt::BtnSave},
                                                           {"exitButton", wbt::BtnExit},
                                                           {"downloadBlankButton", wbt::BtnDownloadBlank},
                                                           {"saveBlankButton", wbt::BtnSaveBlank}};
    for (const auto &[name, caption] : buttons) {
      QVERIFY2(f.button(name), name);
      QCOMPARE(f.button(name)->text(), vorp::t(caption));
    }
    // Only selection is enabled at the start: without a subject there is nothing to choose a
    // workbook for, and without slots nothing to save.
    QVERIFY(f.button("selectSubjectButton")->isEnabled());
    QVERIFY(!f.button("chooseWorkbookButton")->isEnabled());
    QVERIFY(!f.button("saveButton")->isEnabled());
    QVERIFY(f.nameLine().isEmpty());
    QCOMPARE(f.w->findChild<QLabel *>("nameCaption")->text(), vorp::t(wbt::NameLabel));
  }

  void selection_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("notice");
    QTest::newRow("empty code") << "" << vorp::t(vorp::subjects::texts::MustEnterCode);
    QTest::newRow("unknown code") << "99" << vorp::t(vorp::subjects::texts::NoSuchSubject);
    // The code is not trimmed, so "1 " fails like an unknown code instead of matching subject 1.
    QTest::newRow("code with a blank") << "1 " << vorp::t(vorp::subjects::texts::NoSuchSubject);
  }
  void selection() {
    QFETCH(QString, code);
    QFETCH(QString, notice);
    Fixture f;
    f.select("1");
    QCOMPARE(f.nameLine(), QStringLiteral("مينا سعيدي"));
    QCOMPARE(f.prompts.asked.last().title, QStringLiteral("ورود کد"));
    QCOMPARE(f.prompts.asked.last().label, QStringLiteral("کد آزمودنی را وارد کنید"));
    // A successful read for subject 1 enables saving. The failed selection below must keep it
    // enabled.
    f.choose(f.workbook("a.xlsx", 2));
    QVERIFY(f.button("saveButton")->isEnabled());
    f.messages.clear();
    // A failed selection changes nothing: same subject, same slots, save still possible.
    f.select(code);
    QCOMPARE(f.messages.messages.size(), 1);
    // Both selection errors appear as a single timed message.
    QCOMPARE(f.messages.last().kind, QStringLiteral("timed"));
    QCOMPARE(f.messages.last().text, notice);
    QCOMPARE(f.w->workingCode(), QStringLiteral("1"));
    QCOMPARE(f.nameLine(), QStringLiteral("مينا سعيدي"));
    QVERIFY(f.button("saveButton")->isEnabled());
    // A successful one starts over: a save never uses slots read for another subject.
    f.select("2");
    QCOMPARE(f.w->workingCode(), QStringLiteral("2"));
    QCOMPARE(f.nameLine(), QStringLiteral("علي احمدي"));
    // Selecting subject 2 discards subject 1's slots: choosing is enabled again, saving is not.
    QVERIFY(f.button("chooseWorkbookButton")->isEnabled());
    QVERIFY(!f.button("saveButton")->isEnabled());
  }

  void selectionMakesTheAnswerRow() {
    Fixture f;
    auto c = f.fx.subjects();
    // Subject 5 is inserted without an answer row. Selecting it must create exactly one row, and
    // selecting it again must not add a second.
    QVERIFY(store::insertRow(*c, store::schema::table::Subject,
                             {{store::schema::field::Code, "5"}, {store::schema::field::FirstName, "ب"}})
                .ok());
    QCOMPARE(store::selectByCode(*c, store::schema::table::Answer, "5")->size(), 0);
    f.select("5");
    QCOMPARE(store::selectByCode(*c, store::schema::table::Answer, "5")->size(), 1);
    f.select("5");
    QCOMPARE(store::selectByCode(*c, store::schema::table::Answer, "5")->size(), 1);
    QVERIFY(f.messages.messages.isEmpty());
  }

  void readAndSave() {
    Fixture f;
    f.select("1");
    // The final slot holds " 1 ". After saving, it is stored trimmed as "1" under the answer field
    // "113".
    const QString path = f.workbook("good.xlsx", 2, QStringLiteral(" 1 "));
    f.choose(path);
    QCOMPARE(f.prompts.asked.last().kind, QStringLiteral("open"));
    QCOMPARE(f.prompts.asked.last().filter, QStringLiteral("همه فایل‌ها (*.*);;xlsx (*.xlsx);;xls (*.xls)"));
    QCOMPARE(f.messages.last().title, vorp::t(wbt::MessageTitle));
    QCOMPARE(f.messages.last().text, vorp::t(wbt::ReadDone));
    QCOMPARE(f.messages.last().icon, vorp::ui::Icon::Information);
    QVERIFY(f.button("saveButton")->isEnabled());
    // Nothing is stored before "ذخیره".
    QCOMPARE(f.fx.answerRow("1").value("1"), QStringLiteral("0"));

    f.click("saveButton");
    QCOMPARE(f.messages.last().title, vorp::t(wbt::MessageTitle));
    QCOMPARE(f.messages.last().text, vorp::t(wbt::Saved));
    QCOMPARE(f.messages.last().icon, vorp::ui::Icon::Warning);
    const store::Row a = f.fx.answerRow("1");
    // Every slot was written as 2, so fields "1", "56" and "56g" all read back "2".
    QCOMPARE(a.value("1"), QStringLiteral("2"));
    QCOMPARE(a.value("56"), QStringLiteral("2"));
    QCOMPARE(a.value("56g"), QStringLiteral("2"));
    QCOMPARE(a.value("113"), QStringLiteral("1")); // trimmed
    // Subject 2's row is untouched by a save for subject 1.
    QCOMPARE(f.fx.answerRow("2").value("1"), QString());
    // The command stays: the same slots can be saved again.
    QVERIFY(f.button("saveButton")->isEnabled());
  }

  void failedReadsLeaveTheSlots_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    // The A3 row gives choose() an empty path. A1 is the wrong marker text; A4 covers a missing
    // sheet, a cut-off file and plain text. The A3 notice uses a warning icon, while the others
    // use an information icon.
    QTest::newRow("no file chosen") << "none"
                                    << "خطای A3";
    QTest::newRow("wrong marker") << "marker"
                                  << "خطای A1";
    QTest::newRow("missing sheet") << "sheet"
                                   << "خطای A4";
    QTest::newRow("truncated workbook") << "truncated"
                                        << "خطای A4";
    QTest::newRow("not a workbook") << "text"
                                    << "خطای A4";
  }
  void failedReadsLeaveTheSlots() {
    QFETCH(QString, kind);
    QFETCH(QString, title);
    Fixture f;
    f.select("1");
    // The first workbook has every answer set to 1. Those slots are what must survive the failed
    // second read.
    f.choose(f.workbook("first.xlsx", 1));
    const QStringList first = f.w->answerSlots();
    QCOMPARE(first.size(), workbook::SlotCount);

    QString second;
    if (kind == "marker" || kind == "sheet") {
      wt::AnswerSheet s = wt::defaultSheet();
      for (int slot = 1; slot <= workbook::SlotCount; ++slot)
        s.answers.insert(slot, 2);
      if (kind == "marker")
        s.marker = "VORP";
      else
        s.sheetName = "Sheet1";
      second = f.files.filePath("second.xlsx");
      QVERIFY(wt::writeAnswerXlsx(second, s));
    } else if (kind == "truncated") {
      second = f.workbook("second.xlsx", 2);
      QFile file(second);
      // Cutting the file to half its size breaks the workbook.
      QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(file.size() / 2));
    } else if (kind == "text") {
      second = f.files.filePath("second.xlsx");
      QVERIFY(wt::writeFile(second, "answers: 2 2 2"));
    }
    f.messages.clear();
    f.choose(second);
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.last().title, title);
    // Only the A3 and A1 cases have texts of their own; every other failure shows the shared
    // unreadable notice.
    if (title == "خطای A3") {
      QCOMPARE(f.messages.last().text, vorp::t(wbt::NoFileText));
      QCOMPARE(f.messages.last().icon, vorp::ui::Icon::Warning);
    } else if (title == "خطای A1") {
      QCOMPARE(f.messages.last().text, vorp::t(wbt::WrongMarkerText));
      QCOMPARE(f.messages.last().icon, vorp::ui::Icon::Information);
    } else {
      QCOMPARE(f.messages.last().text, f.unreadableText());
      QCOMPARE(f.messages.last().icon, vorp::ui::Icon::Information);
    }
    // The first workbook's slots stand whole; saving stores them and nothing of the second.
    QCOMPARE(f.w->answerSlots(), first);
    QVERIFY(f.button("saveButton")->isEnabled());
    f.click("saveButton");
    QCOMPARE(f.messages.last().text, vorp::t(wbt::Saved));
    // Fields "1" and "113" both hold "1", showing that the save wrote the first workbook's values
    // and nothing from the second.
    QCOMPARE(f.fx.answerRow("1").value("1"), QStringLiteral("1"));
    QCOMPARE(f.fx.answerRow("1").value("113"), QStringLiteral("1"));
  }

  void unreadableMessageHasFiveLines() {
    Fixture f;
    const QStringList lines = f.unreadableText().split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], vorp::t(wbt::UnreadableLine1));
    QCOMPARE(lines[1], vorp::t(wbt::UnreadableLine2));
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3], vorp::t(wbt::UnreadableLine4));
    // The last line wraps its address in U+2066 and U+200E at the start and U+200E and U+2069 at
    // the end. These bidi controls keep the address left to right inside the right-to-left
    // message, and the spaces pad both sides.
    QVERIFY(lines[4].startsWith(" \u2066\u200ehttps://") && lines[4].endsWith("\u200e\u2069 "));
  }

  void failedSaveIsReported() {
    Fixture f;
    f.select("1");
    f.choose(f.workbook("good.xlsx", 2));
    // The trigger aborts every update of the Answer table with the message 'disk full'. The save
    // fails, and the test can check that this database message reaches the user.
    QVERIFY(f.fx.sql(store::schema::file::Subjects,
                     "CREATE TRIGGER refuse BEFORE UPDATE ON \"Answer\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    f.messages.clear();
    f.click("saveButton");
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.last().title, vorp::t(wbt::ErrorTitle));
    QCOMPARE(f.messages.last().icon, vorp::ui::Icon::Error);
    QVERIFY(f.messages.last().text.contains("disk full"));
    QVERIFY(!f.messages.texts().contains(vorp::t(wbt::Saved)));
    // The stored answer keeps its earlier "0". The slots still hold the workbook's 2, and saving
    // stays enabled for another try.
    QCOMPARE(f.fx.answerRow("1").value("1"), QStringLiteral("0"));
    // The slots are still there to save once the problem is fixed.
    QVERIFY(f.button("saveButton")->isEnabled());
    QCOMPARE(f.w->answerSlots().first(), QStringLiteral("2"));
  }

  void downloadOpensTheBlankWorkbookAddress() {
    Fixture f;
    QUrl opened;
    // The URL opener is replaced so that the address is captured instead of opened, and the button
    // reports no message while the opener returns true.
    vorp::ui::setUrlOpener([&](const QUrl &u) {
      opened = u;
      return true;
    });
    f.click("downloadBlankButton");
    // The opener is put back to a stub that accepts everything, which stops the lambda from
    // holding a reference to the local `opened`.
    vorp::ui::setUrlOpener([](const QUrl &) { return true; });
    QVERIFY(opened.toString().endsWith("/Soft/vorp/VORP-Excel.zip"));
    QVERIFY(opened.scheme().startsWith("http"));
    QVERIFY(f.messages.messages.isEmpty());
  }

  void savesTheBlankWorkbookLocally() {
    Fixture f;
    // The path is given with no suffix, and the file is then read back from path + ".xlsx",
    // showing that the save adds the extension.
    const QString path = f.files.filePath("blank"); // no suffix typed
    f.prompts.nextFile(path);
    f.click("saveBlankButton");
    QCOMPARE(f.prompts.asked.last().kind, QStringLiteral("save"));
    QCOMPARE(f.messages.last().text, vorp::t(wbt::BlankSaved));
    const auto read = workbook::readAnswerWorkbook(path + ".xlsx");
    QVERIFY2(read.ok(), qPrintable(read.detail));

    // The parent folder does not exist, so the save fails, and the error begins with the first
    // line of the BlankNotSaved text.
    f.prompts.nextFile(f.files.filePath("missing folder/blank.xlsx"));
    f.click("saveBlankButton");
    QCOMPARE(f.messages.last().title, vorp::t(wbt::ErrorTitle));
    QVERIFY(f.messages.last().text.startsWith(vorp::t(wbt::BlankNotSaved).section('\n', 0, 0)));

    const int before = f.messages.messages.size();
    // No file is queued for this click, so the save dialog ends as cancelled, and no message may
    // be added.
    f.click("saveBlankButton"); // cancelled: nothing happens
    QCOMPARE(f.messages.messages.size(), before);
  }

  void exitAndEscapeClose() {
    Fixture f;
    f.click("exitButton");
    QVERIFY(!f.w->isVisible());
    f.w->show();
    // After Exit the window is shown again, and Escape must close it as well.
    QTest::keyClick(f.w.get(), Qt::Key_Escape);
    QVERIFY(!f.w->isVisible());
  }

  void mainMenuOpensTheWindowModally() {
    test::ProgramDirFixture fx;
    vorp::ui::AppContext ctx;
    ctx.dir = fx.dir();
    vorp::shell::ui::MainWindow main(ctx);
    // `main` lives on the stack. Deleting it on close would destroy it a second time.
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(vorp::hooks<vorp::ui::Features>().subjectFile);
    bool seen = false;
    // A zero-delay timer runs inside the modal dialog's event loop, after the window has opened.
    // It records whether the window is modal, then rejects it so that subjectFile() can return.
    QTimer::singleShot(0, [&] {
      auto *w = qobject_cast<SubjectFileWindow *>(QApplication::activeModalWidget());
      seen = w && w->isModal();
      if (w)
        w->reject();
    });
    vorp::hooks<vorp::ui::Features>().subjectFile(main);
    QVERIFY(seen);
  }
};

VORP_TEST_CLASS(TestSubjectFile)
#include "tst_subjectfile.moc"
