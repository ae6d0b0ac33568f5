/*
 * Tests FileDownloader against a local test::HttpServer, and also the update-signature check and
 * HeldFile that guard a downloaded installer. runDownload connects to each of the downloader's
 * signals and gathers what they say into an Outcome. It then pumps the event loop until
 * DownloadFinished arrives. The data-driven slots cover the address-to-name and percent helpers,
 * server replies, local failures, cancelling, refusal of a second download, signature verdicts and
 * the hold that keeps an installer from being replaced.
 */
#include "MaintenanceTestSupport.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/HeldFile.h"
#include "maintenance/UpdateSignature.h"
#include "support/HttpServer.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using maintenance::FileDownloader;

namespace {
// The same path is routed on the server and appended to its base URL, so every download asks for a
// route that exists.
const QString InstallerPath = QStringLiteral("/Soft/vorp/setup-vorp.exe");

// Everything a download said, in order.
struct Outcome {
  // Each DownloadErrors message, in the order it arrived.
  QStringList errors;
  QStringList events;
  QStringList progress;
  // Counts DowloadComplete signals, so a duplicate emission would show up as 2.
  int completes = 0;
  bool finished = false;
  // The flag carried by DownloadFinished, kept apart from finished, which only says that the
  // signal came.
  bool complete = false;
};

Outcome runDownload(FileDownloader &d, const QString &address, const QString &target,
                    const std::function<void(FileDownloader &)> &onFirstProgress = {}) {
  Outcome o;
  // The guard is the context of every connection, so they are all dropped when it is destroyed at
  // return and no lambda can reach the stack Outcome afterwards.
  QObject guard;
  QObject::connect(&d, &FileDownloader::DownloadErrors, &guard, [&](const QString &e) { o.errors << e; });
  QObject::connect(&d, &FileDownloader::DownloadEvents, &guard, [&](const QString &e) { o.events << e; });
  QObject::connect(&d, &FileDownloader::DownloadProgress, &guard, [&](const QString &p) {
    o.progress << p;
    // The hook runs on the first progress report only, which lets a test act mid-download
    // (cancelMidway calls Cancel there).
    if (o.progress.size() == 1 && onFirstProgress)
      onFirstProgress(d);
  });
  QObject::connect(&d, &FileDownloader::DowloadComplete, &guard, [&] { ++o.completes; });
  QObject::connect(&d, &FileDownloader::DownloadFinished, &guard, [&](bool c) {
    o.finished = true;
    o.complete = c;
  });
  // A refused start emits nothing to wait for, so the empty Outcome is returned at once.
  if (!d.DownloadFile(address, target))
    return o;
  QDeadlineTimer deadline(15000);
  // qWait keeps the event loop turning, and the network and signals make progress only while it
  // does; after 15 s the Outcome is returned with finished still false.
  while (!o.finished && !deadline.hasExpired())
    QTest::qWait(10);
  return o;
}

// A port on which nothing listens.
quint16 closedPort() {
  // Listening on port 0 gets a free port from the system, and the server closes when it goes out
  // of scope, so the returned port has no listener.
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}
} // namespace

class TestDownloader : public QObject {
  Q_OBJECT
private slots:
  void fileNameFromAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("installer") << "http://www.vorp-soft.ir/Soft/vorp/setup-vorp.exe"
                               << "setup-vorp.exe";
    QTest::newRow("https") << "https://www.vorp-soft.ir/Soft/vorp/setup-vorp.exe"
                           << "setup-vorp.exe";
    QTest::newRow("scheme only") << "http://"
                                 << "";
    QTest::newRow("https scheme only") << "https://"
                                       << "";
    QTest::newRow("other scheme") << "ftp://host/setup.exe"
                                  << "";
    QTest::newRow("scheme in capitals") << "HTTP://host/setup.exe"
                                        << "";
    QTest::newRow("no extension") << "http://host/Soft/setup"
                                  << "";
    QTest::newRow("dot at the end") << "http://host/Soft/setup."
                                    << "";
    QTest::newRow("dot in a folder only") << "http://host/v1.2/setup"
                                          << "";
    QTest::newRow("trailing slash not counted") << "http://host/a.b/"
                                                << "a.b/";
  }
  void fileNameFromAddress() {
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(FileDownloader::fileNameFromAddress(address), name);
  }

  // The two eighths rows show rounding half to even: 1/8 is 12.5 and gives 12, while 3/8 is 37.5
  // and gives 38; a length of 0 gives 0 rather than dividing by zero.
  void percent_data() {
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("percent");
    QTest::newRow("half down to even") << qint64(1) << qint64(8) << 12;
    QTest::newRow("half up to even") << qint64(3) << qint64(8) << 38;
    QTest::newRow("third") << qint64(1) << qint64(3) << 33;
    QTest::newRow("two thirds") << qint64(2) << qint64(3) << 67;
    QTest::newRow("all") << qint64(4049) << qint64(4049) << 100;
    QTest::newRow("nothing known") << qint64(0) << qint64(0) << 0;
  }
  void percent() {
    QFETCH(qint64, received);
    QFETCH(qint64, length);
    QFETCH(int, percent);
    QCOMPARE(FileDownloader::percent(received, length), percent);
  }

  // Each row sets how the server answers; an empty error means a complete download, and any other
  // value is the one error message expected.
  void responses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<bool>("sendLength");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("error"); // "" = complete; "%1" stands for the address
    QTest::newRow("200") << 200 << QByteArray("OK") << 5000 << true << false << "";
    QTest::newRow("206") << 206 << QByteArray("Partial Content") << 5000 << true << false << "";
    // 3*1024+1 bytes leaves a final block of one byte, which must still raise progress to 100 and
    // be written.
    QTest::newRow("final chunk of one byte") << 200 << QByteArray("OK") << 3 * 1024 + 1 << true << false << "";
    QTest::newRow("200 without a length")
        << 200 << QByteArray("OK") << 5000 << false << false << "سرور اندازه فایل را نگفت.";
    QTest::newRow("200 with length 0") << 200 << QByteArray("OK") << 0 << true << false << "چیزی برای دریافت نیست!";
    QTest::newRow("204") << 204 << QByteArray("No Content") << 0 << false << false << "چیزی برای دریافت نیست!";
    QTest::newRow("401") << 401 << QByteArray("Unauthorized") << 20 << true << false << "سرور اجازه دریافت نداد!";
    QTest::newRow("404") << 404 << QByteArray("Not Found") << 20 << true << false
                         << "فایل \u2066\u200e%1\u200e\u2069 پیدا نشد!";
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << 20 << true << false
                         << "پاسخ سرور چنین بود:\r\r\u2066\u200eHTTP/1.1 500 Internal Server Error\u200e\u2069\r";
    QTest::newRow("dropped mid-body") << 200 << QByteArray("OK") << 20000 << true << true << "ارتباط با سرور قطع شد.";
  }
  void responses() {
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(int, bodySize);
    QFETCH(bool, sendLength);
    QFETCH(bool, drop);
    QFETCH(QString, error);
    test::HttpServer server;
    test::HttpResponse r;
    r.status = status;
    r.reason = reason;
    // The route stays in the server, and r.body is compared with the written file later.
    r.body = test::patternBytes(bodySize);
    r.sendContentLength = sendLength;
    r.dropAfterHeaders = drop;
    server.route(InstallerPath, r);
    QTemporaryDir tmp;
    // The folder does not exist yet: it is made for the file.
    const QString target = tmp.filePath("new folder/setup-vorp.exe");
    const QString address = server.baseUrl().toString() + InstallerPath;
    FileDownloader d;
    const Outcome o = runDownload(d, address, target);
    QCOMPARE(o.events.value(0), QStringLiteral("در حال دریافت مشخصات فایل"));
    // The first request must ask for the whole file with an open range, so 206 replies count as
    // complete as well.
    QVERIFY(server.requestHeaders.value(0).contains("Range: bytes=0-"));
    if (error.isEmpty()) {
      QCOMPARE(o.errors, QStringList());
      QCOMPARE(o.completes, 1);
      QVERIFY(o.complete);
      QCOMPARE(test::readBytes(target), r.body);
      QCOMPARE(d.received(), qint64(bodySize));
      QCOMPARE(o.progress.last(), QStringLiteral("100"));
      // One progress report is expected per started 1024 bytes: 5000 bytes gives (5000+1023)/1024
      // = 5 reports, and 3*1024+1 gives 4.
      QCOMPARE(o.progress.size(), (bodySize + 1023) / 1024);
      QCOMPARE(test::filesIn(tmp.filePath("new folder")), QStringList({"setup-vorp.exe"}));
    } else {
      // Only the 404 text holds %1, and it is filled with the requested address.
      QCOMPARE(o.errors, QStringList({error.contains("%1") ? error.arg(address) : error}));
      QCOMPARE(o.completes, 0);
      QVERIFY(!o.complete);
      // Nothing half-written stays behind.
      QVERIFY(!QFile::exists(target));
      // The folder made for the target is left empty after a failure, so neither the file nor a
      // temporary copy survives.
      QCOMPARE(test::filesIn(tmp.filePath("new folder")), QStringList());
    }
  }

  // Only the start of each message is compared, since the disk-write error goes on with a system
  // reason.
  void localFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // how the one error message starts
    QTest::newRow("no server") << "no server"
                               << "ارتباط برقرار نشد.";
    QTest::newRow("not enough space") << "space"
                                      << "فضای خالی دیسک برای این فایل کافی نیست.";
    QTest::newRow("folder cannot be made") << "blocked"
                                           << "فایل روی دیسک نوشته نشد.\r\rخطای ";
  }
  void localFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    test::HttpServer server;
    test::HttpResponse r;
    r.body = test::patternBytes(5000);
    server.route(InstallerPath, r);
    QTemporaryDir tmp;
    QString address = server.baseUrl().toString() + InstallerPath;
    QString target = tmp.filePath("s.exe");
    FileDownloader d;
    if (kind == "no server")
      address = QStringLiteral("http://127.0.0.1:%1").arg(closedPort()) + InstallerPath;
    if (kind == "space")
      d.setFreeSpaceProbe([](const QString &) { return qint64(4999); });
    if (kind == "blocked") {
      // A file stands where the folder should be.
      QVERIFY(test::writeBytes(tmp.filePath("blocker"), "x"));
      // "blocker" is a file, so the folder "blocker" cannot be created for the target.
      target = tmp.filePath("blocker/s.exe");
    }
    const Outcome o = runDownload(d, address, target);
    QCOMPARE(o.errors.size(), 1);
    QVERIFY2(o.errors.first().startsWith(error), qPrintable(o.errors.first()));
    QVERIFY(!o.complete);
    // The blocking file is the only thing that may remain; nothing else may be created in the
    // folder.
    QCOMPARE(test::filesIn(tmp.path()), kind == "blocked" ? QStringList({"blocker"}) : QStringList());
  }

  void cancelMidway() {
    test::HttpServer server;
    test::HttpResponse r;
    r.body = test::patternBytes(64 * 1024);
    // The 30 ms delay between chunks keeps 64 KiB from arriving before Cancel takes effect on the
    // first progress report.
    r.chunkDelayMs = 30;
    server.route(InstallerPath, r);
    QTemporaryDir tmp;
    const QString target = tmp.filePath("setup-vorp.exe");
    FileDownloader d;
    const Outcome o =
        runDownload(d, server.baseUrl().toString() + InstallerPath, target, [](FileDownloader &dl) { dl.Cancel(); });
    QVERIFY(o.finished);
    QVERIFY(!o.complete);
    QCOMPARE(o.errors, QStringList()); // cancelling is not an error
    QCOMPARE(o.completes, 0);
    // Fewer bytes than the body were received, so the download really stopped early.
    QVERIFY(d.received() < 64 * 1024);
    QCOMPARE(test::filesIn(tmp.path()), QStringList());
    QVERIFY(!d.isRunning());
  }

  void oneAtATime() {
    test::HttpServer server;
    test::HttpResponse r;
    r.body = test::patternBytes(8 * 1024);
    r.chunkDelayMs = 20;
    server.route(InstallerPath, r);
    QTemporaryDir tmp;
    FileDownloader d;
    QSignalSpy finished(&d, &FileDownloader::DownloadFinished);
    QVERIFY(d.DownloadFile(server.baseUrl().toString() + InstallerPath, tmp.filePath("a.exe")));
    // A second request while the first runs is refused, and it must leave no trace: only a.exe
    // appears.
    QVERIFY(!d.DownloadFile(server.baseUrl().toString() + InstallerPath, tmp.filePath("b.exe")));
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(test::filesIn(tmp.path()), QStringList({"a.exe"}));
  }

  // What a downloaded installer must show before it is run: the release key's signature over the
  // file and over a comment naming a newer version for this platform. Signed by the real minisign
  // tool with a throwaway key.
  void updateSignature_data() {
    QTest::addColumn<QString>("comment"); // the trusted comment signed
    QTest::addColumn<QString>("tamper");  // "", "file", "comment", "key", "garbage"
    QTest::addColumn<int>("verdict");
    using V = maintenance::UpdateSignatureCheck::Verdict;
    // The signed comment names this machine's platform, so only the "other-arm64" row fails on
    // platform.
    const QString here = maintenance::currentPlatform();
    QTest::newRow("newer version for this platform") << "version=2.5 platform=" + here << "" << int(V::Valid);
    QTest::newRow("with minisign's own timestamp too")
        << "timestamp:1 version=10.0 platform=" + here << "" << int(V::Valid);
    QTest::newRow("file changed after signing") << "version=2.5 platform=" + here << "file" << int(V::BadSignature);
    QTest::newRow("comment changed after signing")
        << "version=2.5 platform=" + here << "comment" << int(V::BadSignature);
    QTest::newRow("signed with another key") << "version=2.5 platform=" + here << "key" << int(V::OtherKey);
    QTest::newRow("not a signature") << "version=2.5 platform=" + here << "garbage" << int(V::Malformed);
    QTest::newRow("another platform") << "version=2.5 platform=other-arm64"
                                      << "" << int(V::OtherPlatform);
    QTest::newRow("the same version") << "version=2.4 platform=" + here << "" << int(V::NotNewer);
    QTest::newRow("an older genuine installer") << "version=1.9 platform=" + here << "" << int(V::NotNewer);
    QTest::newRow("no version named") << "platform=" + here << "" << int(V::Malformed);
  }
  void updateSignature() {
    QFETCH(QString, comment);
    QFETCH(QString, tamper);
    QFETCH(int, verdict);
    // The other key signs only in the "key" row; the check always uses key's public line, so that
    // row gives OtherKey.
    test::ThrowawaySigningKey key, other;
    QVERIFY2(key.ok() && other.ok(), qPrintable(key.error()));
    QTemporaryDir tmp;
    const QString file = tmp.filePath("setup-vorp.exe");
    QVERIFY(test::writeBytes(file, test::patternBytes(300 * 1024, 5)));
    QByteArray signature = (tamper == "key" ? other : key).sign(file, comment);
    QVERIFY(!signature.isEmpty());
    if (tamper == "file")
      QVERIFY(test::writeBytes(file, test::patternBytes(300 * 1024, 6)));
    if (tamper == "comment")
      signature.replace("version=2.5", "version=9.5");
    if (tamper == "garbage")
      signature = "<html>404</html>";
    const auto c =
        maintenance::checkUpdateSignature(file, signature, key.publicLine(), maintenance::currentPlatform(), 2, 4);
    QCOMPARE(int(c.verdict), verdict);
    // Every verdict other than a valid one must carry a detail text explaining it.
    QVERIFY(c.valid() || !c.detail.isEmpty());
  }

  // The installer is held from its check until it is started: on Windows nobody may write, rename or
  // delete it meanwhile, while reading it (the check, the start) still works; a file that is not
  // there cannot be held, and says why.
  void heldInstallerCannotBeReplaced() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("setup-vorp.exe"));
    QVERIFY(test::writeBytes(file, "the checked installer"));
    maintenance::HeldFile held;
    QString why;
    // why is printed if the hold fails, so a failure shows the reason the hold gives.
    QVERIFY2(held.hold(file, &why), qPrintable(why));
    QFile reader(file);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.readAll(), QByteArray("the checked installer"));
    reader.close();
#ifdef Q_OS_WIN
    QFile writer(file);
    // Write, rename and delete are each expected to fail only on Windows; other platforms check
    // just reading and release.
    QVERIFY(!writer.open(QIODevice::WriteOnly | QIODevice::Append));
    QVERIFY(!QFile::rename(file, dir.filePath(QStringLiteral("moved.exe"))));
    QVERIFY(!QFile::remove(file));
#endif
    held.release();
    // Once released, the file can be deleted, which also sets up the hold on a missing file below.
    QVERIFY(QFile::remove(file));
    QVERIFY(!held.hold(file, &why));
    // The reason for the failed hold must name the file it could not hold.
    QVERIFY(why.contains(QStringLiteral("setup-vorp.exe")));
  }
};

VORP_TEST_CLASS(TestDownloader)
#include "tst_downloader.moc"
