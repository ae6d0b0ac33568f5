/*
 * Fills an empty subjects register with three demonstration subjects. Each subject gets one
 * Subject row, one Answer row and one Activity row under the same code, all written inside a
 * single transaction that commits only after every insert has succeeded.
 */
#include "store/DemoData.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace vorp::store {

Status addDemoSubjects(const ProgramDir &dir) {
  auto conn = Connection::open(dir, schema::file::Subjects);
  if (!conn)
    return conn.status();
  Connection &c = *conn.value();
  // A count that fails reads as 1, so a register whose size cannot be read is refused rather than
  // written to.
  if (rowCount(c, schema::table::Subject).valueOr(1) > 0)
    return Status::failure(QStringLiteral("the register already holds subjects"));
  using namespace schema::field;
  struct Demo {
    const char *code, *first, *last, *sex, *age, *grade;
    int pattern; // 0: not answered; otherwise answers follow a fixed pattern
  };
  const Demo demos[] = {{"1", "آرش", "رحيمي", "پسر", "8", "دوم", 1},
                        {"2", "سارا", "كريمي", "دختر", "12", "ششم", 2},
                        {"3", "بهرام", "نادري", "پسر", "15", "نهم", 0}};
  Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  for (const Demo &d : demos) {
    Row ide{{Code, d.code},
            {FirstName, d.first},
            {LastName, d.last},
            {Sex, d.sex},
            {Age, d.age},
            {Education, d.grade},
            {CompletionDate, "1403/07/15"},
            {RegistrationTime, "10:30:00"},
            {InformantRelation, "مادر"},
            {NotInSchool, "0"},
            {Informant, "مريم"}};
    Row answers{{Code, d.code}};
    if (d.pattern) {
      for (int i = 1; i <= schema::ItemCount; ++i)
        answers.insert(schema::answerField(i), QString::number((i * (d.pattern + 2) + d.pattern) % 3));
      for (auto s : schema::Item56SubFields)
        answers.insert(QLatin1String(s), QStringLiteral("1"));
    }
    // Returning early leaves the transaction uncommitted, so its destructor rolls back every row
    // written before the failure.
    for (auto [table, row] : {std::pair{schema::table::Subject, ide}, std::pair{schema::table::Answer, answers},
                              std::pair{schema::table::Activity, Row{{Code, d.code}}}})
      if (auto r = insertRow(c, table, row); !r)
        return r.status();
  }
  return tx.commit();
}

} // namespace vorp::store
