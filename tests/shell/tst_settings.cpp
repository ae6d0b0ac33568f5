/*
 * Drives the settings panel of a shown main window through simulated clicks and key presses, then
 * checks what reaches the stored theme row, the question texts, the logo file and the window's
 * clinic header. Each test builds a Fixture, which makes a program folder, records messages and
 * file prompts, shows a MainWindow and opens the settings through its menu button. Tests that need
 * a value read at load first store it, then reset `main` and call start() again. Failed writes are
 * staged by adding SQL triggers that abort every change to one table, and dropping them lets the
 * same action be retried. Data-driven slots pair a _data table of rows with a body that fetches
 * its columns.
 */
#include "base/Skins.h"
#include "shell/QuestionEditor.h"
#include "shell/ui/ClinicDetailsPanel.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QuestionEditorPanel.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/ThemePanel.h"
#include "store/Clinic.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vorp;
namespace field = vorp::store::schema::field;

namespace {
// The notice the question editor gives after a successful write; questionSaveSaysSoOnlyAfterAWrite
// compares the recorded texts against it.
const QString Saved = QStringLiteral("تغییرات با موفقیت ذخیره شد");

// A program directory, the recorders and a shown main window with the settings panel open.
struct Fixture {
  // Members are built in declaration order and destroyed in reverse, so the folder exists before
  // start() builds the window, and the window is destroyed before the recorders and the folder.
  test::ProgramDirFixture fx;
  // Collects what the program says to the user, each with title, text, icon and kind, read through
  // messages, last() and texts().
  test::MessageRecorder messages;
  // Answers file prompts with the path set by nextFile and logs each prompt, with its filter, in
  // asked.
  test::PromptRecorder prompts;
  std::unique_ptr<shell::ui::MainWindow> main;

  // Every Fixture starts with the window shown and the settings panel open, so tests begin from
  // the same state.
  Fixture() { start(); }
  void start() {
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    // The window is built directly from the context rather than through startProgram, so no
    // start-up messages are recorded.
    main = std::make_unique<shell::ui::MainWindow>(ctx);
    // The unique_ptr owns the window; with WA_DeleteOnClose a close would delete it behind the
    // pointer's back and the reset would delete it twice.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->show();
    // Opens the settings by its menu caption, the same route a user takes, so the panel is visible
    // when the constructor returns.
    clickMenu(QStringLiteral("تنظیمات"));
  }
  // Searches only the push buttons inside the widget named menuColumn and clicks the first whose
  // text equals the caption; no match fails the test.
  void clickMenu(const QString &caption) {
    for (auto *b : main->findChild<QWidget *>(QStringLiteral("menuColumn"))->findChildren<QPushButton *>())
      if (b->text() == caption) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
    QFAIL("no such menu button");
  }
  // The window hands back the panel as a plain widget pointer; qobject_cast gives null if it is
  // not a SettingsPanel.
  shell::ui::SettingsPanel *settings() const { return qobject_cast<shell::ui::SettingsPanel *>(main->settingsPanel()); }
  // Looks a child up by object name anywhere in the window; the type defaults to QPushButton, and
  // a name with no child of that type gives null.
  template <class T = QPushButton> T *find(const char *name) const { return main->findChild<T *>(QLatin1String(name)); }
  void click(const char *name) const { QTest::mouseClick(find(name), Qt::LeftButton); }
  // Types any text, Persian included, key by key (keyClicks only knows Latin-1).
  static void type(QWidget *w, const QString &text) {
    // ASCII digits get their own key code, Key_0 plus the digit, so '7' becomes Key_7; every other
    // character, Persian digits included since their code is at least 128, goes as Key_unknown
    // carrying the character as its text.
    for (QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, w,
                          ch.isDigit() && ch.unicode() < 128 ? Qt::Key(Qt::Key_0 + ch.digitValue()) : Qt::Key_unknown,
                          QString(ch), Qt::NoModifier);
  }
  // Replaces the text of a box as a user does: select all, then type.
  static void retype(QLineEdit *box, const QString &text) {
    // Selecting first makes the typed text replace the old instead of adding to it.
    box->selectAll();
    // Typing an empty string would send no key and leave the selection standing, so one Backspace
    // deletes it instead.
    if (text.isEmpty())
      QTest::keyClick(box, Qt::Key_Backspace);
    else
      type(box, text);
  }
  // value() assumes the read succeeded; the row is read from the folder, not from the window, so
  // it shows what was really stored.
  store::Row themeRow() const { return store::clinic::readThemeRow(fx.dir()).value(); }
  // Writes the given fields into the first row of the Theme table, found by its id; the table must
  // already hold a row.
  void setThemeRow(const store::Row &values) const {
    auto c = fx.settings();
    auto rows = store::selectAll(*c, store::schema::table::Theme);
    QVERIFY(store::updateById(*c, store::schema::table::Theme, store::rowId(rows->first()), values).ok());
  }
  // The table refuses every change from now on, as a locked or damaged file would.
  void refuseWrites(const char *file, const char *table) const {
    // One BEFORE trigger per event makes SQLite abort the statement with the given text, which
    // tests then look for in the error shown. The trigger names do not include the table, so a
    // file can have only one refused table until allowWrites drops them.
    for (const char *event : {"UPDATE", "INSERT"})
      QVERIFY(fx.sql(file, QStringLiteral("CREATE TRIGGER \"refuse_%1\" BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, "
                                          "'refused for the test'); END")
                               .arg(QLatin1String(event), QLatin1String(table))));
  }
  void allowWrites(const char *file) const {
    // Drops both triggers by their fixed names, after which the next save on that file goes
    // through.
    QVERIFY(fx.sql(file, QStringLiteral("DROP TRIGGER \"refuse_UPDATE\"")));
    QVERIFY(fx.sql(file, QStringLiteral("DROP TRIGGER \"refuse_INSERT\"")));
  }
};

// A 60 by 40 picture of one colour; tests read pixel (30, 20), its centre, and expect the header
// logo to keep the size 60 by 40.
QImage solid(QColor colour) {
  QImage img(60, 40, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}
} // namespace

class TestSettings : public QObject {
  Q_OBJECT
private slots:
  // Each sub-panel opens after the panel reset, over the settings panel, alone; the panels stay
  // clear of the menu column and inside the window.
  void subPanelsOpenOverSettings_data() {
    // Object name of the button that opens the sub-panel.
    QTest::addColumn<QString>("button");
    // Object name of the sub-panel that button must show.
    QTest::addColumn<QString>("panel");
    QTest::newRow("theme") << "changeTheme"
                           << "themePanel";
    QTest::newRow("clinic details") << "clinicDetails"
                                    << "clinicDetailsPanel";
    QTest::newRow("question editor") << "editQuestions"
                                     << "questionEditorPanel";
  }
  void subPanelsOpenOverSettings() {
    QFETCH(QString, button);
    QFETCH(QString, panel);
    Fixture f;
    auto *settings = f.settings();
    QVERIFY(settings->isVisible());
    // All three sub-panels, so the loop below can check that exactly the fetched one is visible.
    const QStringList subs{"themePanel", "clinicDetailsPanel", "questionEditorPanel"};
    // Another sub-panel is open first: it closes.
    f.click(button == QLatin1String("changeTheme") ? "clinicDetails" : "changeTheme");
    // Clicking the target button while another sub-panel is open checks that opening one closes
    // the other.
    QTest::mouseClick(f.main->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(settings->isVisible());
    for (const QString &s : subs)
      QCOMPARE(f.main->findChild<QWidget *>(s)->isVisible(), s == panel);
    auto *sub = f.main->findChild<QWidget *>(panel);
    const QRect r = sub->geometry();
    // The sub-panel must lie wholly inside the window.
    QVERIFY(f.main->rect().contains(r));
    QVERIFY(!r.intersects(f.main->findChild<QWidget *>("menuColumn")->geometry()));
    auto *heading = f.main->findChild<QWidget *>("clinicHeading");
    // The heading's geometry is relative to its own parent, so its top-left is mapped into window
    // coordinates before comparing.
    QVERIFY(!r.intersects(QRect(heading->mapTo(f.main.get(), QPoint(0, 0)), heading->size())));
    // The space given to the sub-panel must be at least its minimum size hint in both directions,
    // so nothing inside is squeezed.
    QVERIFY(sub->minimumSizeHint().width() <= r.width() && sub->minimumSizeHint().height() <= r.height());
    // It lies over the settings panel where they overlap.
    const QRect both = r.intersected(settings->geometry());
    // childAt gives the topmost widget at a point, so the sub-panel, or one of its children, at
    // the overlap's centre means it is drawn above the settings panel.
    if (!both.isEmpty())
      QVERIFY(sub->isAncestorOf(f.main->childAt(both.center())) || f.main->childAt(both.center()) == sub);
    // The settings' own "خروج" is the panel reset: everything closes.
    f.click("settingsExit");
    // Closing the settings also hides whichever sub-panel was open.
    QVERIFY(!settings->isVisible());
    QVERIFY(!sub->isVisible());
  }

  // No skin breaks a panel: every layout keeps the room its contents need.
  // Where the data are kept is shown, whole and selectable, and fits in the panel under every skin.
  void showsTheDataFolder() {
    Fixture f;
    auto *box = f.settings()->findChild<QLineEdit *>(QStringLiteral("dataFolder"));
    QVERIFY(box && box->isVisible() && box->isReadOnly());
    // The path is shown with native separators, so on Windows it reads with backslashes.
    QCOMPARE(box->text(), QDir::toNativeSeparators(f.fx.path()));
    QCOMPARE(box->accessibleName(), QStringLiteral("پوشه اطلاعات:"));
    // Skins are numbered 1 to skins::Count inclusive.
    for (int n = 1; n <= skins::Count; ++n) {
      f.main->applySkinNumber(n);
      // Reopening after each skin lays the panel out again under the new style before its height
      // is checked.
      f.settings()->open();
      QVERIFY2(f.settings()->minimumSizeHint().height() <= f.settings()->height(), qPrintable(QString::number(n)));
    }
  }

  void everySkinKeepsThePanelsLaidOut() {
    Fixture f;
    auto *settings = f.settings();
    for (int n = 1; n <= skins::Count; ++n) {
      f.main->applySkinNumber(n);
      // Member-function pointers, each opening one sub-panel, called in turn through ->* on the
      // same settings panel.
      for (auto open : {&shell::ui::SettingsPanel::openTheme, &shell::ui::SettingsPanel::openClinicDetails,
                        &shell::ui::SettingsPanel::openQuestionEditor, &shell::ui::SettingsPanel::openServer}) {
        (settings->*open)();
        for (QWidget *p : f.main->findChildren<QFrame *>()) {
          // Only visible frames carrying the dynamic property "panel" are checked; other frames
          // are skipped.
          if (!p->property("panel").toBool() || !p->isVisible())
            continue;
          // The failure text names the skin number and the panel, so a failing case can be told
          // apart.
          const QString where = QStringLiteral("skin %1, %2").arg(n).arg(p->objectName());
          QVERIFY2(p->minimumSizeHint().width() <= p->width(), qPrintable(where));
          QVERIFY2(p->minimumSizeHint().height() <= p->height(), qPrintable(where));
          // A button narrower than its minimum size hint would cut its caption.
          for (auto *b : p->findChildren<QPushButton *>())
            QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(where + " " + b->objectName()));
        }
      }
    }
  }

  void themeNumber_data() {
    // Skin number stored before the window is made.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed"); // "-" types nothing
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("expected");
    // Numbers run from 1 to 48: buttons stop at the ends, and typed values outside the range are
    // pulled in, so 0 and an emptied box give 1 while 49 gives 48.
    QTest::newRow("48 and next stays 48") << 48 << "-"
                                          << "themeNext" << 48;
    QTest::newRow("1 and previous stays 1") << 1 << "-"
                                            << "themePrevious" << 1;
    QTest::newRow("next") << 5 << "-"
                          << "themeNext" << 6;
    QTest::newRow("previous") << 5 << "-"
                              << "themePrevious" << 4;
    QTest::newRow("0 gives 1") << 5 << "0"
                               << "" << 1;
    QTest::newRow("49 gives 48") << 5 << "49"
                                 << "" << 48;
    QTest::newRow("emptied gives 1") << 5 << ""
                                     << "" << 1;
    QTest::newRow("typed") << 5 << "33"
                           << "" << 33;
  }
  void themeNumber() {
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(int, expected);
    Fixture f;
    // The skin is stored before the window exists, then the window is rebuilt so it reads this
    // number.
    QVERIFY(skins::writeCurrent(f.fx.dir(), start).ok());
    f.main.reset();
    f.start(); // the skin is read as the main window loads
    f.click("changeTheme");
    auto *box = f.find<QLineEdit>("themeNumber");
    QCOMPARE(box->text(), QString::number(start));
    // "-" is the sentinel for typing nothing and keeping the shown number.
    if (typed != QLatin1String("-"))
      Fixture::retype(box, typed);
    // An empty button means no click, so the typed value alone must take effect.
    if (!button.isEmpty())
      QTest::mouseClick(f.main->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(box->text(), QString::number(expected));
    // Applied to the main window at once and stored for the windows opened later.
    QVERIFY(f.main->styleSheet().startsWith(QStringLiteral("/* VORP skin %1 ").arg(expected)));
    // The number is also stored in the folder, and no message is shown on the way.
    QCOMPARE(skins::current(f.fx.dir()), expected);
    QVERIFY(f.messages.messages.isEmpty());
  }

  void clinicDetailsSaveReachTheHeader() {
    Fixture f;
    f.click("clinicDetails");
    auto *panel = f.settings()->clinicDetailsPanel();
    auto *name = panel->input(field::ClinicName);
    // Retyping the name replaces any stored name.
    Fixture::retype(name, QStringLiteral("کلينيک آرامش"));
    // The heading follows while typing.
    QCOMPARE(f.main->heading(), QStringLiteral("کلينيک آرامش"));
    // Email is written left to right while the clinic name keeps right-to-left.
    QCOMPARE(panel->input(field::Email)->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(name->layoutDirection(), Qt::RightToLeft);
    Fixture::type(panel->input(field::ClinicAddress), QStringLiteral("تهران"));
    Fixture::type(panel->input(field::Telegram), QStringLiteral("@aramesh"));
    Fixture::type(panel->input(field::Telephone), QStringLiteral("021-555"));
    f.click("clinicSave");
    // Saving closes the clinic details panel but leaves the settings panel open.
    QVERIFY(!panel->isVisible());
    QVERIFY(f.settings()->isVisible());
    // Read back from the folder, so this checks the stored row, not only the boxes.
    const store::Row row = f.themeRow();
    QCOMPARE(row.value(field::ClinicName), QStringLiteral("کلينيک آرامش"));
    QCOMPARE(row.value(field::ClinicAddress), QStringLiteral("تهران"));
    QCOMPARE(row.value(field::Telegram), QStringLiteral("@aramesh"));
    // Saved details reach the header the reports read, contact block included.
    QCOMPARE(f.main->heading(), QStringLiteral("کلينيک آرامش"));
    QCOMPARE(f.main->clinicHeader().address, QStringLiteral("تهران"));
    // The contact block holds each filled contact field followed by CRLF; here Telegram then
    // Telephone, while the empty ones add no line and the address stays out of it.
    QCOMPARE(f.main->clinicHeader().contactBlock, QStringLiteral("@aramesh\r\n021-555\r\n"));
    QVERIFY(f.messages.messages.isEmpty());
  }

  // "بستن" and the panel reset drop what was typed, and the heading shows the saved name again.
  void clinicDetailsCloseWithoutSaving_data() {
    // True closes by clicking another menu button, false by the panel's own close button.
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("بستن") << false;
    QTest::newRow("panel reset") << true;
  }
  void clinicDetailsCloseWithoutSaving() {
    QFETCH(bool, byMenu);
    Fixture f;
    f.click("clinicDetails");
    auto *panel = f.settings()->clinicDetailsPanel();
    Fixture::type(panel->input(field::ClinicName), QStringLiteral("نام تازه"));
    // The heading already shows the unsaved name while typing.
    QCOMPARE(f.main->heading(), QStringLiteral("نام تازه"));
    if (byMenu)
      f.clickMenu(QStringLiteral("مشخصات آزمودنی"));
    else
      f.click("clinicClose");
    QVERIFY(!panel->isVisible());
    // After closing, the stored name is still empty and the heading and header drop the unsaved
    // name.
    QVERIFY(f.themeRow().value(field::ClinicName).isEmpty());
    QVERIFY(f.main->heading().isEmpty());
    QVERIFY(f.main->clinicHeader().name.isEmpty());
  }

  void clearedContactsGiveAnEmptyBlockAfterARestart() {
    Fixture f;
    // Every contact field is set to "x" straight in the Theme table before the panel reads it.
    store::Row all;
    for (const char *t :
         {field::Email, field::Telegram, field::Instagram, field::Website, field::Twitter, field::Telephone})
      all.insert(QLatin1String(t), QStringLiteral("x"));
    f.setThemeRow(all);
    f.click("clinicDetails");
    auto *panel = f.settings()->clinicDetailsPanel();
    for (const char *t :
         {field::Email, field::Telegram, field::Instagram, field::Website, field::Twitter, field::Telephone}) {
      QCOMPARE(panel->input(QLatin1String(t))->text(), QStringLiteral("x"));
      // Each field is emptied as a user would, with select-all and Backspace.
      Fixture::retype(panel->input(QLatin1String(t)), QString());
    }
    f.click("clinicSave");
    QVERIFY(f.main->clinicHeader().contactBlock.isEmpty());
    // Rebuilding the window reads the header from the stored row, proving the empty block was
    // saved and not only shown.
    f.main.reset();
    f.start();
    QCOMPARE(f.main->clinicHeader().contactBlock, QString());
  }

  void clinicDetailsFailedWriteIsReported() {
    Fixture f;
    f.click("clinicDetails");
    auto *panel = f.settings()->clinicDetailsPanel();
    Fixture::type(panel->input(field::ClinicName), QStringLiteral("آرامش"));
    // From here every UPDATE and INSERT on the Theme table in the settings file is aborted.
    f.refuseWrites(store::schema::file::Settings, store::schema::table::Theme);
    f.click("clinicSave");
    // Exactly one message, titled as an error, carrying the database's error text.
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.last().title, QStringLiteral("خطا"));
    QVERIFY(f.messages.last().text.contains(QStringLiteral("refused for the test")));
    // Nothing is lost: the panel stays open with what was typed.
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->input(field::ClinicName)->text(), QStringLiteral("آرامش"));
    // With the triggers dropped, the same click saves without any retyping.
    f.allowWrites(store::schema::file::Settings);
    f.click("clinicSave");
    QCOMPARE(f.themeRow().value(field::ClinicName), QStringLiteral("آرامش"));
  }

  void logoFlag_data() {
    // The stored PrintLogo value, kept as "0" or "1".
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("caption");
    QTest::newRow("unticked") << "0"
                              << "آرم را نمایش ندهد";
    QTest::newRow("ticked") << "1"
                            << "آرم را نمایش می‌دهد";
  }
  void logoFlag() {
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    Fixture f;
    // Only PrintLogo is written; the window is rebuilt so the check box and header start from this
    // stored value.
    f.setThemeRow({{field::PrintLogo, stored}});
    f.main.reset();
    f.start();
    auto *flag = f.settings()->logoFlag();
    QCOMPARE(flag->text(), caption);
    QCOMPARE(flag->isChecked(), stored == QLatin1String("1"));
    QCOMPARE(f.main->clinicHeader().printLogo, stored == QLatin1String("1"));
    // Each change is written at once.
    for (int i = 0; i < 2; ++i) {
      flag->click();
      const bool on = flag->isChecked();
      QCOMPARE(f.themeRow().value(field::PrintLogo), on ? QStringLiteral("1") : QStringLiteral("0"));
      QCOMPARE(flag->text(), on ? QStringLiteral("آرم را نمایش می‌دهد")
                                : QStringLiteral("آرم را نمایش نمی‌دهد"));
      QCOMPARE(f.main->clinicHeader().printLogo, on);
    }
    QVERIFY(f.messages.messages.isEmpty());
    // A write that fails is said, and the box shows what is stored.
    f.refuseWrites(store::schema::file::Settings, store::schema::table::Theme);
    // With writes refused, the click must leave the box as it was, show one error and keep the
    // stored value.
    const bool before = flag->isChecked();
    flag->click();
    QCOMPARE(flag->isChecked(), before);
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.last().title, QStringLiteral("خطا"));
    QCOMPARE(f.themeRow().value(field::PrintLogo), before ? QStringLiteral("1") : QStringLiteral("0"));
  }

  void chooseLogo_data() {
    // jpg, bmp and png pick a real picture; text picks a .jpg-named file holding no picture;
    // cancel leaves the chosen path empty; blocked picks a png while the logo's place is a folder.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: no message at all
    QTest::addColumn<bool>("replaced");
    const QString saved = QStringLiteral(" آرم ذخیره شد");
    const QString format = QStringLiteral(" تصویر با اندازه و فرمت مناسب انتخاب کنید\n\n.jpg و bmp");
    QTest::newRow("jpg") << "jpg" << saved << true;
    QTest::newRow("bmp") << "bmp" << saved << true;
    QTest::newRow("png") << "png" << saved << true;
    QTest::newRow("not a picture") << "text" << format << false;
    QTest::newRow("cancelled") << "cancel"
                               << "" << false;
    QTest::newRow("logo cannot be written") << "blocked"
                                            << "" << false;
  }
  void chooseLogo() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, replaced);
    Fixture f;
    // A red JPEG logo is stored first, and its bytes are kept to prove it is left untouched when
    // nothing replaces it.
    QVERIFY(solid(Qt::red).save(f.fx.dir().logoFile(), "JPEG"));
    QFile old(f.fx.dir().logoFile());
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    QTemporaryDir pics;
    QString chosen;
    if (kind == QLatin1String("text")) {
      chosen = pics.filePath(QStringLiteral("logo.jpg"));
      QFile t(chosen);
      QVERIFY(t.open(QIODevice::WriteOnly));
      t.write("not a picture");
    } else if (kind != QLatin1String("cancel")) {
      chosen =
          pics.filePath(QStringLiteral("logo.") + (kind == QLatin1String("blocked") ? QStringLiteral("png") : kind));
      QVERIFY(solid(Qt::blue).save(chosen));
    }
    if (kind == QLatin1String("blocked")) {
      // The logo's place is taken by a folder: the new file cannot be renamed into place.
      QVERIFY(QFile::remove(f.fx.dir().logoFile()));
      QVERIFY(QDir().mkdir(f.fx.dir().logoFile()));
    }
    // The next file prompt answers with the chosen path, which for the cancel row is empty.
    f.prompts.nextFile(chosen);
    const QImage before = f.main->clinicHeader().logo;
    f.click("chooseLogo");
    QCOMPARE(f.prompts.asked.size(), 1);
    // The prompt is opened with no filter, so any file can be picked and a wrong one is refused by
    // its content, as the text row shows.
    QVERIFY(f.prompts.asked.first().filter.isEmpty());
    if (kind == QLatin1String("blocked")) {
      QCOMPARE(f.messages.messages.size(), 1);
      QCOMPARE(f.messages.last().title, QStringLiteral("خطا"));
      // The error leaves the folder in the logo's place.
      QVERIFY(QFileInfo(f.fx.dir().logoFile()).isDir());
    } else if (message.isEmpty()) {
      QVERIFY(f.messages.messages.isEmpty());
    } else {
      QCOMPARE(f.messages.texts(), QStringList{message});
      QCOMPARE(f.messages.last().title, QStringLiteral("توجه"));
      QCOMPARE(f.messages.last().icon, ui::Icon::Information);
    }
    if (replaced) {
      const QImage now = store::clinic::loadLogo(f.fx.dir());
      // The stored logo's centre must now be blue, not the old red.
      QVERIFY(qBlue(now.pixel(30, 20)) > 200 && qRed(now.pixel(30, 20)) < 60);
      QCOMPARE(f.main->clinicHeader().logo.size(), QSize(60, 40));
      QVERIFY(qBlue(f.main->clinicHeader().logo.pixel(30, 20)) > 200);
      // The logo box shows it, stretched over the box.
      auto *box = f.settings()->logoBox();
      // grab renders the box as shown; a blue centre and a blue pixel 4 from the corner mean the
      // picture fills the box.
      const QImage shown = box->grab().toImage();
      QVERIFY(qBlue(shown.pixel(shown.width() / 2, shown.height() / 2)) > 200);
      QVERIFY(qBlue(shown.pixel(4, 4)) > 200);
    } else {
      QCOMPARE(f.main->clinicHeader().logo, before);
      if (kind != QLatin1String("blocked")) {
        // Except in the blocked row, where the logo's place is a folder, the old file keeps its
        // bytes.
        QFile now(f.fx.dir().logoFile());
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), oldBytes);
      }
    }
    // Nothing half-written is left beside the logo.
    const QStringList stray = QDir(f.fx.path()).entryList({QStringLiteral("VORPpic*")}, QDir::Files | QDir::Dirs);
    QCOMPARE(stray, QStringList{QStringLiteral("VORPpic.jpg")});
  }

  void questionNumber_data() {
    QTest::addColumn<QString>("typed"); // "-" types nothing
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("expected");
    // Questions run from 1 to 113; 500 is pulled down to 113, and 0 or an emptied box give 1.
    QTest::newRow("opens on 1") << "-" << QStringList{} << 1;
    QTest::newRow("113 and next stays 113") << "113" << QStringList{"questionNext"} << 113;
    QTest::newRow("1 and previous stays 1") << "-" << QStringList{"questionPrevious"} << 1;
    QTest::newRow("500 shows 113") << "500" << QStringList{} << 113;
    QTest::newRow("0 gives 1") << "0" << QStringList{} << 1;
    QTest::newRow("emptied gives 1") << "" << QStringList{} << 1;
    // Two clicks on next from question 1 reach 3.
    QTest::newRow("next twice") << "-" << QStringList{"questionNext", "questionNext"} << 3;
    QTest::newRow("56") << "56" << QStringList{} << 56;
  }
  void questionNumber() {
    QFETCH(QString, typed);
    QFETCH(QStringList, clicks);
    QFETCH(int, expected);
    Fixture f;
    f.click("editQuestions");
    auto *box = f.find<QLineEdit>("questionNumber");
    auto *text = f.find<QPlainTextEdit>("questionText");
    if (typed != QLatin1String("-"))
      Fixture::retype(box, typed);
    for (const QString &c : clicks)
      QTest::mouseClick(f.main->findChild<QPushButton *>(c), Qt::LeftButton);
    QCOMPARE(box->text(), QString::number(expected));
    // The text shown must be the stored text of the question the box shows.
    QCOMPARE(text->toPlainText(), shell::questions::readText(f.fx.dir(), expected).value());
    // Question 56 alone is shown read-only and disabled, with its save button disabled.
    const bool fixed = expected == 56;
    QCOMPARE(text->isReadOnly(), fixed);
    QCOMPARE(text->isEnabled(), !fixed);
    QCOMPARE(f.find("questionSave")->isEnabled(), !fixed);
    QVERIFY(f.messages.messages.isEmpty());
  }

  void question56CannotBeEdited() {
    Fixture f;
    f.click("editQuestions");
    // Retyping the number moves the editor to question 56.
    Fixture::retype(f.find<QLineEdit>("questionNumber"), QStringLiteral("56"));
    auto *text = f.find<QPlainTextEdit>("questionText");
    const QString before = text->toPlainText();
    QVERIFY(!before.isEmpty());
    // Typing into the read-only text changes nothing, and neither save nor moving on writes it.
    Fixture::type(text, QStringLiteral("abc"));
    f.click("questionSave");
    f.click("questionNext");
    QCOMPARE(shell::questions::readText(f.fx.dir(), 56).value(), before);
    QVERIFY(f.messages.messages.isEmpty());
  }

  void questionSaveSaysSoOnlyAfterAWrite() {
    Fixture f;
    f.click("editQuestions");
    auto *text = f.find<QPlainTextEdit>("questionText");
    // Selecting all makes the typed text replace the stored text of question 1.
    text->selectAll();
    Fixture::type(text, QStringLiteral("متن اول"));
    f.click("questionSave");
    QCOMPARE(shell::questions::readText(f.fx.dir(), 1).value(), QStringLiteral("متن اول"));
    QCOMPARE(f.messages.texts(), QStringList{Saved});
    // The success notice is of the timed kind.
    QCOMPARE(f.messages.last().kind, QStringLiteral("timed"));
    // Cleared so the later count holds only the messages of the refused save.
    f.messages.clear();
    f.refuseWrites(store::schema::file::Subjects, store::schema::table::Question);
    Fixture::type(text, QStringLiteral(" دوم"));
    f.click("questionSave");
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.last().title, QStringLiteral("خطا"));
    QVERIFY(!f.messages.texts().contains(Saved));
    // The failed save keeps the edited text in the box, the earlier text with the addition.
    QCOMPARE(text->toPlainText(), QStringLiteral("متن اول دوم"));
  }

  // A clinician typing the texts one after another never loses one: leaving an edited text by
  // next, previous, a typed number, "بستن" or the panel reset saves it first.
  void editedTextIsKeptWhenLeaving_data() {
    QTest::addColumn<QString>("how");
    // Question number expected afterwards; 0 means the editor is closed.
    QTest::addColumn<int>("after"); // the number shown afterwards; 0: the editor is closed
    QTest::newRow("next") << "next" << 6;
    QTest::newRow("previous") << "previous" << 4;
    QTest::newRow("typed number") << "typed" << 7;
    QTest::newRow("بستن") << "close" << 0;
    QTest::newRow("panel reset") << "menu" << 0;
  }
  void editedTextIsKeptWhenLeaving() {
    QFETCH(QString, how);
    QFETCH(int, after);
    Fixture f;
    f.click("editQuestions");
    auto *box = f.find<QLineEdit>("questionNumber");
    auto *text = f.find<QPlainTextEdit>("questionText");
    Fixture::retype(box, QStringLiteral("5"));
    text->selectAll();
    Fixture::type(text, QStringLiteral("متن پنجم"));
    // The same way of leaving is used twice: first with writes refused, then with them allowed.
    auto leave = [&] {
      if (how == QLatin1String("next"))
        f.click("questionNext");
      else if (how == QLatin1String("previous"))
        f.click("questionPrevious");
      else if (how == QLatin1String("typed"))
        Fixture::retype(box, QStringLiteral("7"));
      else if (how == QLatin1String("close"))
        f.click("questionClose");
      else
        f.clickMenu(QStringLiteral("تنظیمات"));
    };

    // The write fails first: the text and its number stay, and the user is told.
    f.refuseWrites(store::schema::file::Subjects, store::schema::table::Question);
    leave();
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.last().title, QStringLiteral("خطا"));
    // The error names the question number the text belonged to.
    QVERIFY(f.messages.last().text.contains(QStringLiteral("5")));
    if (after != 0) {
      QCOMPARE(box->text(), QStringLiteral("5"));
      QCOMPARE(text->toPlainText(), QStringLiteral("متن پنجم"));
    } else if (how == QLatin1String("close")) {
      // A refused save on close keeps the editor open.
      QVERIFY(text->isVisible());
    } else {
      // Closed by the menu: opening the editor again brings the unsaved text back.
      f.click("editQuestions");
      QCOMPARE(box->text(), QStringLiteral("5"));
    }
    QCOMPARE(text->toPlainText(), QStringLiteral("متن پنجم"));
    // The refused write left the stored text of question 5 as it was.
    QVERIFY(shell::questions::readText(f.fx.dir(), 5).value() != QStringLiteral("متن پنجم"));

    f.allowWrites(store::schema::file::Subjects);
    f.messages.clear();
    // This time leaving saves question 5 first and then moves on, with no message.
    leave();
    QCOMPARE(shell::questions::readText(f.fx.dir(), 5).value(), QStringLiteral("متن پنجم"));
    QVERIFY(f.messages.messages.isEmpty());
    if (after != 0) {
      QCOMPARE(box->text(), QString::number(after));
      QCOMPARE(text->toPlainText(), shell::questions::readText(f.fx.dir(), after).value());
    } else {
      QVERIFY(!text->isVisible());
    }
  }
};

VORP_TEST_CLASS(TestSettings)
#include "tst_settings.moc"
