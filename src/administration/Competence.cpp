/*
 * Builds the competence form once, as sections of fields whose names are columns of the Activity
 * table, and turns stored values into summary wording. sections() keeps the built list in a
 * function-local static, and field() searches it by name. summary() keeps only fields whose
 * wording is non-empty and drops sections that end up empty. derived() computes flag fields from
 * text fields, and load and save read and write the subject's first Activity row, inserting one
 * with the code when there is none.
 */
#include "administration/Competence.h"
#include "administration/Texts.h"
#include "base/Texts.h"
#include "store/Schema.h"

namespace vorp::administration::competence {
namespace {
namespace comp = texts::competence;

// Translates each text of a fixed array, keeping its order.
template <size_t N> QStringList list(const char *const (&items)[N]) {
  QStringList l;
  for (const char *s : items)
    l << t(s);
  return l;
}

// The order matters: wording() uses a stored digit as an index into this list, so "0" reads as
// DontKnow and "3" as AboveAverage.
QStringList ratings() { return {t(comp::DontKnow), t(comp::BelowAverage), t(comp::Average), t(comp::AboveAverage)}; }
const char *const RowLetters[] = {comp::RowA, comp::RowB, comp::RowC};

// The form's grid fields: <family>1<row><part>, e.g. Job132 for job c's rating.
QString gridField(const char *family, int row, int part) {
  // Example: gridField("Varzesh", 2, 3) gives "Varzesh123".
  return QLatin1String(family) + QLatin1Char('1') + QString::number(row) + QString::number(part);
}

// Sports and hobbies: name, time and skill for a, b, c (fields <family>1<row><part>), then "none".
Section namedWithRatings(const char *title, const char *family, const char *nameLabel, const QStringList &names,
                         const char *secondRating, const char *noneLabel, Kind nameKind) {
  // Rows a, b and c each add a name field, offered the given names as choices, and two ratings;
  // the closing tick uses the field <family>14.
  Section s{t(title), {}};
  for (int row = 1; row <= 3; ++row) {
    // The row letter fills the label's %1, and the finished name in turn fills the %1 of both
    // rating labels.
    const QString name = t(nameLabel).arg(t(RowLetters[row - 1]));
    s.fields << Field{gridField(family, row, 1), nameKind, name, names};
    s.fields << Field{gridField(family, row, 2), Kind::Rating, t(secondRating).arg(name), ratings()};
    s.fields << Field{gridField(family, row, 3), Kind::Rating, t(comp::SkillVsPeers).arg(name), ratings()};
  }
  s.fields << Field{QLatin1String(family) + QStringLiteral("14"), Kind::Tick, t(noneLabel), {}};
  return s;
}

QList<Section> build() {
  QList<Section> all;
  all << namedWithRatings(comp::Sports, "Varzesh", comp::SportName, list(comp::SportList), comp::TimeVsPeers,
                          comp::NoneOf, Kind::Name);
  all << namedWithRatings(comp::Hobbies, "Acti", comp::HobbyName, list(comp::HobbyList), comp::TimeVsPeers,
                          comp::NoneOf, Kind::Name);

  // A club's name is free text in Kanoontxt<row>, not a grid field, so part 1 of the grid,
  // Kanoon1<row>1, is left for derived() to fill.
  Section clubs{t(comp::Clubs), {}};
  for (int row = 1; row <= 3; ++row) {
    const QString name = t(comp::ClubName).arg(t(RowLetters[row - 1]));
    clubs.fields << Field{QStringLiteral("Kanoontxt%1").arg(row), Kind::Text, name, {}};
    clubs.fields << Field{gridField("Kanoon", row, 2), Kind::Rating, t(comp::OrderVsPeers).arg(name), ratings()};
    clubs.fields << Field{gridField("Kanoon", row, 3), Kind::Rating, t(comp::SkillVsPeers).arg(name), ratings()};
  }
  clubs.fields << Field{QStringLiteral("Kanoon14"), Kind::Tick, t(comp::Nothing), {}};
  all << clubs;

  // Jobs have no part 2 field here; Job1<row>2 is set by derived() from whether the job's name is
  // given.
  Section jobs{t(comp::Jobs), {}};
  for (int row = 1; row <= 3; ++row) {
    const QString name = t(comp::JobName).arg(t(RowLetters[row - 1]));
    jobs.fields << Field{gridField("Job", row, 1), Kind::Name, name, list(comp::JobList)};
    jobs.fields << Field{gridField("Job", row, 3), Kind::Rating, t(comp::HowWellVsPeers).arg(name), ratings()};
  }
  jobs.fields << Field{QStringLiteral("Job14"), Kind::Tick, t(comp::Nothing), {}};
  all << jobs;

  // For caption fields wording() shows whatever is stored, trimmed, rather than looking it up in
  // the choices.
  all << Section{t(comp::Friends),
                 {Field{QStringLiteral("Doostsamimi"),
                        Kind::Caption,
                        t(comp::CloseFriends),
                        {t(comp::FriendsNone), t(comp::FriendsOne), t(comp::FriendsTwoThree), t(comp::FriendsFourUp)}},
                  Field{QStringLiteral("Bazidoost"),
                        Kind::Caption,
                        t(comp::TimesWithFriends),
                        {t(comp::LessThanOnce), t(comp::OnceOrTwice), t(comp::ThreeOrMore)}}}};

  const QStringList compared{t(comp::Worse), t(comp::Same), t(comp::Better)};
  // Only the siblings comparison offers a leading "has none" choice ahead of the three shared
  // ones.
  all << Section{t(comp::Comparisons),
                 {Field{QStringLiteral("RaftarBardar"), Kind::Caption, t(comp::WithSiblings),
                        QStringList{t(comp::HasNone)} + compared},
                  Field{QStringLiteral("RaftarAndre"), Kind::Caption, t(comp::WithOtherChildren), compared},
                  Field{QStringLiteral("RaftarEltern"), Kind::Caption, t(comp::WithParents), compared},
                  Field{QStringLiteral("Alleine"), Kind::Caption, t(comp::Alone), compared}}};

  Section school{t(comp::School), {}};
  school.fields << Field{QStringLiteral("Namiravad1"), Kind::Tick, t(comp::NotAtSchool), {}};
  school.fields << Field{QStringLiteral("Namiravad"), Kind::Text, t(comp::NotAtSchoolReason), {}};
  const QStringList results{t(comp::Failing), t(comp::BelowAverageSchool), t(comp::AverageSchool),
                            t(comp::AboveAverageSchool)};
  // Seven subject rows: Moghayese1<row>1 holds the subject's name and Moghayese1<row>2 its result.
  for (int row = 1; row <= 7; ++row) {
    school.fields << Field{gridField("Moghayese", row, 1), Kind::Text, t(comp::SchoolSubject).arg(row), {}};
    school.fields << Field{gridField("Moghayese", row, 2), Kind::Caption, t(comp::SchoolSubjectResult).arg(row),
                           results};
  }
  const char *const questions[] = {comp::SpecialClass, comp::RepeatedGrade, comp::SchoolProblems, comp::ProblemsEnded,
                                   comp::Illness};
  // End1 to End5 each pair a yes/no caption with a free-text explanation End<i>T, labelled with
  // the question itself.
  for (int i = 1; i <= 5; ++i) {
    const QString q = t(questions[i - 1]);
    school.fields << Field{QStringLiteral("End%1").arg(i), Kind::Caption, q, {t(comp::Yes), t(comp::No)}};
    school.fields << Field{QStringLiteral("End%1T").arg(i), Kind::Text, t(comp::Explain).arg(q), {}};
  }
  school.fields << Field{QStringLiteral("End6T"), Kind::LongText, t(comp::MostConcern), {}};
  school.fields << Field{QStringLiteral("End7T"), Kind::LongText, t(comp::BestQualities), {}};
  all << school;
  return all;
}
} // namespace

const QList<Section> &sections() {
  // Built on the first call only; field() returns pointers into this list, which live until the
  // program ends.
  static const QList<Section> all = build();
  return all;
}

// Returns the first field with that name in section order, or nullptr when none has it.
const Field *field(const QString &name) {
  for (const Section &s : sections())
    for (const Field &f : s.fields)
      if (f.name == name)
        return &f;
  return nullptr;
}

QString wording(const Field &f, const QString &stored) {
  switch (f.kind) {
  case Kind::Rating: {
    bool ok = false;
    const int i = stored.toInt(&ok);
    // Only one character that parses within the choices counts: with four ratings "2" gives
    // choices[2], while "03", "4" or "x" give nothing.
    return ok && stored.size() == 1 && i >= 0 && i < f.choices.size() ? f.choices[i] : QString();
  }
  case Kind::Tick:
    // Only exactly "1" reads as ticked; anything else shows nothing.
    return stored == QLatin1String("1") ? t(comp::Ticked) : QString();
  case Kind::Caption:
  case Kind::Name:
  case Kind::Text:
  case Kind::LongText:
    // Whitespace-only text counts as empty, so summary() leaves the field out.
    return stored.trimmed().isEmpty() ? QString() : stored.trimmed();
  }
  // Reached only for a Kind value outside the listed cases.
  return QString();
}

store::Row derived(const store::Row &values) {
  store::Row d;
  // A flag is "1" when its source field has non-whitespace text, else "0".
  auto filled = [&](const QString &name) { return values.value(name).trimmed().isEmpty() ? "0" : "1"; };
  for (int row = 1; row <= 3; ++row) {
    // Example: Kanoontxt2 "x" gives Kanoon121 = "1", and an empty Job111 gives Job112 = "0".
    d.insert(gridField("Kanoon", row, 1), filled(QStringLiteral("Kanoontxt%1").arg(row)));
    d.insert(gridField("Job", row, 2), filled(gridField("Job", row, 1)));
  }
  return d;
}

QList<SummarySection> summary(const store::Row &row) {
  QList<SummarySection> out;
  for (const Section &s : sections()) {
    SummarySection part{s.title, {}};
    for (const Field &f : s.fields) {
      const QString w = wording(f, row.value(f.name));
      if (!w.isEmpty())
        part.lines << f.label + QStringLiteral(": ") + QString(w).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (!part.lines.isEmpty())
      out << part;
  }
  return out;
}

Result<std::optional<store::Row>> load(store::Connection &c, const QString &code) {
  return store::firstByCode(c, store::schema::table::Activity, code);
}

Status save(store::Connection &c, const QString &code, const store::Row &values) {
  // With nothing to write, no transaction is started and nothing is read.
  if (values.isEmpty())
    return Status::success();
  // The lookup and the write share one transaction, and every failing step returns before the
  // commit.
  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  auto row = store::firstByCode(c, store::schema::table::Activity, code);
  if (!row)
    return row.failure();
  if (row->has_value()) {
    // Only the columns in values are written, so other stored fields keep their values.
    if (auto s = store::updateById(c, store::schema::table::Activity, store::rowId(**row), values); !s)
      return s;
  } else {
    store::Row fresh = values;
    fresh.insert(store::schema::field::Code, code);
    if (auto id = store::insertRow(c, store::schema::table::Activity, fresh); !id)
      return id.failure();
  }
  return tx.commit();
}

} // namespace vorp::administration::competence
