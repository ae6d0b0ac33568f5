#include "maintenance/Backup.h"
#include "profiles/History.h"
#include "profiles/SubjectProfiles.h"
#include "profiles/ui/ProfileAccessible.h"
#include "profiles/ui/ProfileWindow.h"
#include "profiles/ui/ProgressWindow.h"
#include "reports/Docx.h"
#include "reports/ui/HistoryWindow.h"
#include "reports/ui/ProgressReportWindow.h"
#include "store/Administrations.h"
#include "store/Schema.h"
#include "store/Staff.h"
#include "support/Documents.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using reports::ui::HistoryWindow;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

// A boy with three administrations: all answers 2 by his mother, then 1 by his father, then 0 (the
// latest), each with its own interpretation.
struct ThreeAdministrations {
  test::ProgramDirFixture fx;
  test::MessageRecorder messages;
  test::PromptRecorder prompts;
  QPointer<HistoryWindow> window;

  ThreeAdministrations() {
    fx.addSubject("5");
    fx.answerAll("5", "2");
    interpret(QStringLiteral("نخست"));
    begin("1403/01/10", QStringLiteral("پدر"), QStringLiteral("حسن"));
    fx.answerAll("5", "1");
    interpret(QStringLiteral("دوم"));
    begin("1403/07/01", QStringLiteral("مادر"), QStringLiteral("زهرا"));
    fx.answerAll("5", "0");
    vorp::ui::AppContext ctx;
    ctx.dir = fx.dir();
    window = reports::ui::openHistory(ctx, "5", nullptr);
  }
  ~ThreeAdministrations() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<profiles::ui::ProfileWindow *>(w) || qobject_cast<profiles::ui::ProgressWindow *>(w) ||
          qobject_cast<reports::ui::ProgressReportWindow *>(w))
        delete w;
    delete window.data();
  }
  void interpret(const QString &text) const {
    auto c = fx.subjects();
    QVERIFY(store::updateByCode(*c, t::Subject, "5", {{f::SyndromeInterpretation, text}}).ok());
  }
  void begin(const char *date, const QString &relation, const QString &informant) const {
    auto c = fx.subjects();
    store::NewAdministration n;
    n.entry = store::EntryRoute::Sheet;
    n.date = QString::fromLatin1(date);
    n.relation = relation;
    n.informant = informant;
    QVERIFY(store::beginAdministration(*c, "5", n).ok());
  }
  QTableWidget *table() const { return window->findChild<QTableWidget *>("administrations"); }
  QString text(int row, int column) const { return table()->item(row, column)->text(); }
  template <class W> QList<W *> opened() const {
    QList<W *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
        out << x;
    return out;
  }
};

QString plain(QString s) { return s.remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QChar(0x200e)); }

} // namespace

// A child's history window: its administrations listed, one opened, one deleted, several compared.
class TestHistoryWindow : public QObject {
  Q_OBJECT
private slots:
  // Oldest first, each with its date, informant, entry route and the sixteen T-scores its own
  // answers give; the keyboard starts on the latest.
  void listsEveryAdministration() {
    ThreeAdministrations h;
    QVERIFY(h.window);
    QCOMPARE(h.table()->rowCount(), 3);
    QCOMPARE(h.table()->columnCount(), 5 + 16);
    QCOMPARE(plain(h.text(0, 1)), QStringLiteral("1402/05/09"));
    QCOMPARE(plain(h.text(2, 1)), QStringLiteral("1403/07/01"));
    QCOMPARE(h.text(1, 2), QStringLiteral("پدر"));
    QCOMPARE(h.text(1, 3), QStringLiteral("حسن"));
    QCOMPARE(h.text(0, 4), QStringLiteral("پیش از ثبت اجراها"));
    QCOMPARE(h.text(1, 4), QStringLiteral("پاسخنامه"));
    auto c = h.fx.subjects();
    auto norms = h.fx.norms();
    auto all = store::administrationsOf(*c, "5");
    for (int row = 0; row < 3; ++row) {
      auto p = profiles::profilesOfAdministration(all->at(row), *norms, true);
      QVERIFY(p.ok());
      for (int i = 0; i < 10; ++i)
        QCOMPARE(plain(h.text(row, 5 + i)), p->syndrome.scales[i].tText);
      for (int i = 0; i < 6; ++i)
        QCOMPARE(plain(h.text(row, 15 + i)), p->dsm.scales[i].tText);
    }
    QVERIFY(h.text(0, 5) != h.text(2, 5)); // answers 2 and 0 do not score alike
    QCOMPARE(h.table()->currentRow(), 2);
  }

  // Enter on an earlier administration opens both of its profiles as it stood: its own
  // interpretation, which is not saved from there; the latest's windows are the usual ones.
  void enterOpensTheChosenProfiles() {
    ThreeAdministrations h;
    h.table()->setFocus();
    QTest::keyClick(h.table(), Qt::Key_Up);
    QTest::keyClick(h.table(), Qt::Key_Up);
    QCOMPARE(h.table()->currentRow(), 0);
    QTest::keyClick(h.table(), Qt::Key_Return);
    auto windows = h.opened<profiles::ui::ProfileWindow>();
    QCOMPARE(windows.size(), 2);
    for (profiles::ui::ProfileWindow *w : windows) {
      QVERIFY(w->windowTitle().contains(QStringLiteral("اجرای 1")));
      QCOMPARE(w->storedInterpretation(),
               w->kind() == profiles::ProfileKind::Syndrome ? QStringLiteral("نخست") : QString());
      QVERIFY(!w->findChild<QPushButton *>("saveInterpretationButton")->isEnabled());
      delete w;
    }
    QTest::keyClick(h.table(), Qt::Key_Down);
    QTest::keyClick(h.table(), Qt::Key_Down);
    QTest::keyClick(h.table(), Qt::Key_Return);
    windows = h.opened<profiles::ui::ProfileWindow>();
    QCOMPARE(windows.size(), 2);
    for (profiles::ui::ProfileWindow *w : windows) {
      QCOMPARE(w->windowTitle(), profiles::profileTitle(w->kind()));
      QVERIFY(w->findChild<QPushButton *>("saveInterpretationButton")->isEnabled());
    }
  }

  // An administration's answers, item by item, as they were given then.
  void answersAreThoseOfTheChosenAdministration() {
    ThreeAdministrations h;
    h.table()->setCurrentCell(1, 0);
    h.window->findChild<QPushButton *>("answersButton")->click();
    auto *answers = h.window->findChild<QTableWidget *>("answers");
    QVERIFY(answers);
    QCOMPARE(answers->rowCount(), 119);
    QCOMPARE(answers->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(answers->item(0, 1)->text(), QStringLiteral("1"));
  }

  // Deleting asks first; "no" changes nothing. "Yes" keeps a safety copy, deletes, says where the
  // copy is and lists what is left; a deleted latest leaves the one before it as the latest.
  void deleteAsksAndKeepsASafetyCopy() {
    ThreeAdministrations h;
    h.messages.answerNext(false);
    h.window->findChild<QPushButton *>("deleteButton")->click();
    QCOMPARE(h.table()->rowCount(), 3);
    QVERIFY(maintenance::safetyCopies(h.fx.dir()).isEmpty());

    h.messages.answerNext(true);
    h.window->findChild<QPushButton *>("deleteButton")->click();
    QVERIFY(h.messages.messages.at(1).text.contains(QStringLiteral("آخرین اجرا")));
    QCOMPARE(h.table()->rowCount(), 2);
    QCOMPARE(maintenance::safetyCopies(h.fx.dir()).size(), 1);
    QVERIFY(plain(h.messages.last().text).contains(maintenance::safetyCopies(h.fx.dir()).first().name));
    QCOMPARE(h.fx.ideRow("5").value(f::SyndromeInterpretation), QStringLiteral("دوم"));
    QCOMPARE(h.fx.answerRow("5").value("7"), QStringLiteral("1"));

    h.table()->setCurrentCell(0, 0);
    h.messages.answerNext(true);
    h.window->findChild<QPushButton *>("deleteButton")->click();
    QCOMPARE(h.table()->rowCount(), 1);
    // The only one left goes only with the child.
    QVERIFY(!h.window->findChild<QPushButton *>("deleteButton")->isEnabled());
  }

  // The progress profile of the rows chosen: one line each on both charts, and each chart's values
  // in a table a screen reader reads.
  void progressProfileOfTheChosenRows() {
    ThreeAdministrations h;
    QItemSelectionModel *chosen = h.table()->selectionModel();
    chosen->select(h.table()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    chosen->select(h.table()->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    h.window->findChild<QPushButton *>("progressButton")->click();
    auto windows = h.opened<profiles::ui::ProgressWindow>();
    QCOMPARE(windows.size(), 1);
    for (profiles::ProfileKind kind : {profiles::ProfileKind::Syndrome, profiles::ProfileKind::Dsm}) {
      profiles::ui::ProgressChart *chart = windows[0]->chart(kind);
      QCOMPARE(chart->lines().size(), 2);
      auto *overlay = chart->findChild<profiles::ui::ProfileTable *>();
      QAccessibleInterface *table = QAccessible::queryAccessibleInterface(overlay);
      QVERIFY(table && table->tableInterface());
      QCOMPARE(table->tableInterface()->rowCount(), 2);
      QCOMPARE(table->tableInterface()->columnCount(), kind == profiles::ProfileKind::Syndrome ? 10 : 6);
      QVERIFY(table->tableInterface()->rowDescription(0).contains(QStringLiteral("اجرای 1")));
      QVERIFY(table->tableInterface()->rowDescription(1).contains(QStringLiteral("اجرای 3")));
      const int column = kind == profiles::ProfileKind::Syndrome ? 5 : 15;
      QCOMPARE(table->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), plain(h.text(0, column)));
      QCOMPARE(table->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), plain(h.text(2, column)));
    }
  }

  // The progress report from the first administration to the latest: both charts, the change
  // table and the interpretation the clinician typed, in Word and in PDF. Closing with typed text
  // that is in no report yet asks first.
  void progressReportCarriesTheTypedInterpretation() {
    ThreeAdministrations h;
    h.window->findChild<QPushButton *>("progressReportButton")->click();
    auto windows = h.opened<reports::ui::ProgressReportWindow>();
    QCOMPARE(windows.size(), 1);
    reports::ui::ProgressReportWindow *w = windows[0];
    w->interpretation()->insertPlainText(QStringLiteral("کاهش پایدار مشکلات"));
    h.messages.answerNext(false);
    w->close();
    QVERIFY(w->isVisible());

    QTemporaryDir out;
    h.prompts.nextFile(out.filePath("progress.docx"));
    w->saveWord();
    QFile word(out.filePath("progress.docx"));
    QVERIFY(word.open(QIODevice::ReadOnly));
    const QByteArray package = word.readAll();
    const QString body = QString::fromUtf8(reports::docx::readPart(package, reports::docx::part::Body).value());
    QVERIFY(body.contains(QStringLiteral("کاهش پایدار مشکلات")));
    QVERIFY(body.contains(QStringLiteral("شاخص تغییر پایا (RCI)")));
    QVERIFY(body.contains(QStringLiteral("(نمایشی)")));
    QVERIFY(body.contains(QStringLiteral("اجرای 3")));
    int pictures = 0;
    const QStringList parts = reports::docx::partNames(package).value();
    for (const QString &name : parts)
      pictures += name.startsWith("word/media/");
    QCOMPARE(pictures, 2);

    h.prompts.nextFile(out.filePath("progress.pdf"));
    w->savePdf();
    QFile pdf(out.filePath("progress.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    const QString text = test::pdfText(bytes);
    if (!text.isNull())
      QVERIFY(text.contains(QStringLiteral("RCI")));
    // Written: closing asks nothing more.
    const qsizetype asked = h.messages.messages.size();
    w->close();
    QCOMPARE(h.messages.messages.size(), asked);
  }

  // Two informants: with nothing chosen, the closest two in time by different informants (the
  // father's, all answers 1, and the mother's six months later, all 0): no item two points apart and
  // no item alike.
  void informantsOfTheClosestPair() {
    ThreeAdministrations h;
    h.table()->clearSelection();
    h.window->findChild<QPushButton *>("informantsButton")->click();
    QWidget *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->objectName() == "informantsWindow" && top->isVisible())
        w = top;
    QVERIFY(w);
    QVERIFY(w->findChild<QLabel *>("between")->text().contains(QStringLiteral("اجرای 2")));
    QVERIFY(w->findChild<QLabel *>("between")->text().contains(QStringLiteral("اجرای 3")));
    auto *scales = w->findChild<QTableWidget *>("agreementTable");
    QCOMPARE(scales->rowCount(), 16);
    QCOMPARE(plain(scales->item(0, 3)->text()), QStringLiteral("0%"));
    QCOMPARE(w->findChild<QTableWidget *>("itemsApart")->rowCount(), 0);
    delete w;
  }

  // On a server, a login whose role may not read children's scores and earlier administrations (the
  // front desk) is told plainly that the server refused it, and no window opens.
  void serverRefusalIsSaid() {
    VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(true, test::Engine::Server);
    test::MessageRecorder messages;
    fx.addSubject("5");
    const QString login = fx.server()->name() + QStringLiteral("_desk");
    const QString password = QStringLiteral("pw-desk-Zq7");
    {
      auto owner = fx.subjects();
      QVERIFY(store::addStaff(*owner, login, password, store::StaffRoles(store::StaffRole::FrontDesk)).ok());
    }
    QString url = fx.server()->url();
    url.replace(QStringLiteral("://vorp@"), QStringLiteral("://%1@").arg(login));
    const QByteArray saved = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", password.toUtf8());
    vorp::ui::AppContext ctx;
    ctx.dir = ProgramDir(fx.path()).withServer(url);
    QPointer<HistoryWindow> w = reports::ui::openHistory(ctx, "5", nullptr);
    qputenv("PGPASSWORD", saved);
    QVERIFY(!w);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY2(messages.last().text.startsWith(
                 QStringLiteral("سرور این کار را برای کاربر شما مجاز نمی‌داند")),
             qPrintable(messages.last().text));
  }
};

VORP_TEST_CLASS(TestHistoryWindow)
#include "tst_history_window.moc"
