/*
 * Checks the settings logic of the shell against a temporary program folder. It covers how typed
 * numbers are held to a range, how readable each skin's colour pairings are, how logo pictures are
 * read and saved, how question texts are edited, the workstation idle-lock value, and how the
 * clinic row is restored. Data-driven checks pair a _data slot that adds named rows with a slot
 * that fetches them, so each row runs and reports as its own case. Every check that touches files
 * makes its own fixture or QTemporaryDir, so none depends on another having run.
 */
#include "base/Skins.h"
#include "shell/Logo.h"
#include "shell/QuestionEditor.h"
#include "shell/Settings.h"
#include "store/ClinicDetails.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace vorp;

class TestSettingsLogic : public QObject {
  Q_OBJECT
private slots:
  // Each row expects a result held to 1..hi. Empty text and 0 give 1, 49 with hi 48 gives 48, and
  // 500 with hi 113 gives 113. A digit string too long for an int must still clamp to the top, not
  // fail or wrap.
  void clampedNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty counts as below 1") << "" << 48 << 1;
    QTest::newRow("zero") << "0" << 48 << 1;
    QTest::newRow("one above the top") << "49" << 48 << 48;
    QTest::newRow("inside") << "17" << 48 << 17;
    QTest::newRow("leading zero") << "007" << 113 << 7;
    QTest::newRow("question 500") << "500" << 113 << 113;
    QTest::newRow("too long for a number") << "99999999999999999999999" << 113 << 113;
  }
  void clampedNumber() {
    QFETCH(QString, text);
    QFETCH(int, hi);
    QFETCH(int, expected);
    QCOMPARE(shell::settings::clampedNumber(text, 1, hi), expected);
  }

  // Contrast of every pairing the skins draw text with, beyond the basic pairs the shell checks.
  void skinsKeepWarningsSelectionAndDisabledTextReadable() {
    // The loop checks the pairings that skinsAreDistinctAndReadable in the shell logic checks
    // leave out. Text pairs must reach 4.5 and the ticked box 3.0, as measured by skins::contrast.
    for (int n = 1; n <= skins::Count; ++n) {
      const auto p = skins::palette(n);
      const QString sheet = skins::styleSheet(n);
      const QString where = QStringLiteral("skin %1").arg(n);
      QVERIFY2(skins::contrast(skins::alertColor(p), p.window) >= 4.5, qPrintable(where + " warning"));
      QVERIFY2(skins::contrast(p.disabledText, p.base) >= 4.5, qPrintable(where + " disabled input"));
      QVERIFY2(skins::contrast(p.disabledText, p.window) >= 4.5, qPrintable(where + " disabled label"));
      QVERIFY2(skins::contrast(p.accent, p.base) >= 3.0, qPrintable(where + " ticked box"));
      // The selection colour is not a palette field, so it is read back out of the generated
      // sheet. The pattern matches only six lowercase hex digits, so a sheet that writes the
      // colour another way fails at hasMatch before any contrast is tested.
      const QRegularExpression sel(QStringLiteral("selection-color: (#[0-9a-f]{6})"));
      const auto m = sel.match(sheet);
      QVERIFY2(m.hasMatch(), qPrintable(where));
      QVERIFY2(skins::contrast(QColor(m.captured(1)), p.accent) >= 4.5, qPrintable(where + " selection"));
      // Every placeholder of the template was filled.
      QVERIFY2(!sheet.contains(QRegularExpression(QStringLiteral("%\\d"))), qPrintable(where));
    }
  }

  // Acceptance goes by the file's content, not its name. A PNG named .jpg is read and a text file
  // named .jpg is refused. A PPM is refused even though it is a picture.
  void readPicture_data() {
    QTest::addColumn<QByteArray>("format"); // how the file is written; empty: not a picture
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("jpg") << QByteArray("JPEG") << "a.jpg" << true;
    QTest::newRow("bmp") << QByteArray("BMP") << "a.bmp" << true;
    QTest::newRow("png") << QByteArray("PNG") << "a.png" << true;
    QTest::newRow("png named .jpg") << QByteArray("PNG") << "b.jpg" << true;
    QTest::newRow("text named .jpg") << QByteArray() << "c.jpg" << false;
    QTest::newRow("other picture format") << QByteArray("PPM") << "d.ppm" << false;
  }
  void readPicture() {
    QFETCH(QByteArray, format);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(name);
    // An empty format writes a line of plain text in place of an image, under the same name.
    if (format.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("this is not a picture\n");
    } else {
      QImage img(40, 20, QImage::Format_RGB32);
      img.fill(Qt::blue);
      QVERIFY(img.save(path, format.constData()));
    }
    auto r = shell::logo::readPicture(path);
    QCOMPARE(r.ok(), accepted);
    // Only an accepted file is checked for size, which shows it was decoded at 40x20 and not just
    // opened.
    if (accepted)
      QCOMPARE(r->size(), QSize(40, 20));
  }

  // A fully transparent source must come back as a JPEG whose centre pixel is near white, with a
  // gray level above 240.
  void savedLogoIsJpegWithTransparencyOnWhite() {
    test::ProgramDirFixture fx;
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QVERIFY(shell::logo::save(fx.dir(), img).ok());
    QFile f(fx.dir().logoFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(3).startsWith("\xFF\xD8\xFF")); // a JPEG, whatever the source was
    const QImage back(fx.dir().logoFile());
    QVERIFY(qGray(back.pixel(5, 5)) > 240);
  }

  void questionTexts() {
    test::ProgramDirFixture fx;
    // This is a round trip of question 7 through the program folder's storage.
    QVERIFY(shell::questions::writeText(fx.dir(), 7, QStringLiteral("متن تازه")).ok());
    QCOMPARE(shell::questions::readText(fx.dir(), 7).value(), QStringLiteral("متن تازه"));
    // Item 56 is fixed, and numbers outside 1..113 are not questions.
    const QString before56 = shell::questions::readText(fx.dir(), 56).value();
    QVERIFY(!shell::questions::writeText(fx.dir(), 56, QStringLiteral("x")).ok());
    QCOMPARE(shell::questions::readText(fx.dir(), 56).value(), before56);
    QVERIFY(!shell::questions::writeText(fx.dir(), 114, QStringLiteral("x")).ok());
    // A missing row is added rather than the text silently lost.
    {
      // The block ends this connection before readText and writeText work on the folder again.
      auto c = fx.subjects();
      QVERIFY(store::deleteByCode(*c, store::schema::table::Question, QStringLiteral("9")).ok());
    }
    // With its row deleted, question 9 reads as empty text. writeText must then insert the row for
    // the next read to return the new text.
    QVERIFY(shell::questions::readText(fx.dir(), 9).value().isEmpty());
    QVERIFY(shell::questions::writeText(fx.dir(), 9, QStringLiteral("نه")).ok());
    QCOMPARE(shell::questions::readText(fx.dir(), 9).value(), QStringLiteral("نه"));
  }

  // The workstation's idle time before the lock: ten minutes until set, what was set after, held
  // to its range; a file that says nothing usable gives the default, and no export may write it.
  void idleLockMinutes() {
    test::ProgramDirFixture fx;
    QCOMPARE(shell::settings::idleLockMinutes(fx.dir()), 10);
    // Each pair is a value set and the value read back. Zero rises to 1 and 100000 falls to 240.
    // The last pair writes 10 again before the file is overwritten below.
    const std::pair<int, int> cases[] = {{3, 3}, {0, 1}, {100000, 240}, {10, 10}};
    for (auto [set, read] : cases) {
      QVERIFY(shell::settings::setIdleLockMinutes(fx.dir(), set));
      QCOMPARE(shell::settings::idleLockMinutes(fx.dir()), read);
    }
    const QString file = fx.dir().file(QLatin1String(store::WorkstationFile));
    // An unparsable value under the key and bytes that are no settings file at all must both read
    // as the default 10.
    for (const char *content : {"[lock]\nidleMinutes=soon\n", "not a settings file at all \x01"}) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(content);
      f.close();
      QCOMPARE(shell::settings::idleLockMinutes(fx.dir()), 10);
    }
    QVERIFY(!store::refuseProgramFile(fx.dir(), file));
  }

  void clinicRowIsAddedWhenMissing() {
    test::ProgramDirFixture fx;
    // Emptying the theme table leaves both saves with no row to update. Between them they must end
    // with a single row that holds both the clinic name and the print-logo flag.
    QVERIFY(
        fx.sql(store::schema::file::Settings, QStringLiteral("DELETE FROM \"%1\"").arg(store::schema::table::Theme)));
    QVERIFY(store::clinic::savePrintLogo(fx.dir(), true).ok());
    QVERIFY(store::clinic::saveDetails(fx.dir(), {{store::schema::field::ClinicName, QStringLiteral("آرامش")}}).ok());
    auto rows = store::selectAll(*fx.settings(), store::schema::table::Theme);
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().value(store::schema::field::ClinicName), QStringLiteral("آرامش"));
    QCOMPARE(rows->first().value(store::schema::field::PrintLogo), QStringLiteral("1"));
  }
};

VORP_TEST_CLASS(TestSettingsLogic)
#include "tst_settings_logic.moc"
