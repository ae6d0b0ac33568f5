/*
 * Runs vorp-cli against the test server as a front-desk login and checks that importing a workbook
 * is refused whole. A refused run must exit with 1, name the refusal and "Administration" in its
 * errors, print neither the read-done text nor the saved text, and leave the Answer rows as they
 * were. The owner's import of the same workbook must then succeed. initTestCase has to run first:
 * it builds the server fixture and adds the front-desk login, whose password runAs later supplies.
 */
#include "store/Schema.h"
#include "store/Staff.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"
#include "workbook/Texts.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
using vorp::test::ProgramDirFixture;

// vorp-cli as a login whose role may not take a step: refused before anything is said to have
// happened, with nothing half-stored.
class TestRefusedCommands : public QObject {
  Q_OBJECT
  std::unique_ptr<ProgramDirFixture> m_fx;

  // The front-desk login is the server's name plus "_fd", so each test server gets its own login.
  QString frontDesk() const { return m_fx->server()->name() + QStringLiteral("_fd"); }
  // Both addStaff and runAs derive the password from the login name, so they agree without storing
  // it; a login "s_fd" gets "pw-s_fd-Kd4".
  static QString passwordOf(const QString &login) { return QStringLiteral("pw-%1-Kd4").arg(login); }

  test::CliRun runAs(const QString &login, const QStringList &args) const {
    QString url = m_fx->server()->url();
    // The owner's user name "vorp" in the URL is swapped for the given login, so the CLI connects
    // as that login and the server's own rules decide what it may write.
    url.replace(QStringLiteral("://vorp@"), QStringLiteral("://%1@").arg(login));
    // PGPASSWORD is set only for this one run and then put back, so later runs as the owner don't
    // carry the front desk's password.
    const QByteArray saved = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", passwordOf(login).toUtf8());
    auto r = test::runCli(QStringList{QStringLiteral("--dir"), m_fx->path(), QStringLiteral("--server"), url} + args);
    qputenv("PGPASSWORD", saved);
    return r;
  }

private slots:
  void initTestCase() {
    VORP_REQUIRE_SERVER();
    m_fx = std::make_unique<ProgramDirFixture>(true, test::Engine::Server);
    QVERIFY(addStaff(*m_fx->subjects(), frontDesk(), passwordOf(frontDesk()), StaffRole::FrontDesk));
  }
  void cleanupTestCase() { m_fx.reset(); }

  // The front desk enters answers on screen, but a workbook's import records its entry route among
  // the administrations, which the front desk may not write: refused whole, as such.
  void frontDeskWorkbookImportRefused() {
    QTemporaryDir tmp;
    const QString workbook = tmp.filePath(QStringLiteral("answers.xlsx"));
    // The owner's CLI writes a blank workbook, and every import below reads it.
    QCOMPARE(test::runCli(*m_fx, {QStringLiteral("blank-workbook"), workbook}).code, 0);
    // Subject 105 has an answer on every item, while 106's Answer row is deleted, so the refusal
    // is checked both for a subject with answers and for one without.
    m_fx->addSubject(QStringLiteral("105"));
    m_fx->answerAll(QStringLiteral("105"), QStringLiteral("1"));
    m_fx->addSubject(QStringLiteral("106"));
    QVERIFY(m_fx->server()->sql(QStringLiteral("DELETE FROM \"Answer\" WHERE \"Code\" = '106'")));
    const auto answerRows = [&] {
      return m_fx->server()->query(QStringLiteral("SELECT \"Code\", \"1\" FROM \"Answer\" ORDER BY \"ID\""));
    };
    // This snapshot of each Code and item 1, ordered by ID, is what every refused run must leave
    // unchanged.
    const auto before = answerRows();
    // Each code is tried with and without --new-administration, which makes four refused runs.
    for (const QStringList &extra : {QStringList(), QStringList{QStringLiteral("--new-administration")}})
      for (const char *code : {"105", "106"}) {
        const auto r =
            runAs(frontDesk(), QStringList{QStringLiteral("import-workbook"), QLatin1String(code), workbook} + extra);
        const QString what =
            QLatin1String(code) + QLatin1Char(' ') + extra.join(QLatin1Char(' ')) + QStringLiteral(": ");
        QVERIFY2(r.code == 1, qPrintable(what + r.err));
        QVERIFY2(r.err.contains(QLatin1String("refused")) && r.err.contains(QLatin1String("Administration")),
                 qPrintable(what + r.err));
        // Neither message may appear, so nothing is reported as read or saved before the refusal.
        QVERIFY2(!r.out.contains(QString::fromUtf8(workbook::texts::ReadDone).trimmed()) &&
                     !r.out.contains(QString::fromUtf8(workbook::texts::Saved)),
                 qPrintable(what + r.out));
        // The rows are checked after each run, so a partial write shows up at the run that made
        // it.
        QCOMPARE(answerRows(), before);
      }
    // The owner's import of the same workbook goes through, and says so.
    const auto owner = test::runCli(*m_fx, {QStringLiteral("import-workbook"), QStringLiteral("106"), workbook});
    QVERIFY2(owner.code == 0, qPrintable(owner.err));
    QVERIFY(owner.out.contains(QString::fromUtf8(workbook::texts::Saved)));
    QCOMPARE(answerRows().size(), before.size() + 1);
  }
};

VORP_TEST_CLASS(TestRefusedCommands)
#include "tst_refused_commands.moc"
