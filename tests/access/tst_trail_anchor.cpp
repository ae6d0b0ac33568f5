#include "Changes.h"
#include "Owner.h"
#include "maintenance/Texts.h"
#include "maintenance/ui/AuditWindow.h"
#include "store/Audit.h"
#include "store/AuditAnchor.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/ServerLogin.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

// The chain anchored outside the register: the owner's cut of its end, or a chain written anew
// with every hash recomputed, passes the chain's own check but disagrees with the head the
// workstation saw, with the head a backup carries and with a head saved elsewhere.
class TestTrailAnchor : public QObject {
  Q_OBJECT
private slots:
  void ownersRewriteShowsAgainstAnchors_data() {
    test::addEngineColumn();
    QTest::addColumn<bool>("cut");
    for (test::Engine e : test::AllEngines) {
      test::newEngineRow(e, "tail cut and head moved back") << true;
      test::newEngineRow(e, "every hash recomputed") << false;
    }
  }
  void ownersRewriteShowsAgainstAnchors() {
    QFETCH(bool, cut);
    const test::Engine engine = test::currentEngine();
    if (engine == test::Engine::Server)
      VORP_REQUIRE_SERVER();
    test::ProgramDirFixture fx(engine == test::Engine::Files, engine);
    test::Owner owner(fx);
    auto started = owner.as([&] { return ensureDataFiles(owner.dir()); });
    QVERIFY2(started, qPrintable(started.error()));
    auto c = owner.connection();
    QVERIFY(c);
    const auto activity = [&](const QString &code) {
      return insertRow(*c, t::Subject, {{f::Code, code}, {f::FirstName, QStringLiteral("x")}}) &&
             test::viewChild(*c, AuditedAction::ViewProfile, code, true);
    };
    for (const char *code : {"1", "2", "3"})
      QVERIFY(activity(QLatin1String(code)));
    // A backup carries the head as it stood; later work moves it on, and the workstation's check
    // of the whole chain keeps the head it found. A head saved elsewhere, too.
    QVERIFY(QDir().mkpath(fx.path() + QStringLiteral("/Back")));
    const QString backup = fx.path() + QStringLiteral("/Back/before.VORP_121");
    auto made = owner.cli({QStringLiteral("backup"), backup});
    QVERIFY2(made.code == 0, qPrintable(made.err));
    QVERIFY(activity(QStringLiteral("4")));
    auto verified = owner.cli({QStringLiteral("audit"), QStringLiteral("--verify")});
    QVERIFY2(verified.code == 0, qPrintable(verified.err));
    QVERIFY2(verified.out.contains(QLatin1String("2 of 2 agree")), qPrintable(verified.out));
    auto head = owner.cli({QStringLiteral("audit"), QStringLiteral("--head")});
    QVERIFY2(head.code == 0, qPrintable(head.err));
    const QString saved = fx.path() + QStringLiteral("/saved-head.json");
    {
      QFile file(saved);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(head.out.toUtf8());
    }
    auto kept = workstationAnchor(*c);
    QVERIFY2(kept && *kept, qPrintable(kept ? QStringLiteral("no anchor") : kept.error()));
    const qint64 end = (*kept)->head.entry;
    QCOMPARE(auditHead(*c)->entry, end);
    QVERIFY(end >= 8);

    if (!fx.server())
      // Another tool on the file, past the file's own refusals.
      for (const char *trigger : {"vorp_audit_kept", "vorp_audit_kept_whole", "vorp_audit_head_kept"})
        QVERIFY(owner.sql(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger))));
    if (cut) {
      // Back to the third entry, before the backup: a chain consistent in itself.
      QVERIFY(owner.sql(QStringLiteral("DELETE FROM vorp_audit WHERE seq > 3")));
      QVERIFY(owner.sql(
          QStringLiteral("UPDATE vorp_audit_head SET seq = 3, hash = (SELECT hash FROM vorp_audit WHERE seq = 3)")));
    } else if (fx.server()) {
      QVERIFY(owner.sql(QStringLiteral(
          "DO $$ DECLARE r record; prev text := ''; BEGIN UPDATE vorp_audit SET login = 'someone else' WHERE seq = 2; "
          "FOR r IN SELECT * FROM vorp_audit ORDER BY seq LOOP prev := encode(sha256(convert_to("
          "vorp_audit_part(r.seq::text) || vorp_audit_part(to_char(r.at AT TIME ZONE 'UTC', "
          "'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"')) || vorp_audit_part(r.login) || vorp_audit_part(r.workstation) || "
          "vorp_audit_part(r.action) || vorp_audit_part(r.code) || vorp_audit_part(r.fields) || vorp_audit_part(prev), "
          "'UTF8')), 'hex'); UPDATE vorp_audit SET hash = prev WHERE seq = r.seq; END LOOP; "
          "UPDATE vorp_audit_head SET hash = prev; END $$")));
    } else {
      // The folder's entries written anew with the program's own hash (the file's seal function).
      auto rows =
          fx.query(store::schema::file::Subjects, QStringLiteral("SELECT seq, at, login, workstation, action, code, "
                                                                 "fields FROM vorp_audit ORDER BY seq"));
      QString previous;
      for (const QStringList &r : std::as_const(rows)) {
        AuditEntry e{r[0].toLongLong(),
                     r[1],
                     r[0] == QLatin1String("2") ? QStringLiteral("someone else") : r[2],
                     r[3],
                     r[4],
                     r[5],
                     r[6],
                     QString()};
        previous = auditHash(e, previous);
        QVERIFY(fx.sql(store::schema::file::Subjects,
                       QStringLiteral("UPDATE vorp_audit SET login = ?, hash = ? WHERE seq = ?"),
                       {e.login, previous, e.number}));
      }
      QVERIFY(fx.sql(store::schema::file::Subjects, QStringLiteral("UPDATE vorp_audit_head SET hash = ?"), {previous}));
    }
    // The chain's own check finds nothing wrong: that is what the anchors are for.
    auto inItself = verifyAudit(*c);
    QVERIFY2(inItself && inItself->intact, qPrintable(inItself ? inItself->why : inItself.error()));

    auto broken = owner.cli({QStringLiteral("audit"), QStringLiteral("--verify"), QStringLiteral("--anchor"), saved});
    QCOMPARE(broken.code, 1);
    const QString how = cut ? QStringLiteral("the chain was cut") : QStringLiteral("the chain was written anew");
    for (const QString &source : {QStringLiteral("this workstation's anchor"), backup, saved})
      QVERIFY2(broken.err.contains(QStringLiteral("disagrees with ") + source) && broken.err.contains(how),
               qPrintable(source + QStringLiteral(": ") + broken.err));
    // The workstation's anchor does not move back to the cut chain's end, nor on past it.
    QVERIFY(activity(QStringLiteral("5")));
    QVERIFY(anchorAuditHead(*c));
    QCOMPARE((*workstationAnchor(*c))->head.entry, end);
    QVERIFY(owner.cli({QStringLiteral("audit"), QStringLiteral("--verify")}).code == 1);

    // The audit window says it plainly as it opens.
    test::MessageRecorder rec;
    std::unique_ptr<maintenance::ui::AuditWindow> w;
    QVERIFY(!owner.as([&] {
      vorp::ui::AppContext ctx;
      ctx.dir = owner.dir();
      w = std::make_unique<maintenance::ui::AuditWindow>(ctx);
      w->setAttribute(Qt::WA_DeleteOnClose, false);
      return w->checkAnchors();
    }));
    const QString shown = w->chainLabel()->text();
    const QString here = QString::fromUtf8(maintenance::texts::AuditAnchorThisComputer);
    const QString expected =
        cut ? QString::fromUtf8(maintenance::texts::AuditAnchorCut).arg(here).arg(end).arg(auditHead(*c)->entry)
            : QString::fromUtf8(maintenance::texts::AuditAnchorRewritten).arg(here).arg(end);
    QVERIFY2(shown.contains(expected), qPrintable(shown));
    QVERIFY(rec.messages.isEmpty());
    QCOMPARE(w->chainLabel()->accessibleName(), shown);
  }

  // A folder's backup is its register's file byte for byte, known by the chain it begins with; a
  // server's carries its head in a table of its own, which a restore onto a folder leaves out. Both
  // restore on either engine, and the restored folder's chain agrees with its anchors.
  void backupsWithTheirHeadsRestore() {
    test::ProgramDirFixture fx;
    fx.addSubject(QStringLiteral("R-1"));
    const QString backup = fx.path() + QStringLiteral("/r.VORP_121");
    QVERIFY(test::runCli(fx, {QStringLiteral("backup"), backup}).code == 0);
    auto a = anchorInFile(backup);
    QVERIFY2(a, qPrintable(a.error()));
    QCOMPARE(a->registerIdentity, *auditChainIdentity(*fx.subjects()));
    QCOMPARE(a->head.hash, fx.query(store::schema::file::Subjects,
                                    QStringLiteral("SELECT hash FROM vorp_audit WHERE seq = %1").arg(a->head.entry))
                               .value(0)
                               .value(0));
    fx.addSubject(QStringLiteral("R-2"));
    auto restored = test::runCli(fx, {QStringLiteral("restore"), backup});
    QVERIFY2(restored.code == 0, qPrintable(restored.err));
    // The trail is the backup's now, and the workstation's anchor starts again from it.
    auto check = test::runCli(fx, {QStringLiteral("audit"), QStringLiteral("--verify")});
    QVERIFY2(check.code == 0, qPrintable(check.err + check.out));
    if (test::testServerUrl().isEmpty())
      return;
    test::ProgramDirFixture server(true, test::Engine::Server);
    auto onServer = test::runCli(server, {QStringLiteral("restore"), backup});
    QVERIFY2(onServer.code == 0, qPrintable(onServer.err));
    QCOMPARE(server.ideRow(QStringLiteral("R-1")).value(f::Code), QStringLiteral("R-1"));
    const QString serverBackup = fx.path() + QStringLiteral("/s.VORP_121");
    QVERIFY(test::runCli(server, {QStringLiteral("backup"), serverBackup}).code == 0);
    a = anchorInFile(serverBackup);
    QVERIFY2(a, qPrintable(a.error()));
    QCOMPARE(a->registerIdentity, auditRegisterIdentity(*server.subjects()));
    QCOMPARE(a->head.entry, auditHead(*server.subjects())->entry);
    restored = test::runCli(fx, {QStringLiteral("restore"), serverBackup});
    QVERIFY2(restored.code == 0, qPrintable(restored.err));
    QVERIFY(fx.query(store::schema::file::Subjects, QStringLiteral("SELECT name FROM sqlite_master WHERE name = "
                                                                   "'vorp_backup_head'"))
                .isEmpty());
    check = test::runCli(fx, {QStringLiteral("audit"), QStringLiteral("--verify")});
    QVERIFY2(check.code == 0, qPrintable(check.err + check.out));
  }
};

VORP_TEST_CLASS(TestTrailAnchor)
#include "tst_trail_anchor.moc"
