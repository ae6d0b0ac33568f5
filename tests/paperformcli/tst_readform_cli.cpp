// vorp-cli read-form: what a script sees of a paper form's reading, its JSON and its exit codes.

#include "paperform/FormDrawing.h"
#include "support/Cli.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;
using test::CliRun;
using test::runCli;

namespace {

paperform::FormContent content() {
  paperform::FormContent c;
  c.childName = QStringLiteral("کودک آزمون");
  c.code = QStringLiteral("77");
  c.formId = QStringLiteral("00112233445566FF");
  return c;
}

// Page `page` at 150 dpi with a cross in the box of `item`'s `value`, saved as PNG.
QString savePage(const QTemporaryDir &dir, int page, const QString &item, int value) {
  // The page is converted to an RGB format before the cross is painted on it.
  QImage image = paperform::renderPage(content(), page, 150).convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(&image);
    // Scaling by 150/72 lets the layout's point coordinates be drawn directly onto the 150-dpi
    // pixels; for example, a 5 mm box of about 14.2 pt becomes about 29.5 px.
    p.scale(150.0 / 72, 150.0 / 72);
    p.setPen(QPen(Qt::black, 1.2));
    const paperform::FormLayout layout = paperform::formLayout(content());
    // Layout pages are zero-based, while `page` counts from 1.
    for (const paperform::BoxPlace &b : layout.pages[page - 1].boxes)
      if (b.item == item && b.value == value) {
        // The cross is inset 2 pt on each side so it stays inside the box's edges.
        const QRectF r = b.rect.adjusted(2, 2, -2, -2);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
      }
  }
  const QString path = dir.filePath(QStringLiteral("page%1.png").arg(page));
  image.save(path);
  return path;
}

} // namespace

class TestReadFormCli : public QObject {
  Q_OBJECT
private slots:
  void pageMissing() {
    QTemporaryDir dir;
    // The pages are given out of order (2 before 1); the JSON lists the pages found in ascending
    // order.
    const CliRun r = runCli({QStringLiteral("read-form"), savePage(dir, 2, QStringLiteral("56c"), 2),
                             savePage(dir, 1, QStringLiteral("7"), 1), QStringLiteral("--json")});
    // Exit code 3 means the form was read but a page is missing.
    QCOMPARE(r.code, 3);
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(json.value(QStringLiteral("formId")).toString(), content().formId);
    // No code was given on the command line, so the JSON's code is empty.
    QCOMPARE(json.value(QStringLiteral("code")).toString(), QString());
    QCOMPARE(json.value(QStringLiteral("pagesFound")).toArray(), (QJsonArray{1, 2}));
    QCOMPARE(json.value(QStringLiteral("pagesMissing")).toArray(), QJsonArray{3});
    const QJsonArray answers = json.value(QStringLiteral("answers")).toArray();
    QCOMPARE(answers.size(), 119);
    // Item "7" is the seventh answer, at index 6, read as the value its cross marks.
    QCOMPARE(answers.at(6).toObject(), (QJsonObject{{QStringLiteral("item"), QStringLiteral("7")},
                                                    {QStringLiteral("state"), QStringLiteral("read")},
                                                    {QStringLiteral("value"), 1}}));
    QCOMPARE(answers.at(0).toObject().value(QStringLiteral("state")).toString(), QStringLiteral("blank"));
    // The last item is on the missing page 3, so it is uncertain rather than blank.
    QCOMPARE(answers.last().toObject().value(QStringLiteral("state")).toString(), QStringLiteral("uncertain"));
    // The loop keeps the result for the last answer whose item is "56c".
    bool sub = false;
    for (const QJsonValue &a : answers)
      if (a.toObject().value(QStringLiteral("item")) == QStringLiteral("56c"))
        sub = a.toObject().value(QStringLiteral("value")).toInt() == 2;
    QVERIFY(sub);
  }

  void wholeFormAndStrangers() {
    QTemporaryDir dir;
    const QStringList pages = {savePage(dir, 3, QStringLiteral("113"), 0), savePage(dir, 1, QStringLiteral("1"), 2),
                               savePage(dir, 2, QStringLiteral("41"), 0)};
    CliRun r = runCli(QStringList{QStringLiteral("read-form")} + pages);
    // With all three pages present, the exit code is 0 even though the files were given out of
    // order.
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("form 00112233445566FF: pages found 1, 2, 3; missing none\n")),
             qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("\n113 read 0\n")));
    // No write-in was drawn on any page, so 56dT reads as empty.
    QVERIFY(r.out.contains(QStringLiteral("\n56dT empty\n")));

    QImage blank(1000, 1400, QImage::Format_Grayscale8);
    blank.fill(230);
    const QString stranger = dir.filePath(QStringLiteral("holiday.png"));
    blank.save(stranger);
    r = runCli(QStringList{QStringLiteral("read-form")} + pages + QStringList{stranger});
    // One picture without a form makes the run exit with 2 even though the form's pages are
    // complete.
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("holiday.png: no form found")));
    r = runCli({QStringLiteral("read-form"), dir.filePath(QStringLiteral("missing.jpg"))});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("missing.jpg")));
    // Running with no pictures at all prints the usage and exits with 2.
    r = runCli({QStringLiteral("read-form")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("usage")));
  }
};

VORP_TEST_CLASS(TestReadFormCli)
#include "tst_readform_cli.moc"
