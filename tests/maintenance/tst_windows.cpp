/*
 * Tests the maintenance windows: the exit window, the update check, the installer download and the
 * about screen with its credits, colours and sentence. Each test builds a throwaway program
 * folder, creates the window on the stack or with new, and observes it through recorders for
 * messages, program ends and opened URLs, or through a local HTTP server. init and cleanup share
 * the update window's hooks: every test starts with the machine reported online, and cleanup
 * resets the hooks and deletes every top-level window a test left behind. A test that closes a
 * window checks that it is no longer visible rather than that it was deleted.
 */
#include "MaintenanceTestSupport.h"
#include "base/Hooks.h"
#include "base/ui/Desktop.h"
#include "maintenance/Credits.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/ui/AboutWindow.h"
#include "maintenance/ui/BackupWindow.h"
#include "maintenance/ui/DownloadWindow.h"
#include "maintenance/ui/ExitWindow.h"
#include "maintenance/ui/PictureButton.h"
#include "maintenance/ui/UpdateWindow.h"
#include "shell/ui/MainWindow.h"
#include "support/Fixtures.h"
#include "support/HttpServer.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vorp;
using namespace vorp::maintenance::ui;

namespace {
// Path on the test server where the installer is routed; the expected installer URL is the
// server's base URL string followed by this path, and its signature is served at the same path
// plus ".minisig".
const QString InstallerPath = QStringLiteral("/Soft/vorp/setup-vorp.exe");

// Only the folder and the update server are set; the empty default URL suits windows that never
// contact a server, and downloadAndStart adds the update key to the returned context itself.
ui::AppContext contextFor(const test::ProgramDirFixture &fx, const QUrl &server = QUrl()) {
  ui::AppContext ctx;
  ctx.dir = fx.dir();
  ctx.updateServer = server;
  return ctx;
}

// Keeps only visible windows of type W, so a window that has closed but is not yet deleted no
// longer counts.
template <class W> QList<W *> visibleTopLevels() {
  QList<W *> found;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
      found << x;
  return found;
}

// Closes and deletes every window a test left open, without running their exit sequences.
// A window owned by another top-level one goes with its owner, so each is checked before use.
void deleteTopLevels() {
  // The pointers are collected first: deleting an owner also deletes the windows it owns, which
  // turns their QPointer null so the loop skips them instead of deleting them twice.
  QList<QPointer<QWidget>> open;
  for (QWidget *w : QApplication::topLevelWidgets())
    open << w;
  for (const QPointer<QWidget> &w : open) {
    if (w) {
      w->hide();
      delete w.data();
    }
  }
}

// The URL opener replaced for one test: records instead of starting anything.
struct OpenedUrls {
  QList<QUrl> urls;
  bool succeed = true;
  OpenedUrls() {
    ui::setUrlOpener([this](const QUrl &u) {
      urls << u;
      return succeed;
    });
  }
  ~OpenedUrls() {
    ui::setUrlOpener([](const QUrl &) { return true; });
  }
};
} // namespace

class TestMaintenanceWindows : public QObject {
  Q_OBJECT
private slots:
  // updateWindowOffline overrides this for its own run; cleanup restores the default hooks.
  void init() {
    hooks<UpdateWindow::Hooks>().machineOnline = [] { return true; };
  }
  // Hooks are reset before the windows go, and windows created with new in a test are deleted here
  // rather than in the test.
  void cleanup() {
    hooks<UpdateWindow::Hooks>() = {};
    deleteTopLevels();
  }

  // ---- exit window ----

  void exitFromTheMainWindow() {
    test::ProgramDirFixture fx;
    test::ProgramEndRecorder ended;
    auto *main = new shell::ui::MainWindow(contextFor(fx));
    main->show();
    // The exit sequence hides the main window and shows one frameless exit window without ending
    // the program, so ended stays at 0.
    main->exitSequence();
    QTRY_VERIFY(!main->isVisible());
    const auto exits = visibleTopLevels<ExitWindow>();
    QCOMPARE(exits.size(), 1);
    QCOMPARE(exits.first()->pos(), QPoint(5000 / 15, 1500 / 15));
    QVERIFY(exits.first()->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(ended.count, 0);
  }

  void captionAlternates() {
    test::ProgramDirFixture fx;
    ExitWindow w(contextFor(fx));
    // The window lives on the stack, so a close must never delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(w.findChild<QLabel *>("exitQuestion")->text(), QStringLiteral("آیا برای خروج از برنامه اطمینان دارید"));
    QCOMPARE(w.windowTitle(), QStringLiteral("تهیه نسخه پشتیبان"));
    QCOMPARE(w.backupBox()->text(), QStringLiteral("تهیه نسخه پشتیبان"));
    QCOMPARE(w.captionTimer()->interval(), 500);
    QVERIFY(w.captionTimer()->isActive());
    // The first caption has a leading space that the initial title lacks, so the initial text is
    // not one of the two captions the timer alternates between; the title and the check box change
    // together.
    const QStringList expected{" تهیه نسخه پشتیبان", "پشتیبان‌گیری", " تهیه نسخه پشتیبان",
                               "پشتیبان‌گیری"};
    for (const QString &caption : expected) {
      w.switchCaption();
      QCOMPARE(w.windowTitle(), caption);
      QCOMPARE(w.backupBox()->text(), caption);
    }
  }

  void hoverPictures() {
    test::ProgramDirFixture fx;
    ExitWindow w(contextFor(fx));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The hover and normal pictures must differ, or the hover checks below could not tell the two
    // states apart.
    for (PictureButton *b : {w.leaveButton(), w.returnButton()})
      QVERIFY(b->picture(true).toImage() != b->picture(false).toImage());
    // The enter event goes straight to the button, so no real cursor is needed, and only that
    // button switches to its hover picture.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.leaveButton(), &enter);
    QVERIFY(w.leaveButton()->showsHoverPicture());
    QVERIFY(!w.returnButton()->showsHoverPicture());
    // Over the window's background both show their normal pictures again.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A move over the window's own background at (3, 3) clears the hover picture on both buttons.
    QApplication::sendEvent(&w, &move);
    QVERIFY(!w.leaveButton()->showsHoverPicture());
    QVERIFY(!w.returnButton()->showsHoverPicture());
  }

  // Four rows: the backup box ticked or not, left by the leave button or by Escape; both ways of
  // leaving must behave the same.
  void confirm_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("escape");
    QTest::newRow("exit") << false << false;
    QTest::newRow("Esc") << false << true;
    QTest::newRow("exit with backup") << true << false;
    QTest::newRow("Esc with backup") << true << true;
  }
  void confirm() {
    QFETCH(bool, ticked);
    QFETCH(bool, escape);
    test::ProgramDirFixture fx;
    test::ProgramEndRecorder ended;
    auto *w = new ExitWindow(contextFor(fx));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (ticked)
      QTest::mouseClick(w->backupBox(), Qt::LeftButton, {}, QPoint(8, w->backupBox()->height() / 2));
    QCOMPARE(w->backupBox()->isChecked(), ticked);
    if (escape)
      QTest::keyClick(w, Qt::Key_Escape);
    else
      QTest::mouseClick(w->leaveButton(), Qt::LeftButton);
    QVERIFY(visibleTopLevels<ExitWindow>().isEmpty());
    // Unticked, the program ends once; ticked, it does not end and a backup window is shown
    // instead.
    QCOMPARE(ended.count, ticked ? 0 : 1);
    QCOMPARE(visibleTopLevels<BackupWindow>().size(), ticked ? 1 : 0);
  }

  void returnLoadsAFreshMainWindow() {
    test::ProgramDirFixture fx;
    test::ProgramEndRecorder ended;
    auto *w = new ExitWindow(contextFor(fx));
    w->show();
    QTest::mouseClick(w->returnButton(), Qt::LeftButton);
    QVERIFY(visibleTopLevels<ExitWindow>().isEmpty());
    const auto mains = visibleTopLevels<shell::ui::MainWindow>();
    QCOMPARE(mains.size(), 1);
    // The new main window opens on the same program folder as the exit window's context.
    QCOMPARE(mains.first()->dir().path(), fx.dir().path());
    QCOMPARE(ended.count, 0);
  }

  // ---- update window ----

  void updateWindowOffline() {
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    test::HttpServer server;
    // With the machine offline, the check shows one message, sends no request to the server and
    // leaves the title as it was.
    hooks<UpdateWindow::Hooks>().machineOnline = [] { return false; };
    UpdateWindow w(contextFor(fx, server.baseUrl()));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(w.windowTitle(), QStringLiteral("VORP-V: 2.4"));
    QCOMPARE(w.versionLabel()->text(), QStringLiteral("VORP-V: 2.4"));
    QCOMPARE(
        w.findChild<QLabel *>("updateHint")->text(),
        QStringLiteral(
            "جهت به‌روزرسانی نرم‌افزار ابتدا اتصال به اینترنت را چک کنید سپس روی دکمه آپدیت کلیک کنید"));
    QTest::mouseClick(w.checkButton(), Qt::LeftButton);
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("پیام"));
    QCOMPARE(rec.last().text,
             QStringLiteral("ارتباط شما با اینترنت برقرار نمی‌باشد "));
    QCOMPARE(rec.last().icon, ui::Icon::Information);
    QCOMPARE(w.windowTitle(), QStringLiteral("VORP-V: 2.4"));
    QVERIFY(server.requestedPaths.isEmpty());
  }

  // The reply body holds the latest version; the current one shows as 2.4 and compares as 24.
  // "25\r\n" is newer despite its line ending, "2.5" is not above 24, an empty body counts as up
  // to date, and a 404 or a closed server both give the unreachable message.
  void updateCheck_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("outcome"); // a message, or "download"
    const QString latest = QStringLiteral("شما آخرین ورژن نرم‌افزار را دارید  ");
    const QString unreachable = QStringLiteral(
        "ارتباط با سرور به‌روزرسانی برقرار نشد. لطفا بعدا دوباره امتحان کنید");
    QTest::newRow("same version") << 200 << QByteArray("24") << true << latest;
    QTest::newRow("newer") << 200 << QByteArray("25\r\n") << true << "download";
    QTest::newRow("2.5 is not above 24") << 200 << QByteArray("2.5") << true << latest;
    QTest::newRow("empty file") << 200 << QByteArray() << true << latest;
    QTest::newRow("error page") << 404 << QByteArray("99") << true << unreachable;
    QTest::newRow("server down") << 200 << QByteArray("99") << false << unreachable;
  }
  void updateCheck() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, serverUp);
    QFETCH(QString, outcome);
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    // Held by pointer so the server-down row can destroy the server after taking its URL, leaving
    // an address nobody answers on.
    auto server = std::make_unique<test::HttpServer>();
    test::HttpResponse r;
    r.status = status;
    r.body = body;
    server->route("/Soft/vorp/LastVersion.txt", r);
    const QUrl url = server->baseUrl();
    if (!serverUp)
      server.reset();
    auto *w = new UpdateWindow(contextFor(fx, url));
    w->show();
    // The spy exists before the click so a fast reply cannot emit the signal unseen.
    QSignalSpy opened(w, &UpdateWindow::downloadOpened);
    QTest::mouseClick(w->checkButton(), Qt::LeftButton);
    // Right after the click the title shows the wait text and a busy cursor is set; once a message
    // or the download window appears, the cursor is gone again.
    QCOMPARE(w->windowTitle(), QStringLiteral("لطفاً صبر کنید..."));
    QVERIFY(QApplication::overrideCursor());
    QTRY_VERIFY_WITH_TIMEOUT(!rec.messages.isEmpty() || !opened.isEmpty(), 20000);
    QVERIFY(!QApplication::overrideCursor());
    if (outcome == "download") {
      QVERIFY(rec.messages.isEmpty());
      QVERIFY(visibleTopLevels<UpdateWindow>().isEmpty());
      const auto downloads = visibleTopLevels<DownloadWindow>();
      QCOMPARE(downloads.size(), 1);
      QVERIFY(downloads.first()->isModal());
      // A newer version closes the update window and opens a modal download window for the
      // installer on the same server.
      QCOMPARE(downloads.first()->installerUrl(), QUrl(url.toString() + InstallerPath));
    } else {
      QCOMPARE(rec.texts(), QStringList({outcome}));
      QCOMPARE(rec.last().title, QStringLiteral("پیام"));
      QCOMPARE(w->windowTitle(), QStringLiteral("VORP-V: 2.4"));
      QVERIFY(w->isVisible());
      QVERIFY(visibleTopLevels<DownloadWindow>().isEmpty());
    }
  }

  // ---- download window ----

  // The installer runs only with the release key's signature for a newer version of this platform
  // and the user's consent; whatever is not run is removed with its folder, which only this user
  // could change.
  void downloadAndStart_data() {
    // "good" signs the served bytes as version 9.0 for this platform; "file changed" signs other
    // bytes; "missing" publishes no signature; "older" signs version 1.9; "other platform" names
    // another platform.
    QTest::addColumn<QString>("signature"); // "good", "file changed", "missing", "older", "other platform"
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("told");
    QTest::newRow("signed, user agrees") << "good" << true << true << "";
    QTest::newRow("signed, user declines") << "good" << false << false << "فایل نصب پاک شد";
    QTest::newRow("file changed after signing") << "file changed" << true << false << "امضای فایل نصب معتبر نیست";
    QTest::newRow("no signature published") << "missing" << true << false << "امضای فایل نصب از سایت دریافت نشد";
    QTest::newRow("an older genuine installer") << "older" << true << false << "جدیدتر نیست";
    QTest::newRow("another platform") << "other platform" << true << false << "سیستم‌عامل دیگری";
  }
  void downloadAndStart() {
    QFETCH(QString, signature);
    QFETCH(bool, agree);
    QFETCH(bool, started);
    QFETCH(QString, told);
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    test::ProgramEndRecorder ended;
    OpenedUrls opened;
    test::HttpServer server;
    test::HttpResponse installer;
    installer.body = test::patternBytes(10 * 1024 + 1, 3);
    server.route(InstallerPath, installer);
    test::ThrowawaySigningKey key;
    QVERIFY2(key.ok(), qPrintable(key.error()));
    if (signature != "missing") {
      QTemporaryDir signing;
      const QString signedFile = signing.filePath("setup-vorp.exe");
      // The signature is made over a file on disk, so for "file changed" it covers bytes that
      // differ from what the server sends.
      QVERIFY(test::writeBytes(signedFile, signature == "file changed" ? QByteArray("another file") : installer.body));
      const QString version = signature == "older" ? "1.9" : "9.0";
      const QString platform = signature == "other platform" ? "other-arm64" : maintenance::currentPlatform();
      test::HttpResponse sig;
      // The signed text carries the version and platform the window checks against.
      sig.body = key.sign(signedFile, "version=" + version + " platform=" + platform);
      QVERIFY(!sig.body.isEmpty());
      server.route(InstallerPath + ".minisig", sig);
    }
    ui::AppContext ctx = contextFor(fx, server.baseUrl());
    // The window verifies against this throwaway key's public line.
    ctx.updateKey = key.publicLine();
    auto *w = new DownloadWindow(ctx);
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("در حال دریافت فایل..."));
    QCOMPARE(w->downloadButton()->text(), QStringLiteral("دانلود"));
    QSignalSpy verified(w, &DownloadWindow::verificationDone);
    // The prepared answer is given to the next question the window asks.
    rec.answerNext(agree);
    QTest::mouseClick(w->downloadButton(), Qt::LeftButton);
    QCOMPARE(w->downloadButton()->text(), QStringLiteral("انصراف"));
    const QString target = w->targetPath();
    // The download folder lies outside the program folder and grants no write to group or others
    // and no read to others.
    QVERIFY(!target.startsWith(fx.path())); // not in the shared program folder
    QCOMPARE(QFileInfo(QFileInfo(target).path()).permissions() &
                 (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QVERIFY(verified.wait(20000));

    // The first message always reports the finished download, before the signature outcome.
    QCOMPARE(rec.messages.first().title, QStringLiteral("موفق"));
    QCOMPARE(rec.messages.first().text, QStringLiteral("دانلود فایل با موفقیت به پایان رسید "));
    QCOMPARE(rec.messages.first().icon, ui::Icon::Information);
    if (started) {
      QCOMPARE(test::readBytes(target), installer.body);
      QCOMPARE(opened.urls, QList<QUrl>({QUrl::fromLocalFile(target)}));
      QCOMPARE(ended.count, 1);
      // When started, the second message is a question naming version 9.0; the window leaves the
      // file for the installer, so the test removes it and its folder itself.
      QCOMPARE(rec.messages.size(), 2);
      QCOMPARE(rec.last().kind, QStringLiteral("ask"));
      QVERIFY(rec.last().text.contains("9.0"));
      QVERIFY(QFile::remove(target) && QDir().rmdir(QFileInfo(target).path()));
    } else {
      QVERIFY(opened.urls.isEmpty());
      QCOMPARE(ended.count, 0);
      QVERIFY2(rec.last().text.contains(told), qPrintable(rec.last().text));
      // Whatever is not run goes with its whole folder, and the window returns to its idle state.
      QVERIFY(!QFileInfo::exists(QFileInfo(target).path())); // nothing left behind
      QCOMPARE(w->downloadButton()->text(), QStringLiteral("دانلود"));
      QCOMPARE(w->bar()->value(), 0);
    }
  }

  void downloadErrorAndCancel() {
    test::ProgramDirFixture fx;
    test::MessageRecorder rec;
    // No route is set, so the installer request gets a 404.
    test::HttpServer server; // no installer: 404
    auto *w = new DownloadWindow(contextFor(fx, server.baseUrl()));
    w->show();
    QSignalSpy finished(w->downloader(), &maintenance::FileDownloader::DownloadFinished);
    QTest::mouseClick(w->downloadButton(), Qt::LeftButton);
    QVERIFY(finished.wait(15000));
    QCOMPARE(rec.messages.size(), 1);
    QCOMPARE(rec.last().title, QStringLiteral("خطا"));
    QCOMPARE(rec.last().icon, ui::Icon::Error);
    // The URL inside the right-to-left message is wrapped in Unicode isolate and left-to-right
    // marks so it reads correctly.
    QCOMPARE(
        rec.last().text,
        QStringLiteral("فایل \u2066\u200e%1\u200e\u2069 پیدا نشد!").arg(server.baseUrl().toString() + InstallerPath));
    QCOMPARE(w->downloadButton()->text(), QStringLiteral("دانلود"));
    QCOMPARE(w->bar()->value(), 0);

    // A slow installer: the same command cancels it, without a message, and nothing stays.
    test::HttpResponse slow;
    // 200 KiB sent with a 20 ms delay per chunk, so the download is still running when it is
    // cancelled.
    slow.body = test::patternBytes(200 * 1024);
    slow.chunkDelayMs = 20;
    server.route(InstallerPath, slow);
    rec.clear();
    finished.clear();
    QTest::mouseClick(w->downloadButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->bar()->value() > 0, 15000);
    // Called directly instead of waiting for the one-second percent timer.
    w->refreshPercent();
    QCOMPARE(w->percentLabel()->text(), QString::number(w->bar()->value()) + "%");
    QCOMPARE(w->percentTimer()->interval(), 1000);
    QTest::mouseClick(w->downloadButton(), Qt::LeftButton);
    // The cancel may already have emitted DownloadFinished, so it waits only when it has not; the
    // finished flag is false for a cancel.
    QVERIFY(finished.size() == 1 || finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(w->downloadButton()->text(), QStringLiteral("دانلود"));
    QCOMPARE(w->bar()->value(), 0);
    QVERIFY(rec.messages.isEmpty());
    QVERIFY(!QFile::exists(fx.dir().file("setup-vorp.exe")));
  }

  // ---- about screen ----

  void creditsRecycle() {
    test::ProgramDirFixture fx;
    AboutWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // Nine entries, the last empty; the four labels start with the first four and lineCounter
    // holds 4, the index of the next entry to place.
    const QStringList entries = maintenance::creditEntries();
    QCOMPARE(entries.size(), 9);
    QVERIFY(entries.last().isEmpty());
    for (int i = 0; i < 4; ++i)
      QCOMPARE(w.creditLabel(i)->text(), entries[i]);
    QCOMPARE(w.scroll().lineCounter(), 4);

    // Which entry each recycled label receives, in order.
    QStringList placed;
    QList<int> counters;
    // Each tick moves every label up by 15; a label that did not move by exactly 15 was recycled,
    // which happens only once its top is at or below 1000 and places it at HeightTwips - 1500 -
    // 15.
    for (int tick = 0; tick < 2000 && placed.size() < 12; ++tick) {
      std::array<int, 4> before;
      for (int i = 0; i < 4; ++i)
        before[i] = w.scroll().top(i);
      w.stepScroll();
      int moved = 0;
      for (int i = 0; i < 4; ++i) {
        if (w.scroll().top(i) == before[i] - 15)
          continue;
        ++moved;
        QVERIFY(before[i] <= 1000);
        QCOMPARE(w.scroll().top(i), AboutWindow::HeightTwips - 1500 - 15);
        placed << w.creditLabel(i)->text();
        counters << w.scroll().lineCounter();
      }
      QVERIFY(moved <= 1); // one label per tick
    }
    // After entry 8 comes the empty entry 9, then entry 1 again.
    QCOMPARE(placed.mid(0, 8),
             (QStringList{entries[4], entries[5], entries[6], entries[7], "", entries[0], entries[1], entries[2]}));
    // The counter is the index of the next entry: after placing entry index 4 it is 5, after the
    // empty index 8 it wraps to 0, then index 0 is placed and it becomes 1.
    QCOMPARE(counters.mid(0, 6), (QList<int>{5, 6, 7, 8, 0, 1}));
  }

  void labelColours() {
    // Stubbed random source: values are taken in order, then 7 once the list is empty; each tick
    // draws three for the third colour, giving (10, 20, 30) then (255, 0, 128).
    QList<int> randoms{10, 20, 30, 255, 0, 128};
    maintenance::CreditColours c([&] { return randoms.isEmpty() ? 7 : randoms.takeFirst(); });
    QList<QColor> firsts;
    for (int i = 0; i < 9; ++i) {
      c.tick();
      firsts << c.first();
      if (i == 0)
        QCOMPARE(c.third(), QColor(10, 20, 30));
      if (i == 1)
        QCOMPARE(c.third(), QColor(255, 0, 128));
    }
    // Palette indices 0, 2, 4, ... 14, then 0 again.
    const QList<QColor> expected{QColor(0, 0, 0),     QColor(0, 128, 0),     QColor(128, 0, 0),
                                 QColor(128, 128, 0), QColor(128, 128, 128), QColor(0, 255, 0),
                                 QColor(255, 0, 0),   QColor(255, 255, 0),   QColor(0, 0, 0)};
    QCOMPARE(firsts, expected);

    test::ProgramDirFixture fx;
    AboutWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // After two steps label 0 carries the first colour and label 2 the third colour in their style
    // sheets.
    w.stepColours();
    w.stepColours();
    QVERIFY(w.creditLabel(0)->styleSheet().contains(w.colours().first().name()));
    QVERIFY(w.creditLabel(2)->styleSheet().contains(w.colours().third().name()));
  }

  void sentenceAssembles() {
    const QString sentence = maintenance::creditSentence();
    // The spread start has runs of blanks and dots; ticks first remove every blank, leaving the
    // words joined by dots, then restore the sentence, after which tick returns false and changes
    // nothing.
    const QString start = maintenance::spreadSentence(sentence);
    QVERIFY(start.contains("   "));
    QVERIFY(start.contains('.'));
    maintenance::CreditSentence s(start);
    int ticks = 0;
    while (s.text().contains(' ') && ticks < 10000) {
      s.tick();
      ++ticks;
    }
    // All blanks gone: the words stand joined by dots.
    QCOMPARE(s.text(), sentence.split(' ').join('.'));
    while (!s.finished() && ticks < 10000) {
      s.tick();
      ++ticks;
    }
    QCOMPARE(s.text(), sentence);
    for (int i = 0; i < 5; ++i)
      QVERIFY(!s.tick());
    QCOMPARE(s.text(), sentence);

    test::ProgramDirFixture fx;
    AboutWindow w(fx.dir());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(w.sentenceBox()->text(), start);
    // The window starts from the same spread text, so the same number of steps plus five reaches
    // the finished sentence.
    for (int i = 0; i < ticks + 5; ++i)
      w.stepSentence();
    QCOMPARE(w.sentenceBox()->text(), sentence);
  }

  void aboutRunsWhileShown() {
    test::ProgramDirFixture fx;
    auto *w = new AboutWindow(fx.dir());
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!w->animating());
    w->show();
    // Animation runs only while the window is shown: the top label moves on its own, and Escape
    // closes the window.
    QVERIFY(w->animating());
    const int top = w->scroll().top(0);
    QTRY_VERIFY(w->scroll().top(0) != top);
    QCOMPARE(w->findChild<QPushButton *>("exitButton")->text(), QStringLiteral("خروج"));
    QCOMPARE(w->findChild<QLineEdit *>("dataFolder")->text(), QDir::toNativeSeparators(fx.path()));
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(visibleTopLevels<AboutWindow>().isEmpty());
  }
};

VORP_TEST_CLASS(TestMaintenanceWindows)
#include "tst_windows.moc"
