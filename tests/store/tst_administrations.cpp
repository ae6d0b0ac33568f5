#include "store/Administrations.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

// What a child's own three rows hold, to compare before and after.
struct ChildRows {
  Row ide, answers, competence;
  bool operator==(const ChildRows &) const = default;
};
ChildRows childRows(Connection &c, const QString &code) {
  return {firstByCode(c, t::Subject, code)->value_or(Row()), firstByCode(c, t::Answer, code)->value_or(Row()),
          firstByCode(c, t::Activity, code)->value_or(Row())};
}

void setScored(Connection &c, const QString &code, const QString &score, const QString &note) {
  QVERIFY(
      updateByCode(c, t::Subject, code, {{f::RawAD, score}, {f::SyndromeInterpretation, note}, {f::Informant, "مریم"}})
          .ok());
  QVERIFY(updateByCode(c, t::Activity, code, {{"Varzesh111", "شنا"}}).ok());
}

NewAdministration on(const QString &date, std::optional<QString> informant = std::nullopt) {
  NewAdministration n;
  n.entry = EntryRoute::Screen;
  n.date = date;
  n.time = "09:00:00";
  n.informant = std::move(informant);
  return n;
}

} // namespace

// Every administration of a child kept; the latest where the child's rows always were.
class TestAdministrations : public QObject {
  Q_OBJECT
private slots:
  // A register of today, whose subjects file has no table of administrations yet: each child reads
  // as one administration, and the next start adds the table without changing a row.
  void registerOfTodayIsOneAdministrationPerChild_data() { test::addEngineRows(); }
  void registerOfTodayIsOneAdministrationPerChild() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "1");
    fx.addSubject("2", QStringLiteral("سارا"));
    QVERIFY(test::dropTable(fx, store::schema::table::Administration));
    auto c = fx.subjects();
    setScored(*c, "1", "13", QStringLiteral("یادداشت"));
    const ChildRows before = childRows(*c, "1");

    auto all = administrationsOf(*c, "1");
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(all->size(), 1);
    const AdministrationRecord &a = all->first();
    QCOMPARE(a.id, 1);
    QVERIFY(a.latest);
    QCOMPARE(a.entry, EntryRoute::Converted);
    QCOMPARE(a.date, QStringLiteral("1402/05/09"));
    QCOMPARE(a.relation, QStringLiteral("مادر"));
    QCOMPARE(a.informant, QStringLiteral("مریم"));
    QCOMPARE(a.storedScores.first(), QStringLiteral("13"));
    QCOMPARE(a.interpretation, QStringLiteral("یادداشت"));
    QCOMPARE(a.answers.value("7"), QStringLiteral("1"));
    QCOMPARE(a.competence.value("Varzesh111"), QStringLiteral("شنا"));
    QVERIFY(administrationsOf(*c, "no such code")->isEmpty());

    c.reset();
    auto ensured = ensureDataFiles(fx.dir());
    QVERIFY2(ensured.ok(), qPrintable(ensured.error()));
    QVERIFY(ensured->isEmpty());
    c = fx.subjects();
    auto kept = rowCount(*c, t::Administration); // fails while the table is missing
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    QCOMPARE(*kept, 0);
    QCOMPARE(childRows(*c, "1"), before);
    QCOMPARE(administrationsOf(*c, "2")->size(), 1);
  }

  // A new administration sets the latest aside exactly as it was and starts the child's rows
  // empty, keeping the particulars; earlier ones stay as they were through later ones.
  void newAdministrationsKeepTheEarlierOnes_data() { test::addEngineRows(); }
  void newAdministrationsKeepTheEarlierOnes() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "2");
    fx.addSubject("2");
    fx.answerAll("2", "0");
    auto c = fx.subjects();
    setScored(*c, "1", "26", QStringLiteral("اول"));
    const ChildRows first = childRows(*c, "1");
    const ChildRows other = childRows(*c, "2");

    auto second = beginAdministration(*c, "1", on("1403/01/10", QStringLiteral("رضا")));
    QVERIFY2(second.ok(), qPrintable(second.error()));
    QCOMPARE(*second, 2);
    auto all = administrationsOf(*c, "1");
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(all->size(), 2);
    const AdministrationRecord &earlier = all->at(0);
    QCOMPARE(earlier.id, 1);
    QVERIFY(!earlier.latest);
    QCOMPARE(earlier.entry, EntryRoute::Converted);
    QCOMPARE(earlier.subject, first.ide);
    QCOMPARE(earlier.answers, first.answers);
    QCOMPARE(earlier.competence, first.competence);
    QCOMPARE(earlier.informant, QStringLiteral("مریم"));
    const AdministrationRecord &now = all->at(1);
    QCOMPARE(now.id, 2);
    QVERIFY(now.latest);
    QCOMPARE(now.entry, EntryRoute::Screen);
    QCOMPARE(now.date, QStringLiteral("1403/01/10"));
    QCOMPARE(now.informant, QStringLiteral("رضا"));
    QCOMPARE(now.relation, QStringLiteral("مادر")); // not given: the latest's
    QCOMPARE(now.subject.value(f::FirstName), first.ide.value(f::FirstName));
    QVERIFY(now.storedScores.first().isEmpty());
    QVERIFY(now.interpretation.isEmpty());
    QVERIFY(now.answers.value("7").isEmpty());
    QVERIFY(now.competence.value("Varzesh111").isEmpty());
    // The child's rows are the same rows, emptied: an older copy of the program finds them where it looks.
    QCOMPARE(rowId(now.subject), rowId(first.ide));
    QCOMPARE(rowId(now.answers), rowId(first.answers));
    QCOMPARE(childRows(*c, "2"), other);

    fx.answerAll("1", "1");
    for (const QString &date : {QStringLiteral("1403/04/01"), QStringLiteral("1403/07/01")})
      QVERIFY(beginAdministration(*c, "1", on(date)).ok());
    all = administrationsOf(*c, "1");
    QCOMPARE(all->size(), 4);
    for (int i = 0; i < 4; ++i)
      QCOMPARE(all->at(i).id, i + 1);
    QCOMPARE(all->at(0).answers, first.answers);
    QCOMPARE(all->at(1).answers.value("7"), QStringLiteral("1"));
    QCOMPARE(all->at(2).date, QStringLiteral("1403/04/01"));
    QVERIFY(all->at(2).answers.value("7").isEmpty());
    QCOMPARE(all->at(3).date, QStringLiteral("1403/07/01"));
    auto one = administrationOf(*c, "1", 2);
    QVERIFY(one.ok() && one->has_value());
    QCOMPARE((*one)->date, QStringLiteral("1403/01/10"));
    QVERIFY(!administrationOf(*c, "1", 5)->has_value());

    auto latest = latestOfEveryCode(*c);
    QVERIFY(latest.ok());
    QCOMPARE(latest->value("1").id, 4);
    QCOMPARE(latest->value("1").entry, EntryRoute::Screen);
    QVERIFY(!latest->contains("2"));
    QStringList seen;
    QVERIFY(forEachEarlierAdministration(*c, [&](const AdministrationRecord &a) {
              seen << a.code + "/" + QString::number(a.id);
            }).ok());
    QCOMPARE(seen, (QStringList{"1/1", "1/2", "1/3"}));
  }

  // No subject, no administration: nothing is written.
  void newAdministrationOfAnUnknownCodeChangesNothing_data() { test::addEngineRows(); }
  void newAdministrationOfAnUnknownCodeChangesNothing() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    auto c = fx.subjects();
    QVERIFY(!beginAdministration(*c, "9", on("1403/01/10")).ok());
    QCOMPARE(*rowCount(*c, t::Administration), 0);
  }

  // Deleting one of three administrations. An earlier one goes and the later ones move down a number;
  // a deleted latest gives the child's rows back to the one before it (its answers, competence
  // record, scores, interpretation, date and informant), while a particular corrected since (the
  // name) stays corrected. The other administrations, and other children, are untouched.
  void deletingOneKeepsTheOthers_data() {
    test::addEngineColumn();
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("dates"); // left, oldest first
    for (test::Engine e : test::AllEngines) {
      test::newEngineRow(e, "first") << 1 << QStringList{"1403/01/10", "1403/07/01"};
      test::newEngineRow(e, "middle") << 2 << QStringList{"1402/05/09", "1403/07/01"};
      test::newEngineRow(e, "latest") << 3 << QStringList{"1402/05/09", "1403/01/10"};
    }
  }
  void deletingOneKeepsTheOthers() {
    QFETCH(int, deleted);
    QFETCH(QStringList, dates);
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.answerAll("1", "2");
    fx.addSubject("2");
    auto c = fx.subjects();
    setScored(*c, "1", "26", QStringLiteral("اول"));
    QVERIFY(beginAdministration(*c, "1", on("1403/01/10", QStringLiteral("رضا"))).ok());
    fx.answerAll("1", "1");
    setScored(*c, "1", "13", QStringLiteral("دوم"));
    const ChildRows second = childRows(*c, "1");
    QVERIFY(beginAdministration(*c, "1", on("1403/07/01")).ok());
    fx.answerAll("1", "0");
    QVERIFY(updateByCode(*c, t::Subject, "1", {{f::FirstName, QStringLiteral("علی‌رضا")}}).ok());
    const auto before = administrationsOf(*c, "1");
    const ChildRows other = childRows(*c, "2");

    const Status s = deleteAdministration(*c, "1", deleted);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    const auto after = administrationsOf(*c, "1");
    QVERIFY2(after.ok(), qPrintable(after.error()));
    QStringList left;
    for (const AdministrationRecord &a : *after)
      left << a.date;
    QCOMPARE(left, dates);
    QCOMPARE(after->at(0).id, 1);
    QCOMPARE(after->at(1).id, 2);
    QVERIFY(after->at(1).latest);
    // Each one left is what it was, under its new number.
    int kept = 0;
    for (const AdministrationRecord &was : *before) {
      if (was.id == deleted)
        continue;
      const AdministrationRecord &is = after->at(kept++);
      QCOMPARE(is.answers, was.answers);
      QCOMPARE(is.competence, was.competence);
      QCOMPARE(is.storedScores, was.storedScores);
      QCOMPARE(is.interpretation, was.interpretation);
      QCOMPARE(is.informant, was.informant);
      QCOMPARE(is.entry, was.entry);
    }
    if (deleted == 3) {
      const ChildRows now = childRows(*c, "1");
      QCOMPARE(now.answers, second.answers);
      QCOMPARE(now.competence, second.competence);
      Row ide = second.ide;
      ide.insert(f::FirstName, QStringLiteral("علی‌رضا"));
      QCOMPARE(now.ide, ide);
    }
    QCOMPARE(childRows(*c, "2"), other);
  }

  // What cannot be deleted changes nothing: an administration the child does not have, the child's
  // only one, a code nobody has.
  void deletionsRefusedChangeNothing_data() {
    test::addEngineColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("id");
    for (test::Engine e : test::AllEngines) {
      test::newEngineRow(e, "no such administration") << "1" << 3;
      test::newEngineRow(e, "the only one") << "2" << 1;
      test::newEngineRow(e, "no such child") << "9" << 1;
    }
  }
  void deletionsRefusedChangeNothing() {
    QFETCH(QString, code);
    QFETCH(int, id);
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1");
    fx.addSubject("2");
    auto c = fx.subjects();
    QVERIFY(beginAdministration(*c, "1", on("1403/01/10")).ok());
    const auto rows = [&] {
      QList<QList<Row>> all;
      for (const char *table : {t::Subject, t::Answer, t::Activity, t::Administration})
        all << *selectAll(*c, table);
      return all;
    };
    const auto before = rows();
    QVERIFY(!deleteAdministration(*c, code, id).ok());
    QCOMPARE(rows(), before);
  }
};

VORP_TEST_CLASS(TestAdministrations)
#include "tst_administrations.moc"
