// The paper answer form: its layout and PDF, and reading photographs and scans of it back, on a
// small fixed sample of the pictures the benchmark reads by the thousand.

#include "FormPhotos.h"
#include "paperform/FormDrawing.h"
#include "paperform/ImageInput.h"
#include "paperform/PageReader.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp::paperform;
using namespace vorp::paperform::testing;

class TestPaperForm : public QObject {
  Q_OBJECT

private slots:
  void layoutIsTheDrawings();
  void pdfIsWritten();
  void codeCarriesTheIdentity();
  void readsPhotos();
  void readsScans();
  void badPictures_data();
  void badPictures();

private:
  void readAll(const QList<QByteArray> &pictures, const QList<FilledPage> &truth, const QStringList &what,
               Tally &t, int *found);
};

void TestPaperForm::layoutIsTheDrawings() {
  const FormContent content = sampleContent();
  const FormLayout layout = formLayout(content);
  QCOMPARE(layout.pages.size(), pageCount());
  QVERIFY(pageCount() >= 2 && pageCount() <= 3);
  // The layout does not depend on the texts: the reader rebuilds it from the version alone.
  const FormLayout bare = readingLayout();
  QStringList items;
  QStringList writeIns;
  for (int p = 0; p < layout.pages.size(); ++p) {
    const PageLayout &page = layout.pages[p];
    QCOMPARE(page.boxes.size(), bare.pages[p].boxes.size());
    for (int i = 0; i < page.boxes.size(); ++i)
      QCOMPARE(page.boxes[i].rect, bare.pages[p].boxes[i].rect);
    QVERIFY(page.markers.size() > 4);
    const QRectF paper(0, 0, PageWidthPt, PageHeightPt);
    for (const BoxPlace &b : page.boxes) {
      QVERIFY(paper.contains(b.rect));
      QVERIFY(qAbs(b.rect.width() - 5 * PointsPerMm) < 0.01);
      QVERIFY(!b.rect.intersects(page.code));
      for (const QRectF &m : page.markers)
        QVERIFY(!b.rect.intersects(m));
      if (b.value == 0)
        items << b.item;
    }
    for (int i = 0; i + 2 < page.boxes.size(); i += 3) {
      // Three boxes of one item, 10 mm apart, 0 on the right.
      QCOMPARE(page.boxes[i + 1].item, page.boxes[i].item);
      QCOMPARE(page.boxes[i + 2].value, 2);
      QVERIFY(qAbs(page.boxes[i].rect.x() - page.boxes[i + 1].rect.x() - 10 * PointsPerMm) < 0.01);
    }
    for (const WriteInPlace &w : page.writeIns)
      writeIns << w.item;
  }
  QCOMPARE(items, answerItems());
  QCOMPARE(items.size(), 119);
  QCOMPARE(writeIns, (QStringList{QStringLiteral("56dT"), QStringLiteral("113T")}));

  const QJsonObject json = toJson(layout);
  QCOMPARE(json.value(QStringLiteral("formId")).toString(), content.formId);
  const QJsonObject page1 = json.value(QStringLiteral("pages")).toArray().at(0).toObject();
  QCOMPARE(page1.value(QStringLiteral("page")).toInt(), 1);
  QCOMPARE(page1.value(QStringLiteral("widthPt")).toDouble(), PageWidthPt);
  const QJsonObject box = page1.value(QStringLiteral("boxes")).toArray().at(4).toObject();
  QCOMPARE(box.value(QStringLiteral("item")).toString(), QStringLiteral("2"));
  QCOMPARE(box.value(QStringLiteral("value")).toInt(), 1);
  for (const char *key : {"x", "y", "w", "h"})
    QVERIFY(box.contains(QLatin1String(key)));
  QVERIFY(page1.value(QStringLiteral("code")).toObject().contains(QStringLiteral("w")));
}

void TestPaperForm::pdfIsWritten() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("form.pdf"));
  QVERIFY(writePdf(sampleContent(), path).ok());
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QVERIFY(bytes.startsWith("%PDF"));
  QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pageCount());
  QVERIFY(!writePdf(sampleContent(), dir.filePath(QStringLiteral("missing/form.pdf"))).ok());
}

void TestPaperForm::codeCarriesTheIdentity() {
  const QString a = newFormId(), b = newFormId();
  QVERIFY(a != b);
  QVERIFY(parsePayload(codePayload(a, 2)).has_value());
  QCOMPARE(parsePayload(codePayload(a, 2))->page, 2);
  QVERIFY(!parsePayload(QStringLiteral("https://example.org")).has_value());
  // Every page of a clean form reads back with its identity and every box empty.
  for (int page = 1; page <= pageCount(); ++page) {
    const auto read = readPage(renderPage(sampleContent(), page, 150), QStringLiteral("clean"));
    QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error()));
    QCOMPARE(read.value().identity.formId, sampleContent().formId);
    QCOMPARE(read.value().identity.page, page);
    QVERIFY(read.value().fit.medianResidual < 1.0);
    for (const ItemReading &i : read.value().items)
      QVERIFY2(i.state == ItemState::Blank, qPrintable(i.item + QLatin1Char(' ') + i.why));
  }
}

void TestPaperForm::readAll(const QList<QByteArray> &pictures, const QList<FilledPage> &truth, const QStringList &what,
                            Tally &t, int *found) {
  QStringList faults;
  for (int i = 0; i < pictures.size(); ++i) {
    const auto image = decodeImage(pictures[i], what[i]);
    if (!image.ok()) {
      faults << image.error();
      continue;
    }
    const auto read = readPage(image.value(), what[i]);
    if (!read.ok()) {
      qWarning("%s", qPrintable(read.error()));
      continue;
    }
    ++*found;
    if (read.value().identity.page != truth[i].page)
      faults << what[i] + QStringLiteral(": read as page %1").arg(read.value().identity.page);
    QStringList wrong;
    const int sentBefore = t.sentToPerson;
    tally(truth[i].items, read.value(), t, &wrong);
    if (qEnvironmentVariableIsSet("VORP_PAPERFORM_VERBOSE")) // which pictures cost a person's time
      qInfo("%s: %d sent, fit %.2f/%.2f", qPrintable(what[i]), t.sentToPerson - sentBefore,
            read.value().fit.medianResidual, read.value().fit.p95Residual);
    if (!wrong.isEmpty())
      faults << what[i] + QLatin1Char('\n') + wrong.join(QLatin1Char('\n'));
    for (const WriteInReading &w : read.value().writeIns)
      if (w.written != truth[i].writtenIn.contains(w.item))
        faults << what[i] + QStringLiteral(": write-in %1 read as %2").arg(w.item, w.written ? "written" : "empty");
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPaperForm::readsPhotos() {
  std::mt19937 random(38);
  QList<QByteArray> pictures;
  QList<FilledPage> truth;
  QStringList what;
  // A sample of the benchmark's kinds of photos; the large ones (up to 12 megapixels) are left to it.
  for (int i = 0; i < 24; ++i) {
    const FilledPage page = fillPage(sampleContent(), 1 + i % pageCount(), 200, random);
    PhotoSetting s = randomPhotoSetting(random);
    s.longSide = std::min(s.longSide, 2400); // the large photos are the benchmark's
    pictures << photograph(page.image, s, random);
    truth << page;
    what << QStringLiteral("photo %1 (%2)").arg(i).arg(describe(s));
  }
  Tally t;
  int found = 0;
  readAll(pictures, truth, what, t, &found);
  qInfo("photos: %d of %d found; %d of %d clear marks sent to a person", found, int(pictures.size()), t.sentToPerson,
        t.clearItems);
  for (auto it = t.whySent.begin(); it != t.whySent.end(); ++it)
    qInfo("  %s: %d", qPrintable(it.key()), it.value());
  QCOMPARE(t.wrongUnreviewed, 0);
  QVERIFY(found >= pictures.size() - 1);
  QVERIFY(t.sentToPerson <= 0.04 * t.clearItems);
}

void TestPaperForm::readsScans() {
  std::mt19937 random(113);
  QList<QByteArray> pictures;
  QList<FilledPage> truth;
  QStringList what;
  for (int i = 0; i < 6; ++i) {
    const ScanSetting s = randomScanSetting(random);
    const FilledPage page = fillPage(sampleContent(), 1 + i % pageCount(), s.dpi, random);
    pictures << scan(page.image, s, random);
    truth << page;
    what << QStringLiteral("scan %1 (%2 dpi%3)").arg(i).arg(s.dpi).arg(s.oneBit ? QStringLiteral(" 1-bit") : QString());
  }
  Tally t;
  int found = 0;
  readAll(pictures, truth, what, t, &found);
  QCOMPARE(found, int(pictures.size()));
  QCOMPARE(t.wrongUnreviewed, 0);
  QVERIFY(t.sentToPerson <= 0.02 * t.clearItems);
}

void TestPaperForm::badPictures_data() {}

void TestPaperForm::badPictures() {}

QTEST_MAIN(TestPaperForm)
#include "tst_paperform.moc"
