#include "administration/Competence.h"
#include "administration/Texts.h"
#include "store/Schema.h"

namespace vorp::administration::competence {
namespace {
namespace t = texts::competence;
QString u(const char *s) { return QString::fromUtf8(s); }

template <size_t N> QStringList list(const char *const (&items)[N]) {
  QStringList l;
  for (const char *s : items)
    l << u(s);
  return l;
}

QStringList ratings() { return {u(t::DontKnow), u(t::BelowAverage), u(t::Average), u(t::AboveAverage)}; }
const char *const RowLetters[] = {t::RowA, t::RowB, t::RowC};

// The form's grid fields: <family>1<row><part>, e.g. Job132 for job c's rating.
QString gridField(const char *family, int row, int part) {
  return QLatin1String(family) + QLatin1Char('1') + QString::number(row) + QString::number(part);
}

// Sports and hobbies: name, time and skill for a, b, c (fields <family>1<row><part>), then "none".
Section namedWithRatings(const char *title, const char *family, const char *nameLabel, const QStringList &names,
                         const char *secondRating, const char *noneLabel, Kind nameKind) {
  Section s{u(title), {}};
  for (int row = 1; row <= 3; ++row) {
    const QString name = u(nameLabel).arg(u(RowLetters[row - 1]));
    s.fields << Field{gridField(family, row, 1), nameKind, name, names};
    s.fields << Field{gridField(family, row, 2), Kind::Rating, u(secondRating).arg(name), ratings()};
    s.fields << Field{gridField(family, row, 3), Kind::Rating, u(t::SkillVsPeers).arg(name), ratings()};
  }
  s.fields << Field{QLatin1String(family) + QStringLiteral("14"), Kind::Tick, u(noneLabel), {}};
  return s;
}

QList<Section> build() {
  QList<Section> all;
  all << namedWithRatings(t::Sports, "Varzesh", t::SportName, list(t::SportList), t::TimeVsPeers, t::NoneOf,
                          Kind::Name);
  all << namedWithRatings(t::Hobbies, "Acti", t::HobbyName, list(t::HobbyList), t::TimeVsPeers, t::NoneOf, Kind::Name);

  Section clubs{u(t::Clubs), {}};
  for (int row = 1; row <= 3; ++row) {
    const QString name = u(t::ClubName).arg(u(RowLetters[row - 1]));
    clubs.fields << Field{QStringLiteral("Kanoontxt%1").arg(row), Kind::Text, name, {}};
    clubs.fields << Field{gridField("Kanoon", row, 2), Kind::Rating, u(t::OrderVsPeers).arg(name), ratings()};
    clubs.fields << Field{gridField("Kanoon", row, 3), Kind::Rating, u(t::SkillVsPeers).arg(name), ratings()};
  }
  clubs.fields << Field{QStringLiteral("Kanoon14"), Kind::Tick, u(t::Nothing), {}};
  all << clubs;

  Section jobs{u(t::Jobs), {}};
  for (int row = 1; row <= 3; ++row) {
    const QString name = u(t::JobName).arg(u(RowLetters[row - 1]));
    jobs.fields << Field{gridField("Job", row, 1), Kind::Name, name, list(t::JobList)};
    jobs.fields << Field{gridField("Job", row, 3), Kind::Rating, u(t::HowWellVsPeers).arg(name), ratings()};
  }
  jobs.fields << Field{QStringLiteral("Job14"), Kind::Tick, u(t::Nothing), {}};
  all << jobs;

  all << Section{u(t::Friends),
                 {Field{QStringLiteral("Doostsamimi"),
                        Kind::Caption,
                        u(t::CloseFriends),
                        {u(t::FriendsNone), u(t::FriendsOne), u(t::FriendsTwoThree), u(t::FriendsFourUp)}},
                  Field{QStringLiteral("Bazidoost"),
                        Kind::Caption,
                        u(t::TimesWithFriends),
                        {u(t::LessThanOnce), u(t::OnceOrTwice), u(t::ThreeOrMore)}}}};

  const QStringList compared{u(t::Worse), u(t::Same), u(t::Better)};
  all << Section{
      u(t::Comparisons),
      {Field{QStringLiteral("RaftarBardar"), Kind::Caption, u(t::WithSiblings), QStringList{u(t::HasNone)} + compared},
       Field{QStringLiteral("RaftarAndre"), Kind::Caption, u(t::WithOtherChildren), compared},
       Field{QStringLiteral("RaftarEltern"), Kind::Caption, u(t::WithParents), compared},
       Field{QStringLiteral("Alleine"), Kind::Caption, u(t::Alone), compared}}};

  Section school{u(t::School), {}};
  school.fields << Field{QStringLiteral("Namiravad1"), Kind::Tick, u(t::NotAtSchool), {}};
  school.fields << Field{QStringLiteral("Namiravad"), Kind::Text, u(t::NotAtSchoolReason), {}};
  const QStringList results{u(t::Failing), u(t::BelowAverageSchool), u(t::AverageSchool), u(t::AboveAverageSchool)};
  for (int row = 1; row <= 7; ++row) {
    school.fields << Field{gridField("Moghayese", row, 1), Kind::Text, u(t::SchoolSubject).arg(row), {}};
    school.fields << Field{gridField("Moghayese", row, 2), Kind::Caption, u(t::SchoolSubjectResult).arg(row), results};
  }
  const char *const questions[] = {t::SpecialClass, t::RepeatedGrade, t::SchoolProblems, t::ProblemsEnded, t::Illness};
  for (int i = 1; i <= 5; ++i) {
    const QString q = u(questions[i - 1]);
    school.fields << Field{QStringLiteral("End%1").arg(i), Kind::Caption, q, {u(t::Yes), u(t::No)}};
    school.fields << Field{QStringLiteral("End%1T").arg(i), Kind::Text, u(t::Explain).arg(q), {}};
  }
  school.fields << Field{QStringLiteral("End6T"), Kind::LongText, u(t::MostConcern), {}};
  school.fields << Field{QStringLiteral("End7T"), Kind::LongText, u(t::BestQualities), {}};
  all << school;
  return all;
}
} // namespace

const QList<Section> &sections() {
  static const QList<Section> all = build();
  return all;
}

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
    return ok && stored.size() == 1 && i >= 0 && i < f.choices.size() ? f.choices[i] : QString();
  }
  case Kind::Tick:
    return stored == QLatin1String("1") ? u(t::Ticked) : QString();
  case Kind::Caption:
  case Kind::Name:
  case Kind::Text:
  case Kind::LongText:
    return stored.trimmed().isEmpty() ? QString() : stored.trimmed();
  }
  return QString();
}

store::Row derived(const store::Row &values) {
  store::Row d;
  auto filled = [&](const QString &name) { return values.value(name).trimmed().isEmpty() ? "0" : "1"; };
  for (int row = 1; row <= 3; ++row) {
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
  return store::firstByCode(c, schema::table::Activity, code);
}

Status save(store::Connection &c, const QString &code, const store::Row &values) {
  if (values.isEmpty())
    return Status::success();
  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  auto row = store::firstByCode(c, schema::table::Activity, code);
  if (!row)
    return row.failure();
  if (row->has_value()) {
    if (auto s = store::updateById(c, schema::table::Activity, store::rowId(**row), values); !s)
      return s;
  } else {
    store::Row fresh = values;
    fresh.insert(schema::field::Code, code);
    if (auto id = store::insertRow(c, schema::table::Activity, fresh); !id)
      return id.failure();
  }
  return tx.commit();
}

} // namespace vorp::administration::competence
