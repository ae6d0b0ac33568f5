#include "profiles/Comparison.h"
#include "base/PersianFold.h"
#include "base/Texts.h"
#include "profiles/Texts.h"

#include <cmath>
#include <limits>

namespace vorp::profiles {
namespace {

// Figures keep their own order inside the right-to-left rows ("-12", not "12-"): embedded left to
// right, which the table cells honour where they pass over an isolate.
QString figure(const QString &text) { return QChar(0x202A) + text + QChar(0x202C); }

QString tText(std::optional<double> t) {
  return t ? figure(markedTScore(numberText(*t))) : QString::fromUtf8(texts::change::NoT);
}

QString signedText(double v) { return figure(v > 0 ? QStringLiteral("+") + numberText(v) : numberText(v)); }

QString changeWord(Change c) {
  switch (c) {
  case Change::Better:
    return t(texts::change::Better);
  case Change::Worse:
    return t(texts::change::Worse);
  case Change::None:
    break;
  }
  return t(texts::change::None);
}

// The fields a scale's items are: its own, or its members' for a composite.
QStringList fieldsOf(const scoring::Scale &scale) {
  if (scale.kind != scoring::ScaleKind::Composite)
    return scale.itemFields();
  QStringList fields;
  for (const char *member : scale.members)
    if (const scoring::Scale *m = scoring::findScale(QLatin1String(member)))
      fields << m->itemFields();
  return fields;
}

} // namespace

ChangeTable changeTable(const SubjectProfiles &before, const SubjectProfiles &after,
                        const Reliabilities &reliabilities) {
  namespace c = texts::change;
  ChangeTable table;
  table.demonstrationReliabilities = reliabilities.demonstration;
  table.headings = {t(c::ColumnScale),       t(c::ColumnT1),  t(c::ColumnT2),     t(c::ColumnDifference),
                    t(c::ColumnReliability), t(c::ColumnRci), t(c::ColumnChange), t(c::ColumnClinical)};
  for (ProfileKind kind : {ProfileKind::Syndrome, ProfileKind::Dsm}) {
    const Profile &a = kind == ProfileKind::Syndrome ? before.syndrome : before.dsm;
    const Profile &b = kind == ProfileKind::Syndrome ? after.syndrome : after.dsm;
    const QList<ScaleChange> changes = changesBetween(a, b, reliabilities);
    for (int i = 0; i < changes.size(); ++i) {
      const ScaleChange &s = changes[i];
      QString reliability = t(c::NoReliability);
      if (s.reliability) {
        reliability = figure(QString::number(*s.reliability, 'f', 2));
        if (reliabilities.demonstration)
          reliability += t(c::DemonstrationMark);
      }
      QString rci = t(c::NoRci);
      if (s.rci)
        rci = figure(QString::number(*s.rci, 'f', 2));
      else if (!s.t1 || !s.t2)
        rci = t(c::NoT);
      table.rows << QStringList{tableColumnHeading(a, i),
                                tText(s.t1),
                                tText(s.t2),
                                s.difference ? signedText(*s.difference) : t(c::NoT),
                                reliability,
                                rci,
                                changeWord(s.change),
                                s.clinicallySignificant ? t(c::ClinicallySignificant) : QString()};
      table.changes << s;
    }
  }
  return table;
}

bool differentInformants(const store::AdministrationRecord &a, const store::AdministrationRecord &b) {
  return vorp::text::foldForSearch(a.relation) != vorp::text::foldForSearch(b.relation) ||
         vorp::text::foldForSearch(a.informant) != vorp::text::foldForSearch(b.informant);
}

std::optional<std::pair<int, int>> closestInformantPair(const QList<store::AdministrationRecord> &all) {
  std::optional<std::pair<int, int>> best;
  double bestGap = std::numeric_limits<double>::infinity();
  for (int i = 0; i < all.size(); ++i)
    for (int j = i + 1; j < all.size(); ++j) {
      if (!differentInformants(all[i], all[j]))
        continue;
      const auto a = dayNumber(all[i].date), b = dayNumber(all[j].date);
      // Undated ones come after every dated pair; among themselves, neighbours in order first.
      const double gap = a && b ? std::abs(*b - *a) : 1e9 + (j - i);
      if (gap < bestGap) {
        bestGap = gap;
        best = std::make_pair(i, j);
      }
    }
  return best;
}

std::optional<double> ScaleAgreement::percent() const {
  return compared > 0 ? std::optional<double>(100.0 * agreed / compared) : std::nullopt;
}

// Agreement is the share of a scale's items on which the two informants gave the same answer.
// A correlation across the items (Pearson's r, or an intraclass one) is what research reports
// between informants, but on a scale of a few items it is undefined whenever one informant gives
// every item the same answer (all 0 is common on a scale the child has no problem on) and swings
// widely with one item; exact agreement is defined for every scale both informants answered, reads
// at once ("9 of 13 items alike") and is not moved by how many problems the child has. The items
// two points apart are listed beside it, so that the strongest disagreements are seen one by one.
InformantComparison compareInformants(const store::Row &first, const store::Row &second) {
  InformantComparison out;
  for (const QString &field : scoring::problemItemFields()) {
    const auto a = scoring::readAnswer(first.value(field)), b = scoring::readAnswer(second.value(field));
    if (a.state == scoring::AnswerState::Valid && b.state == scoring::AnswerState::Valid &&
        std::abs(a.value - b.value) == 2)
      out.twoPointsApart << ItemDisagreement{field, a.value, b.value};
  }
  for (const scoring::Scale &scale : scoring::Scales) {
    ScaleAgreement s;
    s.scale = QLatin1String(scale.code);
    for (const QString &field : fieldsOf(scale)) {
      const auto a = scoring::readAnswer(first.value(field)), b = scoring::readAnswer(second.value(field));
      if (a.state != scoring::AnswerState::Valid || b.state != scoring::AnswerState::Valid)
        continue;
      ++s.compared;
      if (a.value == b.value)
        ++s.agreed;
    }
    out.scales << s;
  }
  return out;
}

} // namespace vorp::profiles
