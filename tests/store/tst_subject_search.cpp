// Finding subjects by the first letters of a name or group as a clinician types them, on a folder
// and on a server: folded comparison, prefixes, paging, and the search table mended after another
// program (an older copy of this one) changed the subjects without keeping it.

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SubjectSearch.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QTest>

using namespace vorp;
using namespace vorp::store;
namespace f = vorp::store::schema::field;
namespace t = vorp::store::schema::table;

namespace {

QStringList codesFound(Connection &c, const QString &text, SearchField which, int limit = 100) {
  auto found = findSubjects(c, text, which, limit);
  if (!found) {
    qWarning("%s", qPrintable(found.error()));
    return {QStringLiteral("failed")};
  }
  QStringList codes;
  for (const FoundSubject &s : found->subjects)
    codes << s.code;
  return codes;
}

// A statement run on the register past the program, as an older copy of it would write.
bool behindItsBack(const test::ProgramDirFixture &fx, const QString &statement) {
  return fx.server() ? fx.server()->sql(statement) : fx.sql(store::schema::file::Subjects, statement);
}

void registerNames(const test::ProgramDirFixture &fx) {
  fx.addSubject("1", QString::fromUtf8("علي"), QString::fromUtf8("كاظمي")); // Arabic yeh and kaf
  fx.addSubject("2", QString::fromUtf8("علیرضا"), QString::fromUtf8("کریمی"));
  fx.addSubject("3", QString::fromUtf8("علي رضا"), QString::fromUtf8("محمدی"));
  fx.addSubject("4", QString::fromUtf8("علی\u200cرضا"), QString::fromUtf8("نوری"));
  fx.addSubject("5", QString::fromUtf8("مریم"), QString::fromUtf8("عليزاده"));
  fx.addSubject("6", QString::fromUtf8("فاطمة"), QString::fromUtf8("احمدی"));
  fx.addSubject("7", QString::fromUtf8("x' OR '1'='1"), QString::fromUtf8("_%"));
  auto c = fx.subjects();
  QVERIFY(updateByCode(*c, t::Subject, "5", {{f::Group, "B"}}).ok());
  QVERIFY(updateByCode(*c, t::Subject, "6", {{f::Group, QString::fromUtf8("ب۲")}}).ok());
}

} // namespace

class TestSubjectSearch : public QObject {
  Q_OBJECT
private slots:
  void findsAsTyped_data() { test::addEngineRows(); }
  void findsAsTyped() {
    VORP_ENGINE_FIXTURE(fx);
    registerNames(fx);
    auto c = fx.subjects();
    const struct {
      const char *typed;
      SearchField which;
      QStringList codes;
    } cases[] = {
        // A field's matches in the order of that field, then of registration.
        {"علی", SearchField::FirstName, {"1", "2", "3", "4"}},
        {"عل", SearchField::FirstName, {"1", "2", "3", "4"}},
        {"علی رضا", SearchField::FirstName, {"2", "3", "4"}},
        {"علیرض", SearchField::FirstName, {"2", "3", "4"}},
        {"علی\u200cر", SearchField::FirstName, {"2", "3", "4"}},
        {"عَلی", SearchField::FirstName, {"1", "2", "3", "4"}},
        {"فاطمه", SearchField::FirstName, {"6"}},
        {"رضا", SearchField::FirstName, {}},
        {"کاظ", SearchField::LastName, {"1"}},
        {"علی", SearchField::LastName, {"5"}},
        {"b", SearchField::Group, {}},
        {"ب2", SearchField::Group, {"6"}},
        {"x' OR", SearchField::FirstName, {"7"}},
        {"%", SearchField::LastName, {}},
        {"_", SearchField::LastName, {"7"}},
        // Any field, in order of registration.
        {"علی", SearchField::Any, {"1", "2", "3", "4", "5"}},
        {"B", SearchField::Any, {"5"}},
        {"ک", SearchField::Any, {"1", "2"}},
        // Nothing typed (or nothing but blanks): every subject.
        {" \u200c", SearchField::LastName, {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto &k : cases)
      QVERIFY2(codesFound(*c, QString::fromUtf8(k.typed), k.which) == k.codes,
               qPrintable(QString::fromUtf8(k.typed) + ": " +
                          codesFound(*c, QString::fromUtf8(k.typed), k.which).join(',')));
    // What is stored stays as it was typed.
    QCOMPARE(fx.ideRow("1").value(f::FirstName), QString::fromUtf8("علي"));
    QCOMPARE(fx.ideRow("4").value(f::FirstName), QString::fromUtf8("علی\u200cرضا"));
  }

  // Page after page, every match once, in order, also across subjects of one name.
  void pagesFollowOneAnother_data() { test::addEngineRows(); }
  void pagesFollowOneAnother() {
    VORP_ENGINE_FIXTURE(fx);
    for (int i = 1; i <= 7; ++i)
      fx.addSubject(QString::number(i), QString::fromUtf8(i % 2 ? "علي" : "علیرضا"));
    auto c = fx.subjects();
    for (SearchField which : {SearchField::FirstName, SearchField::Any}) {
      QStringList codes;
      SearchCursor after;
      for (int round = 0; round < 10; ++round) {
        auto page = findSubjects(*c, QString::fromUtf8("علی"), which, 2, after);
        QVERIFY2(page.ok(), qPrintable(page.error()));
        for (const FoundSubject &s : page->subjects)
          codes << s.code;
        if (page->subjects.size() < 2)
          break;
        after = page->next;
      }
      const QStringList expected = which == SearchField::Any ? QStringList{"1", "2", "3", "4", "5", "6", "7"}
                                                             : QStringList{"1", "3", "5", "7", "2", "4", "6"};
      QCOMPARE(codes, expected);
    }
  }

  // The program's own changes keep the search in step; another program's are found and mended.
  void followsEveryChange_data() { test::addEngineRows(); }
  void followsEveryChange() {
    VORP_ENGINE_FIXTURE(fx);
    fx.addSubject("1", QString::fromUtf8("علي"));
    fx.addSubject("2", QString::fromUtf8("مریم"));
    auto c = fx.subjects();
    QCOMPARE(codesFound(*c, QString::fromUtf8("علی"), SearchField::FirstName), QStringList{"1"}); // table made here
    const qint64 id2 = rowId(fx.ideRow("2"));
    QVERIFY(updateById(*c, t::Subject, id2, {{f::FirstName, QString::fromUtf8("عليرضا")}}).ok());
    QVERIFY(updateByCode(*c, t::Subject, "1", {{f::FirstName, QString::fromUtf8("حسن")}}).ok());
    QVERIFY(insertRow(*c, t::Subject, {{f::Code, "3"}, {f::FirstName, QString::fromUtf8("علی")}}).ok());
    QCOMPARE(codesFound(*c, QString::fromUtf8("علی"), SearchField::FirstName), (QStringList{"3", "2"}));
    QVERIFY(deleteById(*c, t::Subject, id2).ok());
    QVERIFY(deleteByCode(*c, t::Subject, "3").ok());
    QCOMPARE(codesFound(*c, QString::fromUtf8("علی"), SearchField::FirstName), QStringList{});
    QCOMPARE(codesFound(*c, QString::fromUtf8("حس"), SearchField::FirstName), QStringList{"1"});

    // An older copy of the program registers, renames and deletes without the search table.
    QVERIFY(behindItsBack(fx, QString::fromUtf8(R"(INSERT INTO "IDE" ("Code","FName") VALUES ('4', 'علي اصغر'))")));
    QVERIFY(behindItsBack(fx, QString::fromUtf8(R"(UPDATE "IDE" SET "FName" = 'عليمراد' WHERE "Code" = '1')")));
    // On the connection that searched before: the new subject is found at once, and the renamed
    // one no longer shows under its old name.
    QCOMPARE(codesFound(*c, QString::fromUtf8("علی"), SearchField::FirstName).join(','), QStringLiteral("4"));
    QCOMPARE(codesFound(*c, QString::fromUtf8("حس"), SearchField::FirstName), QStringList{});
    // A connection opened later compares every subject and finds the renamed one too.
    auto later = fx.subjects();
    QCOMPARE(codesFound(*later, QString::fromUtf8("علی"), SearchField::FirstName), (QStringList{"4", "1"}));
    QVERIFY(behindItsBack(fx, R"(DELETE FROM "IDE" WHERE "Code" = '4')"));
    QCOMPARE(codesFound(*later, QString::fromUtf8("علی"), SearchField::FirstName), QStringList{"1"});
    QCOMPARE(fx.ideRow("1").value(f::FirstName), QString::fromUtf8("عليمراد"));
  }
};

VORP_TEST_CLASS(TestSubjectSearch)
#include "tst_subject_search.moc"
