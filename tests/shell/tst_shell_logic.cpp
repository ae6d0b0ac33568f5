/*
 * Tests shell rules that need no window. They cover comparing a downloaded version text with the
 * running version, choosing where an executable's data lives, the version caption, the contact
 * block and the skin list file, skin readability, and refusing a second instance on the same
 * folder. Each check builds its own folder where it needs one, so the checks run in any order.
 */
#include "base/Skins.h"
#include "base/Version.h"
#include "shell/SingleInstance.h"
#include "store/Clinic.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vorp;

class TestShellLogic : public QObject {
  Q_OBJECT
private slots:
  // The text's leading number is compared with major and minor joined as digits. With 2 and 4 that
  // gives 24, so "25" is newer and "2.5" is not. With 2 and 10 it gives 210, so "209" is older and
  // "211" newer. " 2 5 " must count as newer, so inner blanks do not end the number. Text with no
  // leading number is never newer.
  void versionRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "24" << 2 << 4 << false;
    QTest::newRow("newer") << "25" << 2 << 4 << true;
    QTest::newRow("dotted is smaller") << "2.5" << 2 << 4 << false;
    QTest::newRow("empty") << "" << 2 << 4 << false;
    QTest::newRow("error page") << "<html>404</html>" << 2 << 4 << false;
    QTest::newRow("trailing newline") << "25\r\n" << 2 << 4 << true;
    QTest::newRow("blanks inside") << " 2 5 " << 2 << 4 << true;
    QTest::newRow("text after number") << "30 new!" << 2 << 4 << true;
    QTest::newRow("minor 10") << "209" << 2 << 10 << false;
    QTest::newRow("minor 10 newer") << "211" << 2 << 10 << true;
  }
  void versionRule() {
    QFETCH(QString, text);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, newer);
    QCOMPARE(version::isNewer(text, major, minor), newer);
  }

  // Where the data lives: a portable (writable, not installed) folder keeps it beside the program;
  // an installed program, or one in a folder it cannot write, uses the machine's data folder.
  void dataFolderOfAnExecutable() {
    // A fresh temporary folder is writable and not an installed location, so the data stays in it.
    // Both sides are compared after cleanPath.
    QTemporaryDir portable;
    QCOMPARE(ProgramDir::forExecutableIn(portable.path()).path(), QDir::cleanPath(portable.path()));
    for (const QString &installed : {QStringLiteral("/usr/bin"), QStringLiteral("/opt/vorp/bin")}) {
      QVERIFY(ProgramDir::isInstalledLocation(installed));
      QCOMPARE(ProgramDir::forExecutableIn(installed).path(), QDir::cleanPath(ProgramDir::machineDataFolder()));
    }
    // This path only begins with the letters of /usr, and it must not count as installed, so a
    // bare prefix match is not enough.
    QVERIFY(!ProgramDir::isInstalledLocation(QStringLiteral("/usrlocal/bin")));
    QTemporaryDir readOnly;
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
    // root writes anywhere, so the folder only counts as unwritable for other users.
    if (!QFileInfo(readOnly.path()).isWritable())
      QCOMPARE(ProgramDir::forExecutableIn(readOnly.path()).path(), QDir::cleanPath(ProgramDir::machineDataFolder()));
    // Write permission is given back so QTemporaryDir can remove the folder when it goes out of
    // scope.
    QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void versionCaption() {
    QCOMPARE(version::caption(2, 4), QStringLiteral("VORP-V: 2.4"));
    // Joining 2 and 10 gives 210, the same reading versionRule depends on.
    QCOMPARE(version::localNumber(2, 10), 210.0);
    // The leading number may carry a sign and an exponent and stops at the first other character,
    // so "-3.5e1x" reads as -35.
    QCOMPARE(version::leadingNumber("-3.5e1x"), -35.0);
  }

  void contactBlock_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    // The keys are T1 to T6. Only non-empty values appear, in key order, each followed by CRLF, so
    // six empty values give an empty block.
    QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << "";
    QTest::newRow("all six") << QStringList{"a@b", "@tg", "@ig", "site", "@tw", "021"}
                             << "a@b\r\n@tg\r\n@ig\r\nsite\r\n@tw\r\n021\r\n";
    QTest::newRow("gaps") << QStringList{"", "@tg", "", "", "", "021"} << "@tg\r\n021\r\n";
  }
  void contactBlock() {
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    store::Row r;
    for (int i = 0; i < 6; ++i)
      r.insert(QStringLiteral("T%1").arg(i + 1), values[i]);
    QCOMPARE(store::clinic::contactBlock(r), expected);
  }

  void skinClamp() {
    // Skin numbers are held to 1..48: zero and negatives go to 1, and 49 goes to 48.
    QCOMPARE(skins::clamp(0), 1);
    QCOMPARE(skins::clamp(-5), 1);
    QCOMPARE(skins::clamp(49), 48);
    QCOMPARE(skins::clamp(17), 17);
  }

  void skinListFile() {
    test::ProgramDirFixture fx;
    QCOMPARE(skins::current(fx.dir()), 1);
    QVERIFY(skins::writeCurrent(fx.dir(), 49).ok());
    QFile f(skins::listFile(fx.dir()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Writing 49 stores the clamped value 48 as text, followed by CRLF.
    QCOMPARE(f.readAll(), QByteArray("48\r\n"));
    f.close();
    // The first value ends at a comma or a line break.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("12,7\r\n");
    f.close();
    QCOMPARE(skins::readListValue(fx.dir()), QStringLiteral("12"));
    QCOMPARE(skins::current(fx.dir()), 12);
    // Garbage or a missing file falls back to the default skin.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("abc");
    f.close();
    QCOMPARE(skins::current(fx.dir()), 1);
    QFile::remove(skins::listFile(fx.dir()));
    QCOMPARE(skins::current(fx.dir()), 1);
    // A missing skin file loads as the empty style sheet (default look), not an error.
    QFile::remove(skins::skinFile(fx.dir(), 5));
    QVERIFY(skins::load(fx.dir(), 5).isEmpty());
    // Skin 6 still has its file, so only the removed skin 5 loads empty.
    QVERIFY(!skins::load(fx.dir(), 6).isEmpty());
  }

  void skinsAreDistinctAndReadable() {
    QSet<QString> sheets;
    for (int n = 1; n <= skins::Count; ++n) {
      const auto p = skins::palette(n);
      sheets.insert(skins::styleSheet(n));
      const QString where = QStringLiteral("skin %1").arg(n);
      // Body text must reach 7.0 against both the window and input backgrounds. That bar is higher
      // than 4.5 for button text and 3.0 for disabled text.
      QVERIFY2(skins::contrast(p.text, p.window) >= 7.0, qPrintable(where + " text"));
      QVERIFY2(skins::contrast(p.text, p.base) >= 7.0, qPrintable(where + " input"));
      QVERIFY2(skins::contrast(p.buttonText, p.button) >= 4.5, qPrintable(where + " button"));
      QVERIFY2(skins::contrast(p.buttonText, p.hover) >= 4.5, qPrintable(where + " hover"));
      QVERIFY2(skins::contrast(p.disabledText, p.button) >= 3.0, qPrintable(where + " disabled"));
    }
    // Every sheet goes into a set, so a size equal to Count shows that no two skins produce the
    // same style sheet.
    QCOMPARE(sheets.size(), skins::Count);
  }

  // The guard is held per folder. A second guard on the same folder is refused while the first
  // lives, and a guard on another folder is still acquired.
  void secondInstanceIsRefused() {
    test::ProgramDirFixture fx;
    shell::SingleInstance first(fx.path());
    QVERIFY(first.acquired());
    shell::SingleInstance second(fx.path());
    QVERIFY(!second.acquired());
    test::ProgramDirFixture other;
    shell::SingleInstance elsewhere(other.path());
    QVERIFY(elsewhere.acquired());
  }
};

VORP_TEST_CLASS(TestShellLogic)
#include "tst_shell_logic.moc"
