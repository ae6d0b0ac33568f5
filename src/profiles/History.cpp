/*
 * Builds a child's history of administrations. dayNumber turns Persian dates into approximate day
 * counts, which historyOf uses to order entries. historyOf reads the administrations under the
 * ViewScores action, profiles each one whose particulars select norms, then sorts them stably by
 * date. The remaining functions turn administrations into display texts and pull lines or T-scores
 * out of finished profiles.
 */
#include "profiles/History.h"
#include "base/Digits.h"
#include "profiles/Texts.h"

#include <QRegularExpression>
#include <algorithm>

namespace vorp::profiles {

std::optional<double> dayNumber(const QString &date) {
  // The year has three or four digits, and any single non-digit separates the parts. Digits are
  // converted to Latin first, so Persian digits match too.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{3,4})\\D(\\d{1,2})\\D(\\d{1,2})\\s*$"));
  const auto m = re.match(vorp::digits::toLatin(date));
  if (!m.hasMatch())
    return std::nullopt;
  const int y = m.captured(1).toInt(), month = m.captured(2).toInt(), d = m.captured(3).toInt();
  // Months 1 to 6 have 31 days, 7 to 11 have 30.
  const int before = month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30;
  return y * 365.2422 + before + d;
}

Result<QList<HistoryEntry>> historyOf(store::Connection &subjects, store::Connection &norms, bool demonstration,
                                      const QString &code) {
  using R = Result<QList<HistoryEntry>>;
  auto all = store::viewAdministrations(subjects, store::AuditedAction::ViewScores, code);
  if (!all)
    return all.failure();
  QList<HistoryEntry> out;
  out.reserve(all->size());
  for (store::AdministrationRecord &a : all.value()) {
    HistoryEntry e;
    e.problem = problemOf(scoring::particulars(a.subject));
    // Only an administration whose particulars select norms is profiled; the others keep empty
    // profiles and carry their problem.
    if (e.problem == ProfileProblem::None) {
      auto p = profilesOfAdministration(a, norms, demonstration);
      // An error from profilesOfAdministration fails the whole history.
      if (!p)
        return p.failure();
      e.profiles = std::move(p.value());
    }
    // The record is moved only after profiling, which reads it.
    e.record = std::move(a);
    out << std::move(e);
  }
  // Numbered as they were entered; a paper form entered late still takes its place by its date.
  std::stable_sort(out.begin(), out.end(), [](const HistoryEntry &a, const HistoryEntry &b) {
    const auto x = dayNumber(a.record.date), y = dayNumber(b.record.date);
    // Dated entries come before undated ones, and entries with equal dates or no dates compare
    // equal, so stable_sort keeps them in the order they were read.
    return x && (!y || *x < *y);
  });
  return R(std::move(out));
}

QString entryText(store::EntryRoute entry) {
  switch (entry) {
  case store::EntryRoute::Screen:
    return QString::fromUtf8(texts::EntryScreen);
  case store::EntryRoute::Sheet:
    return QString::fromUtf8(texts::EntrySheet);
  case store::EntryRoute::Workbook:
    return QString::fromUtf8(texts::EntryWorkbook);
  case store::EntryRoute::Converted:
    break;
  }
  // Converted reaches this line after the switch, as does any value the switch does not list.
  return QString::fromUtf8(texts::EntryConverted);
}

QString administrationLabel(const store::AdministrationRecord &a) {
  QStringList who;
  // Relation and informant are trimmed and empty ones dropped, so a relation alone appears without
  // the ": " separator.
  for (const QString &part : {a.relation.trimmed(), a.informant.trimmed()})
    if (!part.isEmpty())
      who << part;
  const QString informant = who.join(QStringLiteral(": "));
  // The date is wrapped by ltr so its digits keep their order in right-to-left text.
  return QString::fromUtf8(texts::AdministrationLabel).arg(a.id).arg(vorp::texts::ltr(a.date), informant);
}

QList<ProgressLine> progressLines(const QList<HistoryEntry> &entries, ProfileKind kind) {
  QList<ProgressLine> lines;
  for (const HistoryEntry &e : entries)
    if (e.profiles)
      lines << ProgressLine{administrationLabel(e.record),
                            kind == ProfileKind::Syndrome ? e.profiles->syndrome : e.profiles->dsm};
  return lines;
}

std::optional<double> tScoreOf(const Profile &profile, const QString &scale) {
  for (const ScaleLine &l : profile.scales)
    if (l.code == scale)
      return l.hasNorm ? std::optional<double>(l.t) : std::nullopt;
  return std::nullopt;
}

} // namespace vorp::profiles
