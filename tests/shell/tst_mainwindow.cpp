/*
 * Exercises the main window built from an AppContext that points at a fixture folder and,
 * optionally, at an update server with a delay before the check. Slots cover the right-to-left
 * menu and version caption, the heading taken from the clinic settings row, and hover hints.
 * Others cover the silent update check against a local HTTP server, the digit-only key filter, and
 * skin application. Each window lives on the stack, so delete-on-close is turned off to keep
 * closing from deleting a stack object.
 */
#include "base/Skins.h"
#include "base/Version.h"
#include "base/ui/NumericKeyFilter.h"
#include "maintenance/UpdateCheck.h"
#include "shell/ui/MainWindow.h"
#include "support/Fixtures.h"
#include "support/HttpServer.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vorp;

namespace {
// Builds the context every window test uses; the server URL is empty by default. The 1000 ms delay
// is the wait that silentUpdateCheck expects to pass before any request reaches the server.
ui::AppContext contextFor(const test::ProgramDirFixture &fx, const QUrl &server = QUrl()) {
  ui::AppContext ctx;
  ctx.dir = fx.dir();
  ctx.updateServer = server;
  ctx.updateDelayMs = 1000;
  return ctx;
}
// Returns the first push button under w whose text matches exactly, or nullptr when none does.
QPushButton *buttonByText(QWidget *w, const QString &text) {
  for (auto *b : w->findChildren<QPushButton *>())
    if (b->text() == text)
      return b;
  return nullptr;
}
} // namespace

class TestMainWindow : public QObject {
  Q_OBJECT
private slots:
  void captionVersionAndMenu() {
    test::ProgramDirFixture fx;
    shell::ui::MainWindow w(contextFor(fx));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("VORP"));
    // The application layout direction is expected to be right-to-left once a window exists.
    QCOMPARE(w.versionLabel()->text(), QStringLiteral("VORP-V: 2.4"));
    QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
    const QStringList captions{"مشخصات آزمودنی",
                               "اجرای تست",
                               "کلیدگذاری",
                               "نمایش کد آزمودنی",
                               "پاسخنامه",
                               "فایل آزمودنی",
                               "تنظیمات",
                               "کارکنان و نقش‌ها",
                               "سوابق ممیزی",
                               "خروجی بی‌نام",
                               "درباره ما",
                               "به‌روزرسانی",
                               "خروج"};
    // The two counts are compared before the loop so it can never index past menu. findChildren
    // order is not screen order, so the buttons are sorted by their y position before the captions
    // are compared from top to bottom.
    QList<QPushButton *> menu = w.findChild<QWidget *>("menuColumn")->findChildren<QPushButton *>();
    QCOMPARE(menu.size(), captions.size());
    std::sort(menu.begin(), menu.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
    for (int i = 0; i < captions.size(); ++i)
      QCOMPARE(menu[i]->text(), captions[i]);
    // The menu column stands at the right-hand side.
    QVERIFY(menu[0]->mapTo(&w, QPoint(0, 0)).x() > w.width() / 2);
    // With no update server in the context, the update notice stays hidden.
    QVERIFY(!w.updateNotice()->isVisible());
  }

  void headingFollowsClinicName() {
    test::ProgramDirFixture fx;
    {
      // The settings connection ends with this block, before the window reads the same folder.
      auto c = fx.settings();
      auto rows = store::selectAll(*c, "Theme");
      QVERIFY(
          store::updateById(*c, "Theme", store::rowId(rows->first()), {{"Name", "کلينيک آرامش"}, {"T2", "@tg"}}).ok());
    }
    shell::ui::MainWindow w(contextFor(fx));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // The heading comes from the Theme row's Name, and the contact block is T2 followed by CR LF.
    // setClinicName changes both the heading and the clinic header name.
    QCOMPARE(w.heading(), QStringLiteral("کلينيک آرامش"));
    QCOMPARE(w.clinicHeader().contactBlock, QStringLiteral("@tg\r\n"));
    w.setClinicName(QStringLiteral("مرکز نو"));
    QCOMPARE(w.heading(), QStringLiteral("مرکز نو"));
    QCOMPARE(w.clinicHeader().name, QStringLiteral("مرکز نو"));
  }

  void hintsShowAndHide() {
    test::ProgramDirFixture fx;
    shell::ui::MainWindow w(contextFor(fx));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPushButton *settings = buttonByText(&w, "تنظیمات");
    QVERIFY(settings);
    // An Enter event on a button that has a hint shows the hint label. A mouse move over the stage
    // widget hides the label and clears its text.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(settings, &enter);
    QVERIFY(w.hintLabel()->isVisible());
    QVERIFY(w.hintLabel()->text().startsWith("با کلیک بر روی این دکمه"));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.findChild<QWidget *>("stage"), &move);
    QVERIFY(!w.hintLabel()->isVisible());
    QVERIFY(w.hintLabel()->text().isEmpty());
    // A button without a hint shows none.
    QApplication::sendEvent(buttonByText(&w, "پاسخنامه"), &enter);
    QVERIFY(!w.hintLabel()->isVisible());
  }

  void silentUpdateCheck_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("notice");
    // The body carries a version without a dot, and 24 is treated as the running version. Only a
    // newer plain number shows the notice. A dotted body, an empty body and a non-200 status all
    // count as no news.
    QTest::newRow("same version") << QByteArray("24") << 200 << false;
    QTest::newRow("newer") << QByteArray("25") << 200 << true;
    QTest::newRow("dotted") << QByteArray("2.5") << 200 << false;
    QTest::newRow("empty") << QByteArray() << 200 << false;
    QTest::newRow("error page") << QByteArray("99") << 404 << false;
  }
  void silentUpdateCheck() {
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, notice);
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    test::HttpServer server;
    test::HttpResponse r;
    r.status = status;
    r.body = body;
    server.route("/Soft/vorp/LastVersion.txt", r);
    shell::ui::MainWindow w(contextFor(fx, server.baseUrl()));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    // Nothing happens before the second has passed.
    QTest::qWait(200);
    QVERIFY(server.requestedPaths.isEmpty());
    // The check object may not exist yet, so the poll waits up to five seconds until it exists,
    // has stopped running and the server has seen a request. The short wait afterwards lets the
    // notice's visibility settle.
    QTRY_VERIFY_WITH_TIMEOUT(w.updateCheck() && !w.updateCheck()->running() && !server.requestedPaths.isEmpty(), 5000);
    QTest::qWait(50);
    QCOMPARE(w.updateNotice()->isVisible(), notice);
    // Whatever the reply, the check raises no message box; only the notice widget changes.
    QVERIFY(rec.messages.isEmpty());
    if (notice) {
      // The notice's own close button hides it again.
      QTest::mouseClick(w.findChild<QPushButton *>("updateNoticeClose"), Qt::LeftButton);
      QVERIFY(!w.updateNotice()->isVisible());
    }
  }

  void unreachableServerIsSilent() {
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    // Nothing is expected to answer on port 1 of the loopback address. The check must still finish
    // without a notice and without any message.
    shell::ui::MainWindow w(contextFor(fx, QUrl("http://127.0.0.1:1")));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.updateCheck() && !w.updateCheck()->running(), 5000);
    QVERIFY(!w.updateNotice()->isVisible());
    QVERIFY(rec.messages.isEmpty());
  }

  void numericKeyFilter() {
    test::MessageRecorder rec;
    QLineEdit age;
    ui::NumericKeyFilter::install(&age);
    age.show();
    // The filter drops the letter, keeps both digits and shows one timed message. Backspace edits
    // as usual, and Return, Tab and Escape pass without adding a message.
    QTest::keyClicks(&age, "1a2");
    QCOMPARE(age.text(), QStringLiteral("12"));
    QCOMPARE(rec.texts(), QStringList{"شما باید عدد وارد کنید"});
    QCOMPARE(rec.last().kind, QStringLiteral("timed"));
    QTest::keyClick(&age, Qt::Key_Backspace);
    QCOMPARE(age.text(), QStringLiteral("1"));
    QTest::keyClick(&age, Qt::Key_Return);
    QTest::keyClick(&age, Qt::Key_Tab);
    QTest::keyClick(&age, Qt::Key_Escape);
    QCOMPARE(rec.messages.size(), 1);
    // A pasted text is held to digits too.
    age.clear();
    age.insert(QStringLiteral("7x"));
    // Pasted text may be refused whole or cut down to its digits; either result passes.
    QVERIFY(age.text().isEmpty() || age.text() == QStringLiteral("7"));
    // A Persian keyboard's digits (and the Arabic-Indic ones) are digits, stored as Latin ones,
    // typed or pasted.
    age.clear();
    rec.messages.clear();
    for (const QChar c : QStringLiteral("۱۲٣"))
      QTest::sendKeyEvent(QTest::Click, &age, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(age.text(), QStringLiteral("123"));
    QVERIFY(rec.messages.isEmpty());
    age.clear();
    age.insert(QStringLiteral("۴۰"));
    QCOMPARE(age.text(), QStringLiteral("40"));
  }

  void skinAppliedOnLoadAndAtOnce() {
    test::ProgramDirFixture fx;
    // Skin 20 is written to the folder before the window is built, so the constructor applies it.
    // Asking for 60 afterwards gives the stylesheet that names skin 48.
    QVERIFY(skins::writeCurrent(fx.dir(), 20).ok());
    shell::ui::MainWindow w(contextFor(fx));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(w.styleSheet().startsWith("/* VORP skin 20"));
    w.applySkinNumber(60);
    QVERIFY(w.styleSheet().startsWith("/* VORP skin 48"));
  }
};

VORP_TEST_CLASS(TestMainWindow)
#include "tst_mainwindow.moc"
