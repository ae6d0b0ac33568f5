#include "MaintenanceTestSupport.h"
#include "maintenance/FileDownloader.h"
#include "maintenance/InstallerCheck.h"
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
const QString InstallerPath = QStringLiteral("/Soft/vorp/setup-vorp.exe");

// Everything a download said, in order.
struct Outcome {
  QStringList errors;
  QStringList events;
  QStringList progress;
  int completes = 0;
  bool finished = false;
  bool complete = false;
};

Outcome runDownload(FileDownloader &d, const QString &address, const QString &target,
                    const std::function<void(FileDownloader &)> &onFirstProgress = {}) {
  Outcome o;
  QObject guard;
  QObject::connect(&d, &FileDownloader::DownloadErrors, &guard, [&](const QString &e) { o.errors << e; });
  QObject::connect(&d, &FileDownloader::DownloadEvents, &guard, [&](const QString &e) { o.events << e; });
  QObject::connect(&d, &FileDownloader::DownloadProgress, &guard, [&](const QString &p) {
    o.progress << p;
    if (o.progress.size() == 1 && onFirstProgress)
      onFirstProgress(d);
  });
  QObject::connect(&d, &FileDownloader::DowloadComplete, &guard, [&] { ++o.completes; });
  QObject::connect(&d, &FileDownloader::DownloadFinished, &guard, [&](bool c) {
    o.finished = true;
    o.complete = c;
  });
  if (!d.DownloadFile(address, target))
    return o;
  QDeadlineTimer deadline(15000);
  while (!o.finished && !deadline.hasExpired())
    QTest::qWait(10);
  return o;
}

// A port on which nothing listens.
quint16 closedPort() {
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
    QTest::newRow("installer") << "http://www.vorp-soft.ir/Soft/vorp/setup-vorp.exe" << "setup-vorp.exe";
    QTest::newRow("https") << "https://www.vorp-soft.ir/Soft/vorp/setup-vorp.exe" << "setup-vorp.exe";
    QTest::newRow("scheme only") << "http://" << "";
    QTest::newRow("https scheme only") << "https://" << "";
    QTest::newRow("other scheme") << "ftp://host/setup.exe" << "";
    QTest::newRow("scheme in capitals") << "HTTP://host/setup.exe" << "";
    QTest::newRow("no extension") << "http://host/Soft/setup" << "";
    QTest::newRow("dot at the end") << "http://host/Soft/setup." << "";
    QTest::newRow("dot in a folder only") << "http://host/v1.2/setup" << "";
    QTest::newRow("trailing slash not counted") << "http://host/a.b/" << "a.b/";
  }
  void fileNameFromAddress() {
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(FileDownloader::fileNameFromAddress(address), name);
  }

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

  void responses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<bool>("sendLength");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("error"); // "" = complete; "%1" stands for the address
    QTest::newRow("200") << 200 << QByteArray("OK") << 5000 << true << false << "";
    QTest::newRow("206") << 206 << QByteArray("Partial Content") << 5000 << true << false << "";
    QTest::newRow("final chunk of one byte") << 200 << QByteArray("OK") << 3 * 1024 + 1 << true << false << "";
    QTest::newRow("200 without a length") << 200 << QByteArray("OK") << 5000 << false << false
                                          << "سرور اندازه فایل را نگفت.";
    QTest::newRow("200 with length 0") << 200 << QByteArray("OK") << 0 << true << false << "چیزی برای دریافت نیست!";
    QTest::newRow("204") << 204 << QByteArray("No Content") << 0 << false << false << "چیزی برای دریافت نیست!";
    QTest::newRow("401") << 401 << QByteArray("Unauthorized") << 20 << true << false << "سرور اجازه دریافت نداد!";
    QTest::newRow("404") << 404 << QByteArray("Not Found") << 20 << true << false
                         << "فایل \u2066\u200e%1\u200e\u2069 پیدا نشد!";
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << 20 << true << false
                         << "پاسخ سرور چنین بود:\r\r\u2066\u200eHTTP/1.1 500 Internal Server Error\u200e\u2069\r";
    QTest::newRow("dropped mid-body") << 200 << QByteArray("OK") << 20000 << true << true
                                      << "ارتباط با سرور قطع شد.";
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
    QVERIFY(server.requestHeaders.value(0).contains("Range: bytes=0-"));
    if (error.isEmpty()) {
      QCOMPARE(o.errors, QStringList());
      QCOMPARE(o.completes, 1);
      QVERIFY(o.complete);
      QCOMPARE(test::readBytes(target), r.body);
      QCOMPARE(d.received(), qint64(bodySize));
      QCOMPARE(o.progress.last(), QStringLiteral("100"));
      QCOMPARE(o.progress.size(), (bodySize + 1023) / 1024);
      QCOMPARE(test::filesIn(tmp.filePath("new folder")), QStringList({"setup-vorp.exe"}));
    } else {
      QCOMPARE(o.errors, QStringList({error.contains("%1") ? error.arg(address) : error}));
      QCOMPARE(o.completes, 0);
      QVERIFY(!o.complete);
      // Nothing half-written stays behind.
      QVERIFY(!QFile::exists(target));
      QCOMPARE(test::filesIn(tmp.filePath("new folder")), QStringList());
    }
  }

  void localFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // how the one error message starts
    QTest::newRow("no server") << "no server" << "ارتباط برقرار نشد.";
    QTest::newRow("not enough space") << "space" << "فضای خالی دیسک برای این فایل کافی نیست.";
    QTest::newRow("folder cannot be made") << "blocked" << "فایل روی دیسک نوشته نشد.\r\rخطای ";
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
      target = tmp.filePath("blocker/s.exe");
    }
    const Outcome o = runDownload(d, address, target);
    QCOMPARE(o.errors.size(), 1);
    QVERIFY2(o.errors.first().startsWith(error), qPrintable(o.errors.first()));
    QVERIFY(!o.complete);
    QCOMPARE(test::filesIn(tmp.path()), kind == "blocked" ? QStringList({"blocker"}) : QStringList());
  }

  void cancelMidway() {
    test::HttpServer server;
    test::HttpResponse r;
    r.body = test::patternBytes(64 * 1024);
    r.chunkDelayMs = 30;
    server.route(InstallerPath, r);
    QTemporaryDir tmp;
    const QString target = tmp.filePath("setup-vorp.exe");
    FileDownloader d;
    const Outcome o = runDownload(d, server.baseUrl().toString() + InstallerPath, target,
                                  [](FileDownloader &dl) { dl.Cancel(); });
    QVERIFY(o.finished);
    QVERIFY(!o.complete);
    QCOMPARE(o.errors, QStringList()); // cancelling is not an error
    QCOMPARE(o.completes, 0);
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
    QVERIFY(!d.DownloadFile(server.baseUrl().toString() + InstallerPath, tmp.filePath("b.exe")));
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(test::filesIn(tmp.path()), QStringList({"a.exe"}));
  }

  void checksumFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    const QByteArray hex(64, 'a');
    QTest::newRow("sha256sum line") << hex + "  setup-vorp.exe\n" << true;
    QTest::newRow("digits only") << hex << true;
    QTest::newRow("capitals") << QByteArray(64, 'A') << true;
    QTest::newRow("too short") << QByteArray(63, 'a') << false;
    QTest::newRow("too long") << QByteArray(65, 'a') << false;
    QTest::newRow("not hexadecimal") << QByteArray(64, 'g') << false;
    QTest::newRow("error page") << QByteArray("<html>404</html>") << false;
  }
  void checksumFile() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const auto parsed = maintenance::InstallerCheck::parseChecksum(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
      QCOMPARE(*parsed, QByteArray(64, 'a'));
  }
};

VORP_TEST_CLASS(TestDownloader)
#include "tst_downloader.moc"
