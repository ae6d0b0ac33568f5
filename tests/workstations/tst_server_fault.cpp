#include "administration/AnswerRecord.h"
#include "administration/ui/Committing.h"
#include "base/ui/Messages.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "subjects/SubjectRecord.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

// A private cluster of this test's own, since it is stopped and started under the other tests'
// feet otherwise: made by scripts/pg-cluster in a temporary folder, stopped and removed at the end.
class OwnCluster {
public:
  OwnCluster() {
    m_ok = script({QStringLiteral("start"), m_dir.path()}, &m_exports);
    if (!m_ok)
      return;
    const auto value = [&](const char *name) {
      const QRegularExpression re(QStringLiteral("export %1='([^']*)'").arg(QLatin1String(name)));
      return re.match(m_exports).captured(1);
    };
    m_url = value("VORP_TEST_PG");
    m_password = value("PGPASSWORD");
    m_savedPassword = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", m_password.toUtf8());
  }
  ~OwnCluster() {
    script({QStringLiteral("stop"), m_dir.path()});
    qputenv("PGPASSWORD", m_savedPassword);
  }
  bool ok() const { return m_ok && !m_url.isEmpty(); }
  // A new database on the cluster, as the program's URL names it.
  QString makeDatabase(const QString &name) {
    bool made = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("own-cluster"));
      const QString host = QRegularExpression(QStringLiteral("host=([^&]*)")).match(m_url).captured(1);
      db.setHostName(host);
      db.setPort(5432);
      db.setDatabaseName(QStringLiteral("postgres"));
      db.setUserName(QStringLiteral("vorp"));
      if (db.open()) {
        QSqlQuery q(db);
        made = q.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(name));
        if (!made)
          qWarning("%s", qPrintable(q.lastError().text()));
      } else {
        qWarning("%s", qPrintable(db.lastError().text()));
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("own-cluster"));
    if (!made)
      return QString();
    QString url = m_url;
    url.replace(QStringLiteral("/postgres?"), QStringLiteral("/") + name + QStringLiteral("?"));
    return url;
  }
  bool stop() { return script({QStringLiteral("stop"), m_dir.path()}); }
  bool resume() { return script({QStringLiteral("resume"), m_dir.path()}); }
  // Restarts the server in the background; the caller goes on working meanwhile.
  std::unique_ptr<QProcess> restartInBackground() {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("\"$0\" stop \"$1\" && sleep 1 && \"$0\" resume \"$1\""),
              scriptPath(), m_dir.path()});
    return p;
  }

private:
  static QString scriptPath() { return QStringLiteral(VORP_SOURCE_DIR "/scripts/pg-cluster"); }
  bool script(const QStringList &args, QString *out = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(scriptPath(), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      qWarning("scripts/pg-cluster %s failed", qPrintable(args.join(' ')));
      return false;
    }
    if (out)
      *out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
  }
  QTemporaryDir m_dir;
  QString m_exports, m_url, m_password;
  QByteArray m_savedPassword;
  bool m_ok = false;
};

// The answer of a page's item, different from page to page so that a page written twice or lost shows.
QString valueOf(int page, int item) { return QString::number((page + item) % 3); }

// The message service of a workstation whose user, told the connection is lost, waits until the
// server is back (it is started again here) and then asks to try again.
class WaitingUser : public test::MessageRecorder {
public:
  std::function<void()> serverBack;
  bool ask(QWidget *owner, const QString &title, const QString &text, ui::Icon icon) override {
    if (serverBack) {
      serverBack();
      serverBack = nullptr;
    }
    return MessageRecorder::ask(owner, title, text, icon);
  }
};

} // namespace

// The server stopped and started while a workstation commits its answer pages: every page the
// workstation was told was saved is on the server afterwards, and a page that could not be saved
// is kept and written when the server is back.
class TestServerFault : public QObject {
  Q_OBJECT
private slots:
  void pagesSurviveAServerRestart() {
    VORP_REQUIRE_SERVER(); // the PostgreSQL programs are there
    OwnCluster cluster;
    QVERIFY(cluster.ok());
    const QString url = cluster.makeDatabase(QStringLiteral("clinic"));
    QVERIFY(!url.isEmpty());
    QTemporaryDir folder;
    const ProgramDir dir = ProgramDir(folder.path()).withServer(url);
    QVERIFY(store::ensureDataFiles(dir).ok());
    auto opened = store::Connection::open(dir, store::schema::file::Subjects);
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    store::Connection &c = *opened.value();
    const store::Row ide{{f::Code, "1"},  {f::FirstName, "علي"}, {f::LastName, "احمدي"},
                         {f::Sex, "پسر"}, {f::Age, "9"},         {f::Education, "3"}};
    QCOMPARE(subjects::registerSubject(c, ide).outcome, subjects::RegistrationOutcome::Saved);
    auto record = administration::AnswerRecord::load(c, "1").value();
    QHash<QString, QString> seenSaved; // what the workstation was told is stored
    int page = 0, failedCommits = 0;
    auto answerPage = [&] {
      // A page is a few items; the page after a failed commit carries the failed one's answers too.
      for (int item = 1 + page % 10; item <= store::schema::ItemCount; item += 10)
        record.setValue(store::schema::answerField(item), valueOf(page, item));
      ++page;
      const QStringList pending = record.changedFields();
      QHash<QString, QString> values;
      for (const QString &field : pending)
        values.insert(field, record.value(field));
      const Status s = record.commit(c);
      if (s.ok()) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
          seenSaved.insert(it.key(), it.value());
      } else {
        ++failedCommits;
        if (!s.connectionLost())
          qWarning("a commit failed other than by the lost connection: %s", qPrintable(s.error()));
        QVERIFY(record.hasChanges()); // kept for the next commit
      }
    };

    // Pages committed while the server is stopped and started in the background.
    auto restart = cluster.restartInBackground();
    while (restart->state() != QProcess::NotRunning) {
      answerPage();
      QTest::qWait(20);
    }
    QCOMPARE(restart->exitCode(), 0);
    for (int i = 0; i < 5; ++i)
      answerPage();
    QVERIFY2(!record.hasChanges(), "the pages left after the restart were written once the server was back");

    // The server down for good while a page is committed: the commit says the connection is lost,
    // the page stays pending and is written by the next commit once the server is back.
    QVERIFY(cluster.stop());
    for (int item = 1; item <= 3; ++item)
      record.setValue(store::schema::answerField(item), QStringLiteral("2"));
    const Status down = record.commit(c);
    QVERIFY(!down.ok());
    QVERIFY2(down.connectionLost(), qPrintable(down.error()));
    QVERIFY(record.hasChanges());
    QVERIFY(cluster.resume());
    QVERIFY(record.commit(c).ok());
    for (int item = 1; item <= 3; ++item)
      seenSaved.insert(store::schema::answerField(item), QStringLiteral("2"));

    // The windows' commit: told the connection is lost, the user waits for the server and retries.
    QVERIFY(cluster.stop());
    WaitingUser user;
    user.answerNext(true);
    user.serverBack = [&] { QVERIFY(cluster.resume()); };
    const QString changed = QString::number((record.value(store::schema::answerField(4)).toInt() + 1) % 3);
    record.setValue(store::schema::answerField(4), changed);
    QVERIFY(record.hasChanges());
    QVERIFY(administration::ui::commitReporting(nullptr, record, c));
    seenSaved.insert(store::schema::answerField(4), changed);
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(user.messages.first().kind, QString("ask"));
    QVERIFY2(user.messages.first().text.contains(QString::fromUtf8("ارتباط با سرور")),
             qPrintable(user.messages.first().text));

    qInfo("%d pages committed, %d commits refused while the server was away, %d fields checked", page + 2,
          failedCommits + 1, int(seenSaved.size()));
    auto fresh = store::Connection::open(dir, store::schema::file::Subjects);
    QVERIFY(fresh.ok());
    const store::Row stored = store::firstByCode(*fresh.value(), t::Answer, "1").value().value();
    for (auto it = seenSaved.cbegin(); it != seenSaved.cend(); ++it)
      QVERIFY2(stored.value(it.key()) == it.value(),
               qPrintable(QStringLiteral("%1: saved %2, stored %3").arg(it.key(), it.value(), stored.value(it.key()))));
  }
};

VORP_TEST_CLASS(TestServerFault)
#include "tst_server_fault.moc"
