#include "base/Texts.h"
#include "maintenance/ui/AuditWindow.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

// The trail as text: whatever a code holds, each entry is one line (one row of the window) whose
// columns are its own.
class TestTrailText : public QObject {
  Q_OBJECT
private slots:
  void controlCharactersEscaped_data() { test::addEngineRows(); }
  void controlCharactersEscaped() {
    VORP_ENGINE_FIXTURE(fx);
    // A code made to look like further entries of the listing, and to turn a line around.
    const QString forged =
        QStringLiteral("105\n99\t2026-01-01T00:00:00.000000Z\tadmin\tlocal\tdeletion\t106\r\x1b[2K\\n") +
        QChar(0x202E) + QChar(0x2028);
    auto c = fx.subjects();
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, forged}, {f::FirstName, QStringLiteral("x")}}));
    auto entries = auditEntries(*c, {forged, QString(), QDate()});
    QVERIFY2(entries && entries->size() == 1, qPrintable(entries ? QString::number(entries->size()) : entries.error()));
    QCOMPARE(entries->first().code, forged);

    auto r = test::runCli(fx, {QStringLiteral("audit"), QStringLiteral("--action"), QStringLiteral("registration")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    auto all = auditEntries(*c, {QString(), QString(), QDate(), QDate(), QStringLiteral("registration")});
    QVERIFY(all);
    QCOMPARE(lines.size(), all->size());
    const QString shown = QStringLiteral("105\\n99\\t2026-01-01T00:00:00.000000Z\\tadmin\\tlocal\\tdeletion\\t106\\r"
                                         "\\u001B[2K\\\\n\\u202E\\u2028");
    QCOMPARE(auditVisible(forged), shown);
    for (const QString &line : lines) {
      QCOMPARE(line.split(QLatin1Char('\t')).size(), 7);
      QVERIFY2(!line.contains(QLatin1Char('\r')) && !line.contains(QChar(0x202E)) && !line.contains(QChar(0x1b)),
               qPrintable(line));
    }
    QVERIFY2(lines.last().contains(QLatin1Char('\t') + shown + QLatin1Char('\t')), qPrintable(lines.last()));
    // JSON keeps the code as stored (its own escapes say what it is).
    r = test::runCli(fx, {QStringLiteral("audit"), QStringLiteral("--json"), QStringLiteral("--code"), forged});
    QVERIFY2(r.out.contains(QLatin1String("105\\n99\\t")), qPrintable(r.out));

    // The audit window: one row, the escapes visible there too, and read out as shown.
    vorp::ui::AppContext ctx;
    ctx.dir = fx.dir();
    maintenance::ui::AuditWindow w(ctx);
    w.showEntries(*entries);
    const QAbstractItemModel *model = w.table()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 5).data().toString(), vorp::texts::ltr(shown));
  }
};

VORP_TEST_CLASS(TestTrailText)
#include "tst_trail_text.moc"
