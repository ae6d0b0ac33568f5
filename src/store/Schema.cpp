/*
 * Lists each table's columns in creation order, built from the field constants and a few generated
 * name patterns. It answers the store's questions about names: the answer field of an item, the
 * norm columns of a scale, whether a table has a field and how it spells it, and which file holds
 * a table. fieldsFor builds, on first use, one hash of every table's list and name set, and all
 * name lookups go through it. An unknown table therefore yields an empty list, no fields and the
 * name returned unchanged. Lookups try the exact name first and fall back to a case-blind scan.
 */
#include "store/Schema.h"

#include <QHash>
#include <QSet>

namespace vorp::store::schema {

QString answerField(int item) {
  // Asked for every item of every subject when scoring a whole register: the names are made once.
  static const QStringList names = [] {
    QStringList n;
    for (int i = 0; i <= ItemCount; ++i)
      n << QString::number(i);
    return n;
  }();
  // The cached names are indexed by item, 0 to ItemCount; any other number is formatted on each
  // call, so item 7 gives "7" and item 114 gives "114".
  return item >= 0 && item <= ItemCount ? names[item] : QString::number(item);
}

NormColumns normColumns(const QString &scale, bool twelveOrOver) {
  // Asked for every scale of every profile of an export: the names of the sixteen scales are made once.
  static const std::array<QHash<QString, NormColumns>, 2> known = [] {
    std::array<QHash<QString, NormColumns>, 2> k;
    for (int older = 0; older < 2; ++older)
      for (auto code : ScaleCodes) {
        const QString base = QLatin1String(code) + (older ? QStringLiteral("2") : QString());
        k[older].insert(QLatin1String(code), {base, base + QLatin1Char('D')});
      }
    return k;
  }();
  if (auto it = known[twelveOrOver].constFind(scale); it != known[twelveOrOver].constEnd())
    return *it;
  const QString base = twelveOrOver ? scale + QLatin1Char('2') : scale;
  return {base, base + QLatin1Char('D')};
}

QStringList subjectFields() {
  using namespace field;
  return {ID,
          Code,
          FirstName,
          LastName,
          Age,
          Sex,
          Education,
          CompletionDate,
          RegistrationTime,
          BirthDate,
          School,
          NotInSchool,
          FatherOccupation,
          MotherOccupation,
          Informant,
          InformantRelation,
          RawAD,
          RawWD,
          RawSC,
          RawSP,
          RawTP,
          RawAP,
          RawRB,
          RawAG,
          SyndromeInterpretation,
          DsmInterpretation,
          Group};
}

// The order is ID, Code, items 1 to 113 by number, sub-items 56b to 56g, the description of 56,
// then "120" and "121".
QStringList answerFields() {
  QStringList f{field::ID, field::Code};
  for (int i = 1; i <= ItemCount; ++i)
    f << answerField(i);
  for (auto s : Item56SubFields)
    f << s;
  f << field::Item56Description << QStringLiteral("120") << QStringLiteral("121");
  return f;
}

QStringList activityFields() {
  QStringList f{field::ID, field::Code};
  // Sports and hobbies: name, time code and skill code for a, b, c, then the "none" tick.
  for (const char *family : {"Varzesh", "Acti"}) {
    // The part (1 to 3) is the last digit and the row (1 to 3) the tens, after a fixed 1. So
    // Varzesh gives Varzesh111, Varzesh121, Varzesh131, Varzesh112 and so on to Varzesh133, then
    // Varzesh14.
    for (int part = 1; part <= 3; ++part)
      for (int row = 1; row <= 3; ++row)
        f << QStringLiteral("%1%2%3").arg(QLatin1String(family)).arg(1).arg(row * 10 + part);
    f << QStringLiteral("%1%2").arg(QLatin1String(family)).arg(14);
  }
  f << "Kanoontxt1"
    << "Kanoontxt2"
    << "Kanoontxt3";
  // Kanoon and Job follow the same nine-plus-one pattern, after the three Kanoontxt fields.
  for (const char *family : {"Kanoon", "Job"}) {
    for (int part = 1; part <= 3; ++part)
      for (int row = 1; row <= 3; ++row)
        f << QStringLiteral("%1%2%3").arg(QLatin1String(family)).arg(1).arg(row * 10 + part);
    f << QStringLiteral("%1%2").arg(QLatin1String(family)).arg(14);
  }
  f << "Doostsamimi"
    << "Bazidoost"
    << "RaftarBardar"
    << "RaftarAndre"
    << "RaftarEltern"
    << "Alleine"
    << "Namiravad1"
    << "Namiravad";
  // Fourteen fields: Moghayese111, Moghayese121 and so on to Moghayese171 for part 1, then
  // Moghayese112 to Moghayese172.
  for (int part = 1; part <= 2; ++part)
    for (int row = 1; row <= 7; ++row)
      f << QStringLiteral("Moghayese1%1").arg(row * 10 + part);
  // End1 and End1T through End5 and End5T are paired; 6 and 7 have only their T fields.
  for (int i = 1; i <= 5; ++i)
    f << QStringLiteral("End%1").arg(i) << QStringLiteral("End%1T").arg(i);
  f << "End6T"
    << "End7T";
  return f;
}

QStringList questionFields() { return {field::ID, field::QuestionItem, field::QuestionText}; }

QStringList themeFields() {
  using namespace field;
  return {ID, ClinicName, ClinicAddress, Email, Telegram, Instagram, Website, Twitter, Telephone, PrintLogo};
}

// Gives code, then four columns per scale in the order normColumns uses (AD, ADD, AD2, AD2D),
// which makes 1 + 16 × 4 = 65 names.
QStringList normFields() {
  QStringList f{field::NormCode};
  for (auto code : ScaleCodes) {
    const QString s = QLatin1String(code);
    f << s << s + "D" << s + "2" << s + "2D";
  }
  return f;
}

QStringList administrationFields() {
  using namespace field;
  return {ID, Code, Number, Entry, Latest, SubjectRow, AnswerRow, CompetenceRow};
}

namespace {
// `list` keeps creation order and spelling for fieldsOf and spelledField; `names` gives the
// exact-case test in constant time.
struct TableFields {
  QStringList list;
  QSet<QString> names;
};
// Every table's fields, made once: every statement the store builds checks its names against them.
const TableFields *fieldsFor(const QString &t) {
  // Table names are matched exactly, with case, and both norm tables share the same column list.
  static const QHash<QString, TableFields> all = [] {
    QHash<QString, TableFields> a;
    auto add = [&a](const char *table, const QStringList &fields) {
      a.insert(QLatin1String(table), {fields, QSet<QString>(fields.cbegin(), fields.cend())});
    };
    add(table::Subject, subjectFields());
    add(table::Answer, answerFields());
    add(table::Activity, activityFields());
    add(table::Question, questionFields());
    add(table::Theme, themeFields());
    add(table::BoysNorms, normFields());
    add(table::GirlsNorms, normFields());
    add(table::NormsInfo, {field::InfoKey, field::InfoValue});
    add(table::Administration, administrationFields());
    return a;
  }();
  auto it = all.constFind(t);
  return it == all.constEnd() ? nullptr : &*it;
}
} // namespace

QStringList fieldsOf(const QString &t) {
  const TableFields *f = fieldsFor(t);
  return f ? f->list : QStringList();
}

bool hasField(const QString &t, const QString &name) {
  const TableFields *f = fieldsFor(t);
  // A miss in the exact set pays for the case-blind scan, so "fname" still matches FName in IDE.
  return f && (f->names.contains(name) || f->list.contains(name, Qt::CaseInsensitive));
}

// Returns the schema's spelling on a case-blind match, so "fname" gives "FName". An unknown table
// or field returns `name` as given.
QString spelledField(const QString &t, const QString &name) {
  const TableFields *f = fieldsFor(t);
  if (!f || f->names.contains(name))
    return name;
  for (const QString &field : f->list)
    if (field.compare(name, Qt::CaseInsensitive) == 0)
      return field;
  return name;
}

// Any table not named here, unknown names included, maps to the subjects' file.
QString fileOf(const QString &t) {
  if (t == table::Theme)
    return file::Settings;
  if (t == table::BoysNorms || t == table::GirlsNorms || t == table::NormsInfo)
    return file::Norms;
  return file::Subjects;
}

} // namespace vorp::store::schema
