/*
 * Tests the answer-entry logic without a window: reading the item box, encoding a choice, the
 * answer sheet's layout, its key filter and its Typing counter, and AnswerRecord's load, commit
 * and reload on a folder fixture. The tests that count writes install a trigger on the Answer
 * table that adds one row to a side table for each updated row. answerUpdates then reads how many
 * updates reached Answer since the trigger was installed, so it must be called after
 * countAnswerUpdates.
 */
#include "administration/AnswerRecord.h"
#include "administration/AnswerSheet.h"
#include "administration/ItemPages.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QTest>
#include <optional>

// This lets QFETCH carry an optional route, with an empty optional meaning that no window set one.
Q_DECLARE_METATYPE(std::optional<vorp::store::EntryRoute>)

using namespace vorp;
using namespace vorp::administration;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

Q_DECLARE_METATYPE(vorp::administration::ItemNotice)
Q_DECLARE_METATYPE(vorp::administration::Choice)

namespace {
// Counts the UPDATE statements that reach the Answer table (one per row per statement).
void countAnswerUpdates(const test::ProgramDirFixture &fx) {
  QVERIFY(fx.sql(store::schema::file::Subjects, "CREATE TABLE updates (n INTEGER)"));
  // SQLite triggers fire once per row, so a single UPDATE of one subject's row adds exactly one
  // row to updates.
  QVERIFY(fx.sql(store::schema::file::Subjects,
                 "CREATE TRIGGER counting AFTER UPDATE ON \"Answer\" BEGIN INSERT INTO updates VALUES (1); END"));
}
int answerUpdates(const test::ProgramDirFixture &fx) {
  const auto rows = fx.query(store::schema::file::Subjects, "SELECT count(*) FROM updates");
  // This returns -1 if the count query yields nothing, which keeps a failed query apart from zero
  // updates.
  return rows.isEmpty() ? -1 : rows.first().first().toInt();
}
} // namespace

class TestAdministrationLogic : public QObject {
  Q_OBJECT
private slots:
  // Items run from 1 to 112. An empty or non-numeric box clears the question and is corrected to
  // "1". Anything above 112 is corrected to "112" with the End notice, and a negative number to
  // "1" with Start. Leading zeros are read as the number. A zero stays as typed with item 0, which
  // keeps the page.
  void itemChange_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("clears");
    QTest::addColumn<ItemNotice>("notice");
    QTest::addColumn<QString>("corrected"); // null: the box is left as typed
    QTest::addColumn<int>("item");
    QTest::newRow("empty") << "" << true << ItemNotice::None << "1" << 0;
    QTest::newRow("zero keeps the page") << "0" << false << ItemNotice::None << QString() << 0;
    QTest::newRow("first") << "1" << false << ItemNotice::None << QString() << 1;
    QTest::newRow("grouped") << "56" << false << ItemNotice::None << QString() << 56;
    QTest::newRow("last") << "112" << false << ItemNotice::None << QString() << 112;
    QTest::newRow("leading zeros") << "05" << false << ItemNotice::None << QString() << 5;
    QTest::newRow("zeros only") << "000" << false << ItemNotice::None << QString() << 0;
    QTest::newRow("zeros before last") << "000112" << false << ItemNotice::None << QString() << 112;
    QTest::newRow("one past the end") << "113" << false << ItemNotice::End << "112" << 0;
    QTest::newRow("200") << "200" << false << ItemNotice::End << "112" << 0;
    // A value past any int still reports End rather than wrapping to some other item.
    QTest::newRow("beyond any int") << "99999999999999999999" << false << ItemNotice::End << "112" << 0;
    QTest::newRow("back from zero") << "-1" << false << ItemNotice::Start << "1" << 0;
    QTest::newRow("not a number") << "x" << true << ItemNotice::None << "1" << 0;
  }
  void itemChange() {
    QFETCH(QString, box);
    QFETCH(bool, clears);
    QFETCH(ItemNotice, notice);
    QFETCH(QString, corrected);
    QFETCH(int, item);
    const ItemChange c = itemChangeFor(box);
    QCOMPARE(c.clearQuestion, clears);
    QCOMPARE(c.notice, notice);
    QCOMPARE(c.correctedText.has_value(), !corrected.isNull());
    if (c.correctedText) {
      QCOMPARE(*c.correctedText, corrected);
      // A corrected box is itself a valid item, so the correction cannot loop.
      QCOMPARE(itemChangeFor(*c.correctedText).item, corrected.toInt());
    }
    QCOMPARE(c.item, item);
  }

  void choices_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Choice>("choice");
    // Only exactly "0", "1" and "2" map to a choice; a space or a leading zero gives None.
    // Round-tripping through storedValue is checked only for real choices.
    QTest::newRow("0") << "0" << Choice::NotTrue;
    QTest::newRow("1") << "1" << Choice::SomewhatTrue;
    QTest::newRow("2") << "2" << Choice::VeryTrue;
    QTest::newRow("empty") << "" << Choice::None;
    QTest::newRow("3") << "3" << Choice::None;
    QTest::newRow("padded") << " 1" << Choice::None;
    QTest::newRow("two digits") << "01" << Choice::None;
  }
  void choices() {
    QFETCH(QString, stored);
    QFETCH(Choice, choice);
    QCOMPARE(choiceOf(stored), choice);
    if (choice != Choice::None)
      QCOMPARE(storedValue(choice), stored);
  }

  void groupedSubItemsAddressTheirFields() {
    QStringList fields;
    for (const SubItem &s : groupedSubItems()) {
      fields << s.field;
      QVERIFY(store::schema::hasField(t::Answer, s.field));
      // Of the seven sub-items of 56, only 56d carries a described flag.
      QCOMPARE(s.described, s.field == QLatin1String("56d"));
    }
    QCOMPARE(fields, (QStringList{"56", "56b", "56c", "56d", "56e", "56f", "56g"}));
    // A 300-character description is cut to 254 characters, and a short one comes back unchanged.
    QCOMPARE(limitDescription(QString(300, 'x')).size(), 254);
    QCOMPARE(limitDescription(QStringLiteral("كوتاه")), QStringLiteral("كوتاه"));
  }

  void sheetBoxes_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("next"); // 0: none
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // The rows trace the layout: each column holds 20 boxes, so box 21 starts column 1 and box 55
    // sits at column 2, row 14. Boxes 56 and 113 have no field and are skipped by nextBox (55 to
    // 57, 112 to 114). The sub-items of 56 sit at boxes 114 to 120, which continue column 5 from
    // row 12, and 120 has no next box.
    QTest::newRow("1") << 1 << "1"
                       << "1" << 2 << 0 << 0;
    QTest::newRow("10 ends a block") << 10 << "10"
                                     << "10" << 11 << 0 << 9;
    QTest::newRow("20") << 20 << "20"
                        << "20" << 21 << 0 << 19;
    QTest::newRow("21 starts column two") << 21 << "21"
                                          << "21" << 22 << 1 << 0;
    QTest::newRow("55 skips 56") << 55 << "55"
                                 << "55" << 57 << 2 << 14;
    QTest::newRow("56 unbound") << 56 << ""
                                << "" << 57 << 2 << 15;
    QTest::newRow("57") << 57 << "57"
                        << "57" << 58 << 2 << 16;
    QTest::newRow("112 skips 113") << 112 << "112"
                                   << "112" << 114 << 5 << 11;
    QTest::newRow("113 unbound") << 113 << ""
                                 << "" << 114 << 5 << 12;
    QTest::newRow("56a") << 114 << "56"
                         << "56 الف" << 115 << 5 << 12;
    QTest::newRow("56d") << 117 << "56d"
                         << "56 د" << 118 << 5 << 15;
    QTest::newRow("56g is last") << 120 << "56g"
                                 << "56 ز" << 0 << 5 << 18;
  }
  void sheetBoxes() {
    QFETCH(int, box);
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(int, next);
    QFETCH(int, column);
    QFETCH(int, row);
    QCOMPARE(sheet::fieldOf(box), field);
    QCOMPARE(sheet::isOnSheet(box), !field.isEmpty());
    QCOMPARE(sheet::labelOf(box), label);
    QCOMPARE(sheet::nextBox(box).value_or(0), next);
    if (!field.isEmpty()) {
      QCOMPARE(sheet::cellOf(box).column, column);
      QCOMPARE(sheet::cellOf(box).row, row);
      // Shift+Tab and the "previous" arrows walk the same order back.
      if (next)
        QCOMPARE(sheet::previousBox(next).value_or(0), box);
    }
  }

  void sheetCellsAreDistinct() {
    QSet<QPair<int, int>> cells;
    int boxes = 0;
    for (int n = sheet::FirstBox; n <= sheet::LastBox; ++n) {
      if (!sheet::isOnSheet(n))
        continue;
      ++boxes;
      const auto c = sheet::cellOf(n);
      // Every bound box must fall inside the sheet's grid.
      QVERIFY(c.column >= 0 && c.column < sheet::Columns && c.row >= 0 && c.row < sheet::RowsPerColumn);
      cells.insert({c.column, c.row});
    }
    // There are 111 numbered items with a field (item 56 has none) plus 7 sub-items. Equal counts
    // of boxes and cells prove that no two bound boxes share a cell.
    QCOMPARE(boxes, 111 + 7);
    QCOMPARE(cells.size(), boxes);
  }

  void sheetKeys_data() {
    QTest::addColumn<bool>("backspace");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Only a single 0, 1 or 2 is accepted, in Latin, Persian or Arabic-Indic digits, along with
    // backspace and keys that type no text, such as arrows.
    QTest::newRow("0") << false << "0" << true;
    QTest::newRow("1") << false << "1" << true;
    QTest::newRow("2") << false << "2" << true;
    QTest::newRow("backspace") << true << "\b" << true;
    QTest::newRow("3") << false << "3" << false;
    QTest::newRow("letter") << false << "a" << false;
    QTest::newRow("minus") << false << "-" << false;
    QTest::newRow("Persian two") << false << "۲" << true;
    QTest::newRow("Persian zero") << false << "۰" << true;
    QTest::newRow("Arabic-Indic one") << false << "١" << true;
    QTest::newRow("Persian three") << false << "۳" << false;
    QTest::newRow("two digits") << false << "12" << false;
    QTest::newRow("tab") << false << "\t" << false;
    QTest::newRow("enter") << false << "\r" << false;
    QTest::newRow("arrow") << false << "" << true;
  }
  void sheetKeys() {
    QFETCH(bool, backspace);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(sheet::acceptsKey(backspace, typed), accepted);
  }

  void sheetCountsChangesAndWritesAtTwenty() {
    sheet::Typing typing;
    // Filling the boxes from the database is not typing.
    QVERIFY(!typing.boxChanged(5).focusBox);
    QCOMPARE(typing.changes(), 0);
    typing.keyPressed();
    // After a key, each change counts and moves the focus to the next box, as in 3 leading to 4.
    for (int i = 1; i <= 19; ++i) {
      const auto a = typing.boxChanged(i);
      QCOMPARE(a.focusBox.value_or(0), i + 1);
      QVERIFY(!a.write);
    }
    QCOMPARE(typing.changes(), 19);
    // The last box neither moves nor counts.
    QVERIFY(!typing.boxChanged(sheet::LastBox).focusBox);
    QCOMPARE(typing.changes(), 19);
    // The 20th counted change (19 plus this one) asks for a write and resets the count to 0.
    QVERIFY(typing.boxChanged(55).write);
    QCOMPARE(typing.changes(), 0);
    typing.boxChanged(1);
    // written() clears any count left by changes since the last write.
    typing.written();
    QCOMPARE(typing.changes(), 0);
    typing.startLoading();
    QCOMPARE(typing.marker(), sheet::Typing::Marker::Loading);
  }

  void commitWritesChangedFieldsInOneStatement() {
    test::ProgramDirFixture fx;
    fx.addSubject("4");
    fx.setAnswers("4", {{"7", "2"}, {"9", "3"}});
    auto c = fx.subjects();
    // The trigger is installed after setAnswers, so setup writes are not counted.
    countAnswerUpdates(fx);
    auto r = AnswerRecord::load(*c, "4");
    QVERIFY(r.ok());
    AnswerRecord rec = r.value();
    QVERIFY(rec.hasRow());
    QCOMPARE(rec.value("7"), QStringLiteral("2"));
    // Nothing changed: nothing written.
    QVERIFY(rec.commit(*c).ok());
    QCOMPARE(answerUpdates(fx), 0);
    // Every item gets i % 3, so item 1 and item 112 both store "1"; item 9 is set to "0" here and
    // then put back.
    for (int i = 1; i <= 112; ++i)
      rec.setValue(store::schema::answerField(i), QString::number(i % 3));
    rec.setValue("9", "3"); // back to the stored value: no change
    rec.setValue(f::Item56Description, "عينک");
    QVERIFY(!rec.changedFields().contains("9"));
    // Another window writes item 9 meanwhile; this record's commit must not put the old value back.
    QVERIFY(store::updateByCode(*c, t::Answer, "4", {{"9", "1"}}).ok());
    const int before = answerUpdates(fx);
    QVERIFY(rec.commit(*c).ok());
    // More than a hundred changed fields reach the table in one UPDATE of one row.
    QCOMPARE(answerUpdates(fx) - before, 1);
    QVERIFY(!rec.hasChanges());
    const store::Row stored = fx.answerRow("4");
    QCOMPARE(stored.value("1"), QStringLiteral("1"));
    QCOMPARE(stored.value("112"), QStringLiteral("1"));
    QCOMPARE(stored.value("9"), QStringLiteral("1"));
    QCOMPARE(stored.value(f::Item56Description), QStringLiteral("عينک"));
  }

  void failedCommitKeepsTheChanges() {
    test::ProgramDirFixture fx;
    fx.addSubject("4");
    auto c = fx.subjects();
    AnswerRecord rec = AnswerRecord::load(*c, "4").value();
    rec.setValue("3", "2");
    // The subject was deleted in another window meanwhile.
    QVERIFY(store::deleteByCode(*c, t::Answer, "4").ok());
    // The commit fails because the row is gone. The pending value is kept for a retry, and no row
    // is re-created.
    const Status s = rec.commit(*c);
    QVERIFY(!s.ok());
    QVERIFY(!s.error().isEmpty());
    QVERIFY(rec.hasChanges());
    QCOMPARE(rec.value("3"), QStringLiteral("2"));
    // Not silently re-created either.
    QCOMPARE(store::rowCount(*c, t::Answer).value(), 0);
  }

  void subjectWithoutRowGetsOneAtFirstCommit() {
    test::ProgramDirFixture fx;
    fx.addSubject("8");
    auto c = fx.subjects();
    QVERIFY(store::deleteByCode(*c, t::Answer, "8").ok());
    AnswerRecord rec = AnswerRecord::load(*c, "8").value();
    QVERIFY(!rec.hasRow());
    QVERIFY(rec.value("1").isEmpty());
    rec.setValue("1", "0");
    rec.setValue("56g", "2");
    // With no Answer row, the first commit inserts one. Later commits update it, so the code still
    // has one row.
    QVERIFY(rec.commit(*c).ok());
    QVERIFY(rec.hasRow());
    rec.setValue("2", "1");
    QVERIFY(rec.commit(*c).ok());
    QCOMPARE(store::selectByCode(*c, t::Answer, "8")->size(), 1);
    const store::Row stored = fx.answerRow("8");
    QCOMPARE(stored.value("1"), QStringLiteral("0"));
    QCOMPARE(stored.value("2"), QStringLiteral("1"));
    QCOMPARE(stored.value("56g"), QStringLiteral("2"));
  }

  void reloadKeepsChangesNotYetWritten() {
    test::ProgramDirFixture fx;
    fx.addSubject("4");
    auto c = fx.subjects();
    AnswerRecord rec = AnswerRecord::load(*c, "4").value();
    rec.setValue("1", "2");
    QVERIFY(store::updateByCode(*c, t::Answer, "4", {{"1", "0"}, {"2", "1"}}).ok());
    // Reload takes the stored values for untouched fields (item 2 becomes "1") but keeps the
    // pending value of item 1, which stays the only changed field.
    QVERIFY(rec.reload(*c).ok());
    QCOMPARE(rec.value("1"), QStringLiteral("2"));
    QCOMPARE(rec.value("2"), QStringLiteral("1"));
    QCOMPARE(rec.changedFields(), QStringList{"1"});
  }

  // The answers a window writes say how the latest administration is being entered; a record no
  // window set a route on (a register of today) leaves it unsaid, and a reload keeps the route.
  void commitsRecordTheEntryRoute_data() {
    QTest::addColumn<std::optional<store::EntryRoute>>("route");
    QTest::newRow("on screen") << std::optional(store::EntryRoute::Screen);
    QTest::newRow("answer sheet") << std::optional(store::EntryRoute::Sheet);
    QTest::newRow("none set") << std::optional<store::EntryRoute>();
  }
  void commitsRecordTheEntryRoute() {
    QFETCH(std::optional<store::EntryRoute>, route);
    test::ProgramDirFixture fx;
    fx.addSubject("4");
    auto c = fx.subjects();
    AnswerRecord rec = AnswerRecord::load(*c, "4").value();
    if (route)
      rec.setEntryRoute(*route);
    // The reload comes between setting the route and committing, so the route must survive a
    // reload. Two commits must still give a single administration, which falls back to Converted
    // when no route was set.
    QVERIFY(rec.reload(*c).ok());
    rec.setValue("1", "2");
    QVERIFY(rec.commit(*c).ok());
    rec.setValue("2", "1");
    QVERIFY(rec.commit(*c).ok());
    QCOMPARE(fx.answerRow("4").value("2"), QStringLiteral("1"));
    auto all = store::administrationsOf(*c, "4");
    QVERIFY(all.ok());
    QCOMPARE(all->size(), 1);
    QCOMPARE(all->first().entry, route.value_or(store::EntryRoute::Converted));
  }

  void ensureRowsAddsOnlyWhatIsMissing_data() {
    QTest::addColumn<QStringList>("removed");
    QTest::newRow("both present") << QStringList{};
    QTest::newRow("no answers") << QStringList{t::Answer};
    QTest::newRow("no activity") << QStringList{t::Activity};
    QTest::newRow("neither") << QStringList{t::Answer, t::Activity};
  }
  void ensureRowsAddsOnlyWhatIsMissing() {
    QFETCH(QStringList, removed);
    test::ProgramDirFixture fx;
    fx.addSubject("6");
    fx.setAnswers("6", {{"1", "2"}});
    auto c = fx.subjects();
    for (const QString &table : removed)
      QVERIFY(store::deleteByCode(*c, table, "6").ok());
    // The second call must add nothing: each table ends with exactly one row, an existing Answer
    // row keeps its "2", and a re-added one is empty.
    QVERIFY(ensureAnswerRows(*c, "6").ok());
    QVERIFY(ensureAnswerRows(*c, "6").ok());
    for (const char *table : {t::Answer, t::Activity})
      QCOMPARE(store::selectByCode(*c, table, "6")->size(), 1);
    // An existing row keeps its answers.
    QCOMPARE(fx.answerRow("6").value("1"), removed.contains(t::Answer) ? QString() : QStringLiteral("2"));
  }
};

VORP_TEST_CLASS(TestAdministrationLogic)
#include "tst_administration_logic.moc"
