// The paper answer form: its layout and PDF, and reading photographs and scans of it back, on a
// small fixed sample of the pictures the benchmark reads by the thousand.

#include "FormPhotos.h"
#include "paperform/FormDrawing.h"
#include "paperform/FormReader.h"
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
  void readsAWholeForm();

private:
  void readAll(const QList<QByteArray> &pictures, const QList<FilledPage> &truth, const QStringList &what, Tally &t,
               int *found);
};

// The layout built from the sample texts must match box for box the one the reader rebuilds
// without them, so the box positions cannot depend on the wording of any item.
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
      // Every box is 5 mm wide, to within 0.01 pt, whatever its item.
      QVERIFY(qAbs(b.rect.width() - 5 * PointsPerMm) < 0.01);
      QVERIFY(!b.rect.intersects(page.code));
      for (const QRectF &m : page.markers)
        QVERIFY(!b.rect.intersects(m));
      // Only the value-0 box of each item is collected, so each item appears once, and the order
      // matches the answer list compared below.
      if (b.value == 0)
        items << b.item;
    }
    // Boxes come in runs of three per item; the loop stops before a trailing run shorter than
    // three.
    for (int i = 0; i + 2 < page.boxes.size(); i += 3) {
      // Three boxes of one item, 10 mm apart, 0 on the right.
      QCOMPARE(page.boxes[i + 1].item, page.boxes[i].item);
      QCOMPARE(page.boxes[i + 2].value, 2);
      // Box i sits 10 mm to the right of box i+1, so within an item the values run 0, 1, 2 from
      // right to left.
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
  // With three boxes per item, indices 3, 4 and 5 belong to the second item, so index 4 is its
  // middle box, value 1.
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
  // The match must be followed by a newline, a CR or a space, so the "/Type /Pages" tree node is
  // not counted and only page objects are.
  QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pageCount());
  // Writing into a directory that does not exist must report failure rather than succeed silently.
  QVERIFY(!writePdf(sampleContent(), dir.filePath(QStringLiteral("missing/form.pdf"))).ok());
}

void TestPaperForm::codeCarriesTheIdentity() {
  const QString a = newFormId(), b = newFormId();
  QVERIFY(a != b);
  QVERIFY(parsePayload(codePayload(a, 2)).has_value());
  QCOMPARE(parsePayload(codePayload(a, 2))->page, 2);
  // A QR-style payload that is just a link must not parse as a form identity.
  QVERIFY(!parsePayload(QStringLiteral("https://example.org")).has_value());
  // Every page of a clean form reads back with its identity and every box empty.
  for (int page = 1; page <= pageCount(); ++page) {
    const auto read = readPage(renderPage(sampleContent(), page, 150), QStringLiteral("clean"));
    QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.error()));
    QCOMPARE(read.value().identity.formId, sampleContent().formId);
    QCOMPARE(read.value().identity.page, page);
    // A clean render is fitted almost exactly, so the median residual stays under 1.0.
    QVERIFY(read.value().fit.medianResidual < 1.0);
    for (const ItemReading &i : read.value().items)
      QVERIFY2(i.state == ItemState::Blank, qPrintable(i.item + QLatin1Char(' ') + i.why));
  }
}

// Decoding failures are faults that fail the test, while pages the reader cannot find only warn
// and are left out of `found`; callers put their own bound on `found`.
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
    // `found` counts pictures read as a form page, whether or not their marks are right.
    ++*found;
    if (read.value().identity.page != truth[i].page)
      faults << what[i] + QStringLiteral(": read as page %1").arg(read.value().identity.page);
    QStringList wrong;
    // The count before the tally lets the verbose line report how many marks this one picture sent
    // to a person.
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
  // Faults are gathered over every picture and reported together, so one run shows all the bad
  // pictures, not just the first.
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPaperForm::readsPhotos() {
  // One seeded generator feeds fillPage, randomPhotoSetting and photograph in turn. Changing the
  // order or number of these calls changes every later picture.
  std::mt19937 random(38);
  QList<QByteArray> pictures;
  QList<FilledPage> truth;
  QStringList what;
  // A sample of the benchmark's kinds of photos; the large ones (up to 12 megapixels) are left to it.
  for (int i = 0; i < 18; ++i) {
    // The pages cycle 1, 2, 3, 1, … through the 18 photos.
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
  // One of the photos may go unfound; every found page must still be read without silent errors.
  QVERIFY(found >= pictures.size() - 1);
  // At most 4% of the clear marks may go to a person; for example, 800 clear items allow 32.
  QVERIFY(t.sentToPerson <= 0.04 * t.clearItems);
}

void TestPaperForm::readsScans() {
  std::mt19937 random(113);
  QList<QByteArray> pictures;
  QList<FilledPage> truth;
  QStringList what;
  for (int i = 0; i < 6; ++i) {
    ScanSetting s = randomScanSetting(random);
    // The first scan is forced to a grey TIFF, so the sample always includes that format whatever
    // the seeded settings give.
    if (i == 0) {
      s.oneBit = false;
      s.format = "TIFF";
    }
    // The page is filled at the scan's own dpi, because scan() requires the page to be painted at
    // that dpi.
    const FilledPage page = fillPage(sampleContent(), 1 + i % pageCount(), s.dpi, random);
    pictures << scan(page.image, s, random);
    QVERIFY(!pictures.last().isEmpty());
    truth << page;
    what << QStringLiteral("scan %1 (%2 dpi%3 %4)")
                .arg(i)
                .arg(s.dpi)
                .arg(s.oneBit ? QStringLiteral(" 1-bit") : QString(), QLatin1String(s.format));
  }
  Tally t;
  int found = 0;
  readAll(pictures, truth, what, t, &found);
  // Scans are cleaner than photos: every one must be found, and only 2% of clear marks may be sent
  // to a person.
  QCOMPARE(found, int(pictures.size()));
  QCOMPARE(t.wrongUnreviewed, 0);
  QVERIFY(t.sentToPerson <= 0.02 * t.clearItems);
}

namespace {

// The image is encoded into an in-memory buffer, so no file is written.
QByteArray png(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

quint32 crc32(const QByteArray &data) {
  quint32 c = 0xFFFFFFFFu;
  // This is the bitwise CRC loop: `0u - (c & 1u)` is all ones when the low bit is set and zero
  // otherwise, so the polynomial is XORed in only for odd values, without a branch.
  for (char ch : data) {
    c ^= quint8(ch);
    for (int k = 0; k < 8; ++k)
      c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A small PNG whose header claims `width` x `height`: what a decompression bomb shows a reader first.
QByteArray pngClaiming(quint32 width, quint32 height) {
  QByteArray bytes = png(QImage(8, 8, QImage::Format_Grayscale8));
  // The header chunk's data starts after the 8-byte signature, the length and the type.
  for (int i = 0; i < 4; ++i) {
    // Width and height are written big-endian into bytes 16–19 and 20–23; for example, 10000 gives
    // 00 00 27 10.
    bytes[16 + i] = char(width >> (24 - 8 * i));
    bytes[20 + i] = char(height >> (24 - 8 * i));
  }
  // The CRC covers the chunk type and the 13 data bytes (bytes 12 to 28), and it is written back
  // at 29–32, so the forged header passes the checksum while the pixel data stays 8×8.
  const quint32 crc = crc32(bytes.mid(12, 17));
  for (int i = 0; i < 4; ++i)
    bytes[29 + i] = char(crc >> (24 - 8 * i));
  return bytes;
}

// A photo with a fixed 15° tilt and 100° turn, the other settings left at their defaults; the seed
// makes its marks repeatable.
QByteArray photoOf(const FormContent &content, int page, quint32 seed) {
  std::mt19937 random(seed);
  const FilledPage filled = fillPage(content, page, 200, random);
  PhotoSetting s;
  s.tiltDegrees = 15;
  s.rotationDegrees = 100;
  return photograph(filled.image, s, random);
}

} // namespace

void TestPaperForm::badPictures_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("why");
  const QByteArray photo = photoOf(sampleContent(), 1, 7);
  // A uniform grey picture with no markers, so decoding succeeds but no form can be found.
  QImage grey(1200, 900, QImage::Format_Grayscale8);
  grey.fill(200);
  QTest::newRow("no form") << png(grey) << "no form found";
  QTest::newRow("not a picture") << QByteArray("%PDF-1.4 not a photo") << "not a JPEG, PNG or TIFF picture";
  QTest::newRow("empty file") << QByteArray() << "empty";
  // Half of a real photo, so decoding fails partway through.
  QTest::newRow("truncated JPEG") << photo.left(photo.size() / 2) << "cut off";
  QByteArray corrupt = photo;
  // The first four bytes are kept, so the file still begins as the same picture type while its
  // body is garbage.
  for (int i = 4; i < 400; ++i)
    corrupt[i] = char(0x5A ^ i);
  QTest::newRow("corrupt JPEG") << corrupt << "picture";
  // 10000 × 10000 is exactly 100 megapixels, and the message must name that number.
  QTest::newRow("100 megapixels") << pngClaiming(10000, 10000) << "100 megapixels";
  // 60000 × 60000 is 3.6 billion pixels; only the word "megapixels" is required in the message.
  QTest::newRow("decompression bomb") << pngClaiming(60000, 60000) << "megapixels";
  FormContent older = sampleContent();
  older.layoutVersion = LayoutVersion + 1;
  // The page carries a layout version other than the reader's own, and the message must name that
  // version.
  QTest::newRow("another layout version") << png(renderPage(older, 1, 150)) << "layout version 2";
}

void TestPaperForm::badPictures() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, why);
  // One named picture; the reader prefixes each problem with the picture's name.
  const FormReading r = readForm({{QStringLiteral("IMG_0042.jpg"), bytes}});
  QVERIFY(r.formId.isEmpty());
  QVERIFY(r.answers.isEmpty());
  QCOMPARE(r.problems.size(), 1);
  const QString message = r.problems[0].message;
  QVERIFY2(message.startsWith(QStringLiteral("IMG_0042.jpg: ")), qPrintable(message));
  QVERIFY2(message.contains(why), qPrintable(message));
}

void TestPaperForm::readsAWholeForm() {
  const FormContent content = sampleContent();
  std::mt19937 random(56);
  // Both pages are drawn from the same generator, one after the other, so page 2's marks depend on
  // page 1's.
  const FilledPage page1 = fillPage(content, 1, 150, random), page2 = fillPage(content, 2, 150, random);
  FormContent other = content;
  other.formId = newFormId();
  // Page 1 twice, page 2, a page of another form; page 3 missing.
  const FormReading r = readForm({{QStringLiteral("a.png"), png(page1.image)},
                                  {QStringLiteral("b.jpg"), photoOf(content, 1, 9)},
                                  {QStringLiteral("c.png"), png(page2.image)},
                                  {QStringLiteral("d.png"), png(renderPage(other, 3, 150))}});
  QCOMPARE(r.formId, content.formId);
  // Page 1 is listed once even though two pictures of it were given.
  QCOMPARE(r.pagesFound, (QList<int>{1, 2}));
  QCOMPARE(r.pagesMissing, (QList<int>{3}));
  QVERIFY(!r.complete());
  QCOMPARE(r.problems.size(), 1);
  QCOMPARE(r.problems[0].name, QStringLiteral("d.png"));
  QVERIFY(r.problems[0].message.contains(QStringLiteral("another form")));
  // Answers are given for all 119 items, including those on the missing page.
  QCOMPARE(r.answers.size(), 119);
  // Photographed twice with different marks: where the two differ, a person decides.
  int differ = 0;
  for (const ItemReading &a : r.answers)
    differ += a.why == QStringLiteral("two pictures of the page differ");
  QVERIFY(differ > 0);

  const QJsonObject json = toJson(r, QStringLiteral("1402-117"));
  QCOMPARE(json.value(QStringLiteral("code")).toString(), QStringLiteral("1402-117"));
  QCOMPARE(json.value(QStringLiteral("pagesMissing")).toArray(), QJsonArray{3});
  const QJsonArray answers = json.value(QStringLiteral("answers")).toArray();
  QCOMPARE(answers.size(), 119);
  QSet<QString> states;
  for (const QJsonValue &v : answers) {
    const QJsonObject a = v.toObject();
    states << a.value(QStringLiteral("state")).toString();
    if (a.value(QStringLiteral("state")) == QStringLiteral("read"))
      QVERIFY(a.value(QStringLiteral("value")).toInt() >= 0 && !a.contains(QStringLiteral("why")));
    if (a.value(QStringLiteral("state")) == QStringLiteral("uncertain"))
      QVERIFY(!a.value(QStringLiteral("why")).toString().isEmpty());
  }
  // Exactly these three states appear; the disagreeing and missing-page items account for
  // "uncertain".
  QCOMPARE(states, (QSet<QString>{QStringLiteral("read"), QStringLiteral("uncertain"), QStringLiteral("blank")}));
  // The last item is on page 3, which is missing, so its reason names that.
  QCOMPARE(answers.last().toObject().value(QStringLiteral("why")).toString(), QStringLiteral("its page is missing"));
  QCOMPARE(json.value(QStringLiteral("writeIns")).toArray().size(), 2);
}

QTEST_MAIN(TestPaperForm)
#include "tst_paperform.moc"
