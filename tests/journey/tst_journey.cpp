// A clinic's day through the real windows, in the order a clinic lives it: from a program directory
// with nothing in it, through settings, registration, the questionnaire, corrections, a parent's
// workbook, scoring and profiles, to deleting a subject and leaving with a backup that restores
// the same register into another program directory. Each step checks what the user sees and what
// the database holds; a step that fails skips the steps after it.

#include "administration/Texts.h"
#include "administration/ui/AdministrationWindow.h"
#include "administration/ui/AnswerSheetWindow.h"
#include "administration/ui/StartScreen.h"
#include "base/Skins.h"
#include "base/Texts.h"
#include "base/ui/Desktop.h"
#include "journey/Driving.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/BackupWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/PictureButton.h"
#include "profiles/ui/ProfileWindow.h"
#include "reports/Docx.h"
#include "reports/ui/SubjectFileWindow.h"
#include "scoring/Scales.h"
#include "scoring/ui/ScoringWindow.h"
#include "scoring/ui/Texts.h"
#include "shell/ui/Application.h"
#include "shell/ui/ClinicDetailsPanel.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SettingsPanel.h"
#include "shell/ui/SettingsTexts.h"
#include "shell/ui/Texts.h"
#include "store/Clinic.h"
#include "store/Schema.h"
#include "subjects/Texts.h"
#include "subjects/ui/RegistrationPanel.h"
#include "subjects/ui/SubjectForm.h"
#include "subjects/ui/SubjectLookupWindow.h"
#include "support/Documents.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/Typing.h"
#include "workbook/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <zip.h>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace tbl = vorp::store::schema::table;

namespace {

// 31 July 2023 is 1402/05/09 in the Persian calendar.
const QDateTime kToday(QDate(2023, 7, 31), QTime(9, 30));

struct Subject {
  QString code, first, last, sex, age, education;
};
const Subject kBoy8{"1", "آرش", "رحيمي", vorp::t(subjects::texts::SexBoy), "8", "دوم"};
const Subject kGirl12{"2", "سارا", "كريمي", vorp::t(subjects::texts::SexGirl), "12", "ششم"};
const Subject kBoy15{"3", "نيما", "صالحي", vorp::t(subjects::texts::SexBoy), "15", "نهم"};

// The answer the first subject's informant gives to item n (56 is answered part by part).
QString firstAnswer(int item) { return QString::number(item % 3); }
const QList<QPair<QString, int>> kItem56Parts{{"56", 1},  {"56b", 2}, {"56c", 0}, {"56d", 1},
                                              {"56e", 0}, {"56f", 2}, {"56g", 1}};

// What the psychologist adds to each generated interpretation; the Latin tag is what the PDF text
// is searched for, as Persian comes out of a PDF in presentation forms and visual order.
const QString kSyndromeNote = QStringLiteral(" با والدين بررسي شود SYN-followup");
const QString kDsmNote = QStringLiteral(" در جلسه بعد DSM-followup");
QString noteTag(const QString &note) { return note.section(QLatin1Char(' '), -1); }

// A radio button or check box is clicked on its indicator, wherever the style and the direction
// put it.
void tick(QAbstractButton *b) {
  QVERIFY(b);
  QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->objectName()));
  QStyleOptionButton option;
  option.initFrom(b);
  const auto element = qobject_cast<QRadioButton *>(b) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
  QTest::mouseClick(b, Qt::LeftButton, {}, b->style()->subElementRect(element, &option, b).center());
  QVERIFY2(b->isChecked(), qPrintable(b->objectName()));
}

// Runs `use` on the modal window that the next command opens (at once, or after the command's own
// timers, within 30 seconds), inside that window's own event loop, and closes the window afterwards
// if `use` left it open (a failed check never hangs). Waiting ends with `scope`.
void whenModalOpens(QObject *scope, const std::function<void(QWidget *)> &use, int triesLeft = 3000) {
  QTimer::singleShot(triesLeft == 3000 ? 0 : 10, scope, [scope, use, triesLeft] {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal) {
      if (triesLeft > 0)
        whenModalOpens(scope, use, triesLeft - 1);
      return;
    }
    use(modal);
    if (modal && modal->isVisible())
      modal->close();
  });
}

// The program's blank workbook as a parent fills it in with a spreadsheet program: each answer
// cell of column C gets a number. The package is changed in place, part for part.
bool fillWorkbook(const QString &path, const std::function<int(int slot)> &answer) {
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), 0, &err);
  if (!z)
    return false;
  const char *sheet = "xl/worksheets/sheet1.xml";
  const zip_int64_t index = zip_name_locate(z, sheet, 0);
  zip_stat_t st;
  zip_file_t *in = index < 0 || zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0
                       ? nullptr
                       : zip_fopen_index(z, zip_uint64_t(index), 0);
  if (!in) {
    zip_discard(z);
    return false;
  }
  QByteArray xml(qsizetype(st.size), Qt::Uninitialized);
  const bool read = zip_fread(in, xml.data(), st.size) == zip_int64_t(st.size);
  zip_fclose(in);
  // Rows 2 to 120 hold the answers; their C cells are written empty (styled) in the blank.
  static const QRegularExpression emptyCell(QStringLiteral("<c r=\"C(\\d+)\"([^>]*)/>"));
  QString text = QString::fromUtf8(xml);
  int filled = 0;
  QString out;
  qsizetype last = 0;
  for (auto it = emptyCell.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    const int row = m.captured(1).toInt();
    if (row < 2 || row > 120)
      continue;
    out += text.mid(last, m.capturedStart() - last);
    out += QStringLiteral("<c r=\"C%1\"%2><v>%3</v></c>").arg(row).arg(m.captured(2)).arg(answer(row - 1));
    last = m.capturedEnd();
    ++filled;
  }
  out += text.mid(last);
  const QByteArray changed = out.toUtf8();
  zip_source_t *src = zip_source_buffer(z, changed.constData(), zip_uint64_t(changed.size()), 0);
  if (!read || filled != 119 || !src || zip_file_replace(z, zip_uint64_t(index), src, 0) != 0) {
    zip_source_free(src);
    zip_discard(z);
    return false;
  }
  return zip_close(z) == 0;
}

QList<store::Row> tableRows(const ProgramDir &dir, const char *table) {
  auto c = store::Connection::open(dir, store::schema::file::Subjects);
  if (!c)
    return {};
  auto rows = store::selectAll(*c.value(), table);
  return rows ? *rows : QList<store::Row>();
}

int rowsOf(const ProgramDir &dir, const char *table, const QString &code) {
  int n = 0;
  for (const store::Row &r : tableRows(dir, table))
    n += r.value(f::Code) == code ? 1 : 0;
  return n;
}
} // namespace

class TestJourney : public QObject {
  Q_OBJECT

  std::unique_ptr<test::ProgramDirFixture> m_fx;
  std::unique_ptr<test::MessageRecorder> m_messages;
  std::unique_ptr<test::PromptRecorder> m_prompts;
  std::unique_ptr<test::ProgramEndRecorder> m_ended;
  std::unique_ptr<test::FixedClock> m_clock;
  QTemporaryDir m_files; // what the clinic keeps outside the program: logo, workbooks, backup
  QPointer<shell::ui::MainWindow> m_main;
  store::Row m_expected1; // the first subject's answers as they should stand
  QPointer<scoring::ui::ScoringWindow> m_scoring;
  QPointer<profiles::ui::ProfileWindow> m_syndrome, m_dsm; // the first subject's profiles
  bool m_failed = false;

  QPushButton *menu(const char *caption) const {
    if (!m_main)
      return nullptr;
    for (auto *b : m_main->findChild<QWidget *>(QStringLiteral("menuColumn"))->findChildren<QPushButton *>())
      if (b->text() == vorp::t(caption))
        return b;
    return nullptr;
  }
  QStringList textsSince(qsizetype from) const {
    QStringList out;
    for (qsizetype i = from; i < m_messages->messages.size(); ++i)
      out << m_messages->messages[i].text;
    return out;
  }
  // Leaves through the exit window with its backup box ticked; the backup window takes over.
  maintenance::ui::BackupWindow *leaveToBackupWindow() {
    using maintenance::ui::ExitWindow;
    click(menu(texts::BtnExit));
    if (!QTest::qWaitFor([] { return visibleTopLevel<ExitWindow>() != nullptr; }, 5000))
      return nullptr;
    ExitWindow *exit = visibleTopLevel<ExitWindow>();
    if (m_main && m_main->isVisible())
      return nullptr;
    tick(exit->backupBox());
    QTest::mouseClick(exit->leaveButton(), Qt::LeftButton);
    return visibleTopLevel<maintenance::ui::BackupWindow>();
  }
  shell::ui::MainWindow *startOn(const test::ProgramDirFixture &fx) {
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    return shell::ui::startProgram(ctx);
  }

private slots:
  void initTestCase() {
    m_messages = std::make_unique<test::MessageRecorder>();
    m_prompts = std::make_unique<test::PromptRecorder>();
    m_ended = std::make_unique<test::ProgramEndRecorder>();
    m_clock = std::make_unique<test::FixedClock>(kToday);
  }
  void init() {
    if (m_failed)
      QSKIP("an earlier step failed");
  }
  void cleanup() { m_failed = m_failed || QTest::currentTestFailed(); }
  void cleanupTestCase() {
    for (QWidget *w : QApplication::topLevelWidgets())
      w->hide();
    delete m_main.data();
    m_clock.reset();
    m_ended.reset();
    m_prompts.reset();
    m_messages.reset();
  }

  // The first start in an empty folder makes the data files and says where they are.
  void firstStart() {
    m_fx = std::make_unique<test::ProgramDirFixture>(false);
    QVERIFY(QDir(m_fx->path()).isEmpty());
    m_main = startOn(*m_fx);
    QVERIFY(m_main && m_main->isVisible());
    QCOMPARE(m_messages->messages.size(), 1);
    const test::RecordedMessage notice = m_messages->last();
    QCOMPARE(notice.title, vorp::t(shell::ui::texts::FilesCreatedTitle));
    for (const char *file :
         {store::schema::file::Subjects, store::schema::file::Settings, store::schema::file::Norms}) {
      QVERIFY(QFile::exists(m_fx->dir().file(file)));
      QVERIFY2(notice.text.contains(QDir::toNativeSeparators(m_fx->dir().file(file))), file);
    }
    QVERIFY(tableRows(m_fx->dir(), tbl::Subject).isEmpty());
  }

  // 1. The clinic's name, address, two contact lines and logo; another skin.
  void clinicSettings() {
    click(menu(shell::ui::texts::BtnSettings));
    auto *settings = qobject_cast<shell::ui::SettingsPanel *>(m_main->settingsPanel());
    QVERIFY(settings && settings->isVisible());

    click(child(m_main, "clinicDetails"));
    shell::ui::ClinicDetailsPanel *details = settings->clinicDetailsPanel();
    const QList<QPair<const char *, QString>> typed{{f::ClinicName, "کلينيک کودک شاد"},
                                                    {f::ClinicAddress, "تهران، خيابان آزادي، پلاک 12"},
                                                    {f::Telegram, "@shad_clinic"},
                                                    {f::Telephone, "021-66001122"}};
    for (const auto &[field, text] : typed)
      test::retype(details->input(QLatin1String(field)), text);
    click(child(m_main, "clinicSave"));
    const store::Row theme = store::clinic::readThemeRow(m_fx->dir()).value();
    for (const auto &[field, text] : typed)
      QCOMPARE(theme.value(QLatin1String(field)), text);
    QCOMPARE(m_main->heading(), typed[0].second);
    QCOMPARE(m_main->clinicHeader().address, typed[1].second);
    QCOMPARE(m_main->clinicHeader().contactBlock, QStringLiteral("@shad_clinic\r\n021-66001122\r\n"));

    // A logo chosen from the clinic's pictures, printed on the reports.
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(QColor(0x10, 0x40, 0xc0));
    const QString picture = m_files.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(picture));
    m_messages->clear();
    m_prompts->nextFile(picture);
    click(child(m_main, "chooseLogo"));
    QCOMPARE(m_messages->texts(), QStringList{vorp::t(shell::ui::texts::settings::LogoSaved)});
    QVERIFY(QFile::exists(m_fx->dir().logoFile()));
    QCOMPARE(m_main->clinicHeader().logo.size(), logo.size());
    tick(settings->logoFlag());
    QVERIFY(m_main->clinicHeader().printLogo);
    QCOMPARE(store::clinic::readThemeRow(m_fx->dir()).value().value(f::PrintLogo), QStringLiteral("1"));

    // The next skin, applied at once and kept for the windows opened later.
    click(child(m_main, "changeTheme"));
    const int before = skins::current(m_fx->dir());
    click(child(m_main, "themeNext"));
    const int skin = skins::current(m_fx->dir());
    QCOMPARE(skin, before + 1);
    QCOMPARE(child<QLineEdit>(m_main, "themeNumber")->text(), QString::number(skin));
    QVERIFY(m_main->styleSheet().startsWith(QStringLiteral("/* VORP skin %1 ").arg(skin)));
    click(child(m_main, "settingsExit"));
    QVERIFY(!settings->isVisible());
    QCOMPARE(m_messages->messages.size(), 1);
  }

  // 2. Three subjects; the third is first typed with the second's code.
  void registration() {
    m_messages->clear();
    for (const Subject &s : {kBoy8, kGirl12, kBoy15}) {
      click(m_main->subjectDetailsButton());
      click(child(m_main, "registerNew"));
      auto *panel = subjects::ui::RegistrationPanel::of(*m_main);
      QVERIFY(panel && panel->isVisible());
      auto box = [panel](const char *field) { return panel->form()->lineEdit(QLatin1String(field)); };
      // The panel proposes the next free code (nothing in an empty register) and today's date.
      QCOMPARE(box(f::Code)->text(), s.code == "1" ? QString() : s.code);
      QCOMPARE(box(f::CompletionDate)->text(), QStringLiteral("1402/05/09"));
      test::retype(box(f::Code), s.code == kBoy15.code ? kGirl12.code : s.code);
      test::retype(box(f::FirstName), s.first);
      test::retype(box(f::LastName), s.last);
      test::pick(panel->form()->sexList(), s.sex);
      test::retype(box(f::Age), s.age);
      test::retype(box(f::Education), s.education);
      test::retype(box(f::InformantRelation), QStringLiteral("مادر"));
      const qsizetype from = m_messages->messages.size();
      click(panel->saveButton());
      if (s.code == kBoy15.code) {
        QCOMPARE(textsSince(from), QStringList{vorp::t(subjects::texts::DuplicateCode)});
        QVERIFY(panel->isVisible());
        QCOMPARE(box(f::FirstName)->text(), s.first); // nothing typed is lost
        QCOMPARE(m_fx->ideRow(kGirl12.code).value(f::FirstName), kGirl12.first);
        test::retype(box(f::Code), s.code);
        click(panel->saveButton());
      }
      QCOMPARE(m_messages->last().text, vorp::t(subjects::texts::Saved));
      QVERIFY(!panel->isVisible());
      const store::Row ide = m_fx->ideRow(s.code);
      QCOMPARE(ide.value(f::FirstName), s.first);
      QCOMPARE(ide.value(f::LastName), s.last);
      QCOMPARE(ide.value(f::Sex), s.sex);
      QCOMPARE(ide.value(f::Age), s.age);
      QCOMPARE(ide.value(f::Education), s.education);
      QCOMPARE(ide.value(f::CompletionDate), QStringLiteral("1402/05/09"));
      for (const char *table : {tbl::Subject, tbl::Answer, tbl::Activity})
        QCOMPARE(rowsOf(m_fx->dir(), table, s.code), 1);
    }
    QCOMPARE(tableRows(m_fx->dir(), tbl::Subject).size(), 3);
  }

  // 3. The whole questionnaire for the first subject, page by page, with two answers changed on
  // the way back.
  void administration() {
    using administration::ui::AdministrationWindow;
    using administration::ui::StartScreen;
    m_messages->clear();
    m_prompts->nextText(kBoy8.code);
    click(menu(shell::ui::texts::BtnRunTest));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<StartScreen> start = m_main->findChild<StartScreen *>();
    QVERIFY(start && start->isVisible());
    click(child(start, "start"));
    QTRY_VERIFY(!start);
    QPointer<AdministrationWindow> window = m_main->findChild<AdministrationWindow *>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(child<QLabel>(window, "header_FName")->text(), kBoy8.first);
    auto choice = [&](int c) { return child<QRadioButton>(window, qPrintable(QStringLiteral("choice%1").arg(c))); };

    for (int item = 1; item <= 112; ++item) {
      QCOMPARE(window->shownItem(), item);
      if (item == 56) {
        QVERIFY(window->groupedPageShown());
        for (const auto &[field, c] : kItem56Parts) {
          tick(child<QRadioButton>(window, qPrintable(QStringLiteral("%1_%2").arg(field).arg(c))));
          m_expected1.insert(field, QString::number(c));
        }
        auto *description = child<QPlainTextEdit>(window, "description");
        description->setFocus();
        test::typeText(description, QStringLiteral("عينک دارد"));
        m_expected1.insert(QLatin1String(store::schema::field::Item56Description), QStringLiteral("عينک دارد"));
        click(child(window, "groupedNext"));
        continue;
      }
      QVERIFY(!window->groupedPageShown());
      tick(choice(firstAnswer(item).toInt()));
      m_expected1.insert(store::schema::answerField(item), firstAnswer(item));
      if (item < 112)
        click(child(window, "next"));
    }
    // Back from the last page: the stored choices show, and two of them change.
    for (int item : {111, 110}) {
      click(child(window, "previous"));
      QCOMPARE(window->shownItem(), item);
      QVERIFY(choice(firstAnswer(item).toInt())->isChecked());
      const QString changed = QString::number((firstAnswer(item).toInt() + 1) % 3);
      tick(choice(changed.toInt()));
      m_expected1.insert(store::schema::answerField(item), changed);
    }
    click(child(window, "saveAndExit"));
    QTRY_VERIFY(!window);
    QVERIFY(m_main->isVisible());
    QVERIFY2(m_messages->messages.isEmpty(), qPrintable(m_messages->texts().join('|')));

    const store::Row stored = m_fx->answerRow(kBoy8.code);
    for (auto it = m_expected1.cbegin(); it != m_expected1.cend(); ++it)
      QVERIFY2(stored.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(stored.value(store::schema::answerField(113)), QString()); // item 113 is not on the pages
    QCOMPARE(m_fx->answerRow(kGirl12.code).value(store::schema::answerField(1)), QString());
  }

  // 4. Two answers of the first subject corrected on the answer sheet.
  void answerSheetCorrections() {
    using administration::ui::AnswerSheetWindow;
    m_messages->clear();
    click(menu(shell::ui::texts::BtnAnswerSheet));
    QPointer<AnswerSheetWindow> sheet = m_main->findChild<AnswerSheetWindow *>();
    QVERIFY(sheet && sheet->isVisible());
    sheet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sheet));
    test::retype(child<QLineEdit>(sheet, "code"), kBoy8.code);
    click(child(sheet, "selectSubject"));
    for (int item : {5, 55, 57, 112})
      QCOMPARE(sheet->box(item)->text(), m_expected1.value(store::schema::answerField(item)));
    QCOMPARE(sheet->box(114)->text(), m_expected1.value(QStringLiteral("56")));
    for (int item : {5, 100}) {
      const QString corrected = QString::number((m_expected1.value(store::schema::answerField(item)).toInt() + 2) % 3);
      QLineEdit *box = sheet->box(item);
      box->setFocus();
      box->selectAll();
      test::typeText(box, corrected);
      QCOMPARE(box->text(), corrected);
      m_expected1.insert(store::schema::answerField(item), corrected);
    }
    click(child(sheet, "save"));
    QCOMPARE(m_messages->texts(), QStringList{vorp::t(administration::texts::SheetSaved)});
    click(child(sheet, "exit"));
    QTRY_VERIFY(!sheet);
    const store::Row stored = m_fx->answerRow(kBoy8.code);
    for (auto it = m_expected1.cbegin(); it != m_expected1.cend(); ++it)
      QVERIFY2(stored.value(it.key()) == it.value(), qPrintable(it.key()));
  }

  // 5. The second subject's answers from the program's own blank workbook, filled in by a parent.
  void workbookImport() {
    using reports::ui::SubjectFileWindow;
    m_messages->clear();
    const QString workbook = m_files.filePath(QStringLiteral("sara.xlsx"));
    bool used = false;
    QObject waiting;
    whenModalOpens(&waiting, [&](QWidget *modal) {
      auto *w = qobject_cast<SubjectFileWindow *>(modal);
      QVERIFY(w);
      used = true;
      m_prompts->nextFile(workbook);
      click(child(w, "saveBlankButton"));
      QCOMPARE(m_messages->last().text, vorp::t(workbook::texts::BlankSaved));
      QVERIFY(fillWorkbook(workbook, [](int) { return 2; }));

      m_prompts->nextText(kGirl12.code);
      click(child(w, "selectSubjectButton"));
      QCOMPARE(child<QLabel>(w, "nameLine")->text(), kGirl12.first + ' ' + kGirl12.last);
      m_prompts->nextFile(workbook);
      click(child(w, "chooseWorkbookButton"));
      QCOMPARE(m_messages->last().text, vorp::t(workbook::texts::ReadDone));
      click(child(w, "saveButton"));
      QCOMPARE(m_messages->last().text, vorp::t(workbook::texts::Saved));
      click(child(w, "exitButton"));
    });
    click(menu(shell::ui::texts::BtnSubjectFile));
    QVERIFY(used);
    QCOMPARE(m_messages->messages.size(), 3);
    const store::Row stored = m_fx->answerRow(kGirl12.code);
    QStringList fields;
    for (int item = 1; item <= store::schema::ItemCount; ++item)
      fields << store::schema::answerField(item);
    for (const char *part : store::schema::Item56SubFields)
      fields << QLatin1String(part);
    for (const QString &field : fields)
      QVERIFY2(stored.value(field) == QStringLiteral("2"), qPrintable(field));
  }

  // 6. Every subject scored; both profiles of the first; an interpretation written, edited, saved.
  void scoringAndProfiles() {
    using scoring::ui::ScoringWindow;
    m_messages->clear();
    click(menu(shell::ui::texts::BtnScoring));
    QPointer<ScoringWindow> window = visibleTopLevel<ScoringWindow>();
    QVERIFY(window);
    QVERIFY(!m_main->isVisible());
    auto shown = [&](const char *scale) {
      return child<QLineEdit>(window, qPrintable(QStringLiteral("score_") + QLatin1String(scale)))->text();
    };
    const char *scales[] = {"AD", "WD", "SC", "SP", "TP", "AP", "RB", "AG"};
    auto storedScores = [&](const QString &code) {
      QStringList s;
      const store::Row ide = m_fx->ideRow(code);
      for (const char *field : store::schema::SyndromeScoreFields)
        s << ide.value(QLatin1String(field));
      return s;
    };
    auto shownScores = [&] {
      QStringList s;
      for (const char *scale : scales)
        s << shown(scale);
      return s;
    };

    // The third subject has answered nothing: the user is told, and the scores are zeros.
    m_prompts->nextText(kBoy15.code);
    click(child(window, "selectButton"));
    QCOMPARE(m_messages->messages.size(), 1);
    QVERIFY(m_messages->last().text.startsWith(vorp::t(scoring::ui::texts::UnansweredHeading)));
    QVERIFY(m_messages->last().text.contains(QStringLiteral(" 112  ")));
    QCOMPARE(storedScores(kBoy15.code), QStringList(8, QStringLiteral("0")));
    QCOMPARE(shownScores(), storedScores(kBoy15.code));

    // The second subject answered "2" throughout in the workbook.
    m_messages->clear();
    m_prompts->nextText(kGirl12.code);
    click(child(window, "selectButton"));
    QVERIFY(m_messages->messages.isEmpty());
    const QStringList allTwos{"26", "16", "22", "22", "28", "20", "34", "36"};
    QCOMPARE(storedScores(kGirl12.code), allTwos);
    QCOMPARE(shownScores(), allTwos);
    QCOMPARE(shown("Int"), QStringLiteral("64"));
    QCOMPARE(shown("Ext"), QStringLiteral("70"));

    // The first: what the administration and the answer sheet left, scored.
    m_prompts->nextText(kBoy8.code);
    click(child(window, "selectButton"));
    QVERIFY(m_messages->messages.isEmpty());
    const scoring::ScoringResult expected = scoring::score(m_fx->ideRow(kBoy8.code), m_fx->answerRow(kBoy8.code));
    QStringList expectedScores;
    for (const char *scale : scales)
      expectedScores << QString::number(expected.scores.byCode(QLatin1String(scale)));
    QCOMPARE(storedScores(kBoy8.code), expectedScores);
    QCOMPARE(shownScores(), expectedScores);
    QCOMPARE(child<QLineEdit>(window, "score_AFP")->text(), QString::number(expected.scores.byCode("AFP")));

    // Both profiles of the first subject.
    click(child(window, "chart1Button"));
    click(child(window, "chart2Button"));
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *p = qobject_cast<profiles::ui::ProfileWindow *>(w); p && p->isVisible())
        (p->kind() == profiles::ProfileKind::Syndrome ? m_syndrome : m_dsm) = p;
    QVERIFY(m_syndrome && m_dsm);
    m_scoring = window;

    // Each interpretation generated, edited by the psychologist and saved in its own field.
    const QList<std::tuple<profiles::ui::ProfileWindow *, const char *, QString>> notes{
        {m_syndrome, f::SyndromeInterpretation, kSyndromeNote}, {m_dsm, f::DsmInterpretation, kDsmNote}};
    for (const auto &[profile, field, note] : notes) {
      QVERIFY(profile->subjectLine().contains(kBoy8.first));
      QVERIFY(profile->profile().demonstrationNorms);
      click(child(profile, "viewInterpretationButton"));
      click(child(profile, "newInterpretationButton"));
      auto *box = child<QPlainTextEdit>(profile, "interpretationBox");
      QVERIFY(!box->toPlainText().trimmed().isEmpty());
      box->setFocus();
      box->moveCursor(QTextCursor::End);
      test::typeText(box, note);
      click(child(profile, "saveInterpretationButton"));
      const QString stored = m_fx->ideRow(kBoy8.code).value(QLatin1String(field));
      QCOMPARE(stored, QString(box->toPlainText()).replace(QLatin1String("\n"), QLatin1String("\r\n")));
      QVERIFY(stored.endsWith(note));
    }
    QVERIFY(m_messages->messages.isEmpty());
  }

  // 7. The Word document of the syndrome profile, the printed profile and the template report saved
  // as PDFs from their print previews; each holds the clinic, the subject and the saved notes.
  void reportOutputs() {
    QList<QUrl> opened;
    ui::setUrlOpener([&opened](const QUrl &url) {
      opened << url;
      return true;
    });
    const auto restoreOpener = qScopeGuard([] { ui::setUrlOpener([](const QUrl &) { return true; }); });
    // ": فایل شما ... ساخته شد", an information in the reports' message box.
    auto saysCreated = [this] {
      const test::RecordedMessage m = m_messages->last();
      return m_messages->messages.size() == 1 && m.title == vorp::t(workbook::texts::MessageTitle) &&
             m.icon == ui::Icon::Information;
    };

    // A print preview saved as a PDF through its own command.
    auto savePdf = [&](profiles::ui::ProfileWindow *profile, const char *command, const QString &name,
                       const QString &note) {
      const QString path = m_files.filePath(name);
      bool saved = false;
      m_messages->clear();
      QObject waiting;
      whenModalOpens(&waiting, [&](QWidget *modal) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(modal);
        QVERIFY(preview);
        auto *save = preview->findChild<QAction *>(QStringLiteral("savePdf"));
        QVERIFY(save);
        m_prompts->nextFile(path);
        save->trigger();
        saved = true;
      });
      click(child(profile, command));
      QTRY_VERIFY_WITH_TIMEOUT(saved, 30000);
      QVERIFY2(saysCreated(), qPrintable(m_messages->texts().join('|')));
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      QVERIFY(bytes.startsWith("%PDF"));
      QString text = test::pdfText(bytes);
      if (text.isNull())
        return; // no pdftotext here: the file's start is all that can be read
      // pdftotext marks each change of direction; the words are what count.
      static const QRegularExpression marks(QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]"));
      text.remove(marks);
      for (const QString &expected : {QStringLiteral("@shad_clinic"), QStringLiteral("021-66001122"), noteTag(note)})
        QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("%1 lacks %2:\n%3").arg(name, expected, text)));
    };
    // The printed profile first: the window offers that command only until its first output.
    savePdf(m_syndrome, "dataReportPrintButton", QStringLiteral("profile.pdf"), kSyndromeNote);
    if (QTest::currentTestFailed())
      return;
    m_messages->clear();
    click(child(m_syndrome, "wordExportButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_messages->messages.isEmpty(), 20000);
    QVERIFY2(saysCreated(), qPrintable(m_messages->texts().join('|')));
    const QString document = m_fx->dir().file(QStringLiteral("VORPIR.docx"));
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    QFile word(document);
    QVERIFY(word.open(QIODevice::ReadOnly));
    const QByteArray package = word.readAll();
    const QString body = QString::fromUtf8(reports::docx::readPart(package, reports::docx::part::Body).valueOr({}));
    QVERIFY(body.contains(kSyndromeNote));
    QVERIFY(body.contains(kBoy8.first));
    QVERIFY(!body.contains(kDsmNote));
    QVERIFY(reports::docx::partNames(package).valueOr({}).filter(QStringLiteral("word/media/")).size() == 1);

    savePdf(m_dsm, "designerPrintButton", QStringLiteral("report.pdf"), kDsmNote);
    if (QTest::currentTestFailed())
      return;
    // The template report closes its profile window; the other one and the scoring window close
    // as the user leaves.
    QTRY_VERIFY(!m_dsm);
    m_syndrome->close();
    click(child(m_scoring, "exitButton"));
    QTRY_VERIFY(!m_scoring);
    QVERIFY(m_main->isVisible());
  }

  // 8. The third subject found by name and deleted with his rows.
  void findAndDelete() {
    using subjects::ui::SubjectLookupWindow;
    m_messages->clear();
    bool used = false;
    QObject waiting;
    whenModalOpens(&waiting, [&](QWidget *modal) {
      auto *w = qobject_cast<SubjectLookupWindow *>(modal);
      QVERIFY(w);
      used = true;
      QCOMPARE(w->grid()->model()->rowCount(), 3);
      QComboBox *first = w->firstNameBox();
      first->setFocus();
      test::typeText(first->lineEdit(), kBoy15.first);
      QCOMPARE(w->grid()->model()->rowCount(), 1);
      QCOMPARE(w->grid()->model()->index(0, 0).data().toString(), kBoy15.code);
      test::typeText(w->codeBox(), kBoy15.code);
      click(child(w, "deleteSubject"));
      QCOMPARE(m_messages->texts(),
               (QStringList{vorp::t(subjects::texts::ConfirmDelete), vorp::t(subjects::texts::Deleted)}));
      QCOMPARE(w->grid()->model()->rowCount(), 2);
    });
    click(menu(shell::ui::texts::BtnShowCode));
    QVERIFY(used);
    for (const char *table : {tbl::Subject, tbl::Answer, tbl::Activity}) {
      QCOMPARE(rowsOf(m_fx->dir(), table, kBoy15.code), 0);
      QCOMPARE(rowsOf(m_fx->dir(), table, kBoy8.code), 1);
      QCOMPARE(rowsOf(m_fx->dir(), table, kGirl12.code), 1);
    }
  }

  // 9. Leaving with a backup; the backup restored into a fresh program directory holds the same
  // register.
  void backupAndRestore() {
    using maintenance::ui::BackupWindow;
    using maintenance::ui::ExitWindow;
    QMap<QString, QList<store::Row>> before;
    for (const char *table : {tbl::Subject, tbl::Answer, tbl::Activity})
      before.insert(QLatin1String(table), tableRows(m_fx->dir(), table));
    const QString backup = m_files.filePath(QStringLiteral("day.VORP_121"));

    m_messages->clear();
    BackupWindow *w = leaveToBackupWindow();
    QVERIFY(w);
    m_prompts->nextFile(backup);
    click(child(w, "browseBackup"));
    QCOMPARE(w->backupPath()->text(), backup);
    click(child(w, "backupButton"));
    QCOMPARE(m_messages->texts(), QStringList{vorp::t(maintenance::texts::MsgBackupMade)});
    QCOMPARE(m_ended->count, 1);
    QVERIFY(QFile::exists(backup));
    QTRY_VERIFY(!m_main);

    // Another computer: an empty program directory, its first start, and the restore on leaving.
    test::ProgramDirFixture fresh(false);
    m_messages->clear();
    m_main = startOn(fresh);
    QVERIFY(m_main);
    QCOMPARE(m_messages->messages.size(), 1); // the first-start notice
    QVERIFY(tableRows(fresh.dir(), tbl::Subject).isEmpty());
    w = leaveToBackupWindow();
    QVERIFY(w);
    m_prompts->nextFile(backup);
    click(child(w, "browseRestore"));
    QCOMPARE(w->restorePath()->text(), backup);
    m_messages->clear();
    click(child(w, "restoreButton"));
    QCOMPARE(m_messages->texts(),
             (QStringList{vorp::t(maintenance::texts::AskRestore), vorp::t(maintenance::texts::MsgRestoreDone)}));
    QCOMPARE(m_ended->count, 2);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      QVERIFY2(tableRows(fresh.dir(), qPrintable(it.key())) == it.value(), qPrintable(it.key()));
    QCOMPARE(before.value(QLatin1String(tbl::Subject)).size(), 2);
  }
};

VORP_TEST_CLASS(TestJourney)
#include "tst_journey.moc"
