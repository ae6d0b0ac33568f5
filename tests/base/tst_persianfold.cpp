// The folding every search compares by: each pair of texts a Persian reader takes as the same text
// folds to one form, and texts a reader tells apart stay apart.

#include "base/PersianFold.h"
#include "support/TestMain.h"

#include <QTest>

using vorp::text::foldForSearch;

// Each pair is checked through foldForSearch alone: sameText needs equal folds, differentText
// needs different ones.
class TestPersianFold : public QObject {
  Q_OBJECT
private slots:
  void sameText_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("Arabic yeh") << QString::fromUtf8("علي") << QString::fromUtf8("علی");
    QTest::newRow("alef maksura") << QString::fromUtf8("موسى") << QString::fromUtf8("موسی");
    QTest::newRow("yeh with hamza") << QString::fromUtf8("پائیز") << QString::fromUtf8("پاییز");
    QTest::newRow("Arabic kaf") << QString::fromUtf8("كريم") << QString::fromUtf8("کریم");
    QTest::newRow("teh marbuta") << QString::fromUtf8("فاطمة") << QString::fromUtf8("فاطمه");
    QTest::newRow("heh with yeh above") << QString::fromUtf8("خانۀ") << QString::fromUtf8("خانه");
    QTest::newRow("heh doachashmee") << QString::fromUtf8("ھادی") << QString::fromUtf8("هادی");
    QTest::newRow("harakat") << QString::fromUtf8("مُحَمَّد") << QString::fromUtf8("محمد");
    QTest::newRow("tanwin and superscript alef") << QString::fromUtf8("رحمٰنً") << QString::fromUtf8("رحمن");
    QTest::newRow("tatweel") << QString::fromUtf8("مـــریم") << QString::fromUtf8("مریم");
    // Hamza forms of alef fold to bare alef, and the blank between the words goes too, so the two
    // words match one run of letters.
    QTest::newRow("alef with hamza") << QString::fromUtf8("أحمد إمام") << QString::fromUtf8("احمدامام");
    QTest::newRow("waw with hamza") << QString::fromUtf8("مؤمن") << QString::fromUtf8("مومن");
    QTest::newRow("non-joiner") << QString::fromUtf8("علی\u200cرضا") << QString::fromUtf8("علیرضا");
    QTest::newRow("blank") << QString::fromUtf8("علی رضا") << QString::fromUtf8("علیرضا");
    // A tab and a no-break space are dropped just like an ordinary blank.
    QTest::newRow("blanks around and inside") << QString::fromUtf8(" علی \t رضا\u00a0") << QString::fromUtf8("علیرضا");
    QTest::newRow("joiner, zero-width space, marks, isolates")
        << QString::fromUtf8("\u2067علی\u200d\u200bرضا\u200f\u2069\ufeff") << QString::fromUtf8("علیرضا");
    QTest::newRow("Persian digits") << QString::fromUtf8("۱۲۳۴۵۶۷۸۹۰") << "1234567890";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩") << "0123456789";
    // Presentation forms fold to the base letters they display.
    QTest::newRow("presentation forms") << QString::fromUtf8("\ufedb\ufeae\ufef3\ufee2") << QString::fromUtf8("کریم");
    QTest::newRow("everything at once") << QString::fromUtf8("عَلي\u200cرضا كاظمي ۱۲")
                                        << QString::fromUtf8("علیرضاکاظمی12");
  }
  void sameText() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QCOMPARE(foldForSearch(a), foldForSearch(b));
  }

  void differentText_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // آ is a letter of its own to a Persian reader; so are the letters folding must not merge.
    QTest::newRow("alef with madda") << QString::fromUtf8("آرش") << QString::fromUtf8("ارش");
    QTest::newRow("heh and teh") << QString::fromUtf8("فاطمه") << QString::fromUtf8("فاطمت");
    QTest::newRow("kaf and gaf") << QString::fromUtf8("کل") << QString::fromUtf8("گل");
    // Folding does not lower-case Latin letters, and it keeps punctuation.
    QTest::newRow("Latin case is kept") << "B"
                                        << "b";
    QTest::newRow("punctuation is kept") << "O'Neil"
                                         << "ONeil";
  }
  void differentText() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QVERIFY(foldForSearch(a) != foldForSearch(b));
  }

  // Both sides are folded before comparing, so a prefix typed with a blank matches a name written
  // with a non-joiner and Arabic yeh.
  void prefixes() {
    QVERIFY(vorp::text::foldedStartsWith(QString::fromUtf8("علي\u200cرضا"), QString::fromUtf8("علی ر")));
    QVERIFY(!vorp::text::foldedStartsWith(QString::fromUtf8("رضا"), QString::fromUtf8("علی")));
    // Text made only of blanks and a non-joiner folds to an empty string.
    QCOMPARE(foldForSearch(QString::fromUtf8(" \u200c ")), QString());
  }
};

VORP_TEST_CLASS(TestPersianFold)
#include "tst_persianfold.moc"
