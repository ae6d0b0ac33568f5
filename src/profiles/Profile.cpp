/*
 * Turns a subject's raw scores into profiles: it finds each scale's row in the norm table of the
 * subject's sex, reads the T-score and percentile from the age group's columns, and sorts the
 * T-score into a range. buildProfile walks the scales in chart order and calls scaleLine for each
 * one. scaleLine reads stored T-score texts with leadingNumber and marks them with markedTScore.
 * NormTable::load either reads a whole table or, for one subject, only the cells that both of its
 * profiles read. The texts the reports print (subject line, interpretation) are then built from a
 * finished Profile.
 */
#include "profiles/Profile.h"
#include "profiles/Texts.h"
#include "store/Schema.h"

namespace vorp::profiles {

Range rangeOf(double t) {
  // Same as t >= 70 for whole numbers, but a decimal score such as 69.5 also counts as clinical,
  // while 69 is borderline and 64.5 is normal.
  if (t > ClinicalFrom - 1)
    return Range::Clinical;
  if (t >= BorderlineFrom)
    return Range::Borderline;
  return Range::Normal;
}

QString rangeName(Range r) {
  switch (r) {
  case Range::Normal:
    return QStringLiteral("normal");
  case Range::Borderline:
    return QStringLiteral("borderline");
  case Range::Clinical:
    return QStringLiteral("clinical");
  case Range::None:
    break;
  }
  // Range::None leaves the switch through its break, so it gets "none" here, as does any value
  // outside the enum.
  return QStringLiteral("none");
}

namespace {
// A plain whole number of up to nine digits without a leading zero, the usual form of a stored
// T-score: its value and its shortest text are known without a round trip through double.
bool isPlainWholeNumber(const QString &text) {
  const qsizetype n = text.size();
  // Nine digits keep toInt inside int range (999999999 at most). A leading zero sends "07" down
  // the slow path, so the shown text becomes "7".
  if (n == 0 || n > 9 || (n > 1 && text[0] == QLatin1Char('0')))
    return false;
  for (QChar c : text)
    if (c.unicode() < '0' || c.unicode() > '9')
      return false;
  return true;
}
} // namespace

std::optional<double> leadingNumber(const QString &text) {
  if (isPlainWholeNumber(text))
    return double(text.toInt());
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && text[i].isSpace())
    ++i;
  const int start = i;
  // A sign counts only when it comes directly before the digits; "- 5" finds no digits and gives
  // nothing.
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
    ++i;
  auto isDigit = [&](int k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
  int digits = 0;
  while (isDigit(i)) {
    ++i;
    ++digits;
  }
  // A dot counts only when a digit follows it, so "67." reads as 67 and ".5" as 0.5. "67-B" stops
  // at the '-' and reads as 67, which is what lets markedTScore take a text it has already marked.
  if (i < n && text[i] == QLatin1Char('.') && isDigit(i + 1)) {
    ++i;
    while (isDigit(i)) {
      ++i;
      ++digits;
    }
  }
  // No exponent is read: "1e3" gives 1, because only the digits before the 'e' are taken.
  if (digits == 0)
    return std::nullopt;
  bool ok = false;
  // Only the scanned part is converted, with any trailing text such as a range marker left out.
  const double v = text.mid(start, i - start).toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// Fifteen significant digits in 'g' form drop trailing zeros: 67.0 gives "67" and 7.5 gives "7.5".
QString numberText(double v) { return QString::number(v, 'g', 15); }

QString markedTScore(const QString &tText) {
  const auto t = leadingNumber(tText);
  if (!t)
    return tText;
  // A plain whole number is shown as stored; anything else is rewritten from its value. " 67.0"
  // and "67-B" both become "67" before marking, so a marked text comes back unchanged.
  const QString shown = isPlainWholeNumber(tText) ? tText : numberText(*t);
  switch (rangeOf(*t)) {
  case Range::Borderline:
    return shown + QStringLiteral("-B");
  case Range::Clinical:
    return shown + QStringLiteral("-C");
  default:
    return shown;
  }
}

QString normTableFor(scoring::Sex sex) {
  return QString::fromLatin1(sex == scoring::Sex::Boy ? store::schema::table::BoysNorms
                                                      : store::schema::table::GirlsNorms);
}

bool twelveOrOver(double ageYears) { return ageYears >= 12; }

// --- norm table ---

void NormTable::add(store::Row r) {
  const QString code = r.value(QLatin1String(store::schema::field::NormCode));
  // On a repeated code, the first row inserted is kept and later ones are dropped.
  if (!m_rows.contains(code))
    m_rows.insert(code, std::move(r));
}

const store::Row *NormTable::row(const QString &code) const {
  auto it = m_rows.constFind(code);
  return it == m_rows.constEnd() ? nullptr : &it.value();
}

Result<NormTable> NormTable::load(store::Connection &norms, const QString &table) {
  auto rows = store::selectAll(norms, table);
  if (!rows)
    return rows.failure();
  NormTable t;
  t.m_table = table;
  for (store::Row &r : rows.value())
    t.add(std::move(r));
  return t;
}

Result<NormTable> NormTable::load(store::Connection &norms, const QString &table, const scoring::Scores &scores,
                                  bool twelveOrOver) {
  // Only the two norm tables are ever named here; the codes are bound.
  if (table != QLatin1String(store::schema::table::BoysNorms) &&
      table != QLatin1String(store::schema::table::GirlsNorms))
    return Result<NormTable>::failure(QStringLiteral("%1 is not a norm table").arg(table));
  // A profile reads two cells per scale out of a row of sixty-five: asking for those alone is most of
  // what keeps showing a profile quick.
  QList<store::FieldsOfCode> asked;
  // Both profiles are gathered into one request, so a subject costs one query no matter how many
  // scales share a raw score.
  for (ProfileKind kind : {ProfileKind::Syndrome, ProfileKind::Dsm}) {
    const QList<const scoring::Scale *> &scales = profileScales(kind);
    const QList<int> raws = profileRaws(kind, scores);
    for (qsizetype i = 0; i < scales.size(); ++i) {
      const auto cols = scales[i]->normColumns(twelveOrOver);
      // The code is the raw score as decimal text, the same key scaleLine later builds with
      // QString::number(raw), so a raw score of 7 asks for row "7".
      asked.append({QString::number(raws[i]), {cols.tScore, cols.percentile}});
    }
  }
  // The answer runs parallel to `asked`: entry k holds the values of asked[k].fields in order, or
  // is empty when the table has no row with that code.
  auto cells = store::firstFieldsByCode(norms, table, asked);
  if (!cells)
    return cells.failure();
  NormTable t;
  t.m_table = table;
  const QString codeField = QLatin1String(store::schema::field::NormCode);
  for (qsizetype k = 0; k < asked.size(); ++k) {
    // A missing row adds nothing, so row() later gives null and the scale shows the no-norm mark.
    if (!cells->at(k))
      continue;
    // Several scales can share a raw score; operator[] reuses the row, so their columns gather
    // into one partial row, the same shape a whole-table load gives.
    store::Row &row = t.m_rows[asked[k].code];
    // The code field is written so the partial row holds its own code, as a full row does.
    row.insert(codeField, asked[k].code);
    for (qsizetype f = 0; f < asked[k].fields.size(); ++f)
      row.insert(asked[k].fields[f], cells->at(k)->at(f));
  }
  return t;
}

// --- profile ---

const QList<const scoring::Scale *> &profileScales(ProfileKind kind) {
  // Built once: every profile of an export asks for them.
  static const QList<const scoring::Scale *> syndrome =
      scoring::scalesOf(scoring::ScaleKind::Syndrome) + scoring::scalesOf(scoring::ScaleKind::Composite);
  static const QList<const scoring::Scale *> dsm = scoring::scalesOf(scoring::ScaleKind::Dsm);
  // Both lists are function-local statics, built once on first call. The syndrome list has the
  // syndrome scales followed by the composites, which is the order profileRaws and the chart's
  // vertexX follow.
  return kind == ProfileKind::Syndrome ? syndrome : dsm;
}

QStringList profileCodes(ProfileKind kind) {
  QStringList codes;
  for (const scoring::Scale *s : profileScales(kind))
    codes << QLatin1String(s->code);
  return codes;
}

QList<int> profileRaws(ProfileKind kind, const scoring::Scores &s) {
  QList<int> raws;
  for (const scoring::Scale *scale : profileScales(kind))
    // The composites are summed from the syndrome scores shown, never taken from elsewhere.
    raws << (scale->kind == scoring::ScaleKind::Composite ? scoring::compositeSum(*scale, s) : s[*scale]);
  return raws;
}

ScaleLine scaleLine(const scoring::Scale &scale, int raw, const NormTable &norms, bool twelveOrOver) {
  ScaleLine line;
  line.code = QLatin1String(scale.code);
  line.raw = raw;
  const auto cols = scale.normColumns(twelveOrOver);
  // The lookup key is the raw score's text, for example raw 12 gives row "12".
  const store::Row *row = norms.row(QString::number(raw));
  const QString stored = row ? row->value(cols.tScore) : QString();
  // A row whose T-score cell is empty or does not start with a number counts as no norm, the same
  // as a missing row: t stays 0 and range stays None.
  if (const auto t = row ? leadingNumber(stored) : std::nullopt) {
    line.hasNorm = true;
    line.t = *t;
    line.tText = markedTScore(stored);
    line.percentileText = row->value(cols.percentile);
    line.range = rangeOf(*t);
  } else {
    line.tText = QString::fromUtf8(texts::NoNormMark);
    line.percentileText = QString::fromUtf8(texts::NoNormPercentile);
  }
  return line;
}

Profile buildProfile(ProfileKind kind, const scoring::Scores &scores, const NormTable &norms, bool twelveOrOver) {
  Profile p;
  p.kind = kind;
  const QList<const scoring::Scale *> &scales = profileScales(kind);
  const QList<int> raws = profileRaws(kind, scores);
  // scales and raws run in parallel by index, both in the order of profileScales.
  for (qsizetype i = 0; i < scales.size(); ++i)
    p.scales << scaleLine(*scales[i], raws[i], norms, twelveOrOver);
  return p;
}

ProfileProblem problemOf(const scoring::ScoringResult &subject) {
  // Sex is checked first, so a subject missing both sex and age reports Sex.
  if (!subject.sex)
    return ProfileProblem::Sex;
  if (!subject.ageYears)
    return ProfileProblem::Age;
  return ProfileProblem::None;
}

QString subjectLine(const scoring::ScoringResult &s) {
  const QString sep = QString::fromUtf8(texts::LineSeparator);
  return QString::fromUtf8(texts::LineCode) + s.code + sep + QString::fromUtf8(texts::LineName) + s.firstName +
         QString::fromUtf8(texts::LineNameJoin) + s.surname + sep + QString::fromUtf8(texts::LineSex) + s.gender + sep +
         QString::fromUtf8(texts::LineAge) + s.age + sep + QString::fromUtf8(texts::LineEducation) + s.education + sep +
         QString::fromUtf8(texts::LineCompletedBy) + s.relation;
}

QStringList interpretationLines(const Profile &profile) {
  QStringList lines{QString::fromUtf8(texts::Disclaimer)};
  const QList<const scoring::Scale *> &scales = profileScales(profile.kind);
  // Bounded by both sizes, so a profile with fewer lines than its kind has scales only prints the
  // lines it has.
  for (qsizetype i = 0; i < profile.scales.size() && i < scales.size(); ++i) {
    lines << QString::fromUtf8(scales[i]->texts.heading);
    switch (profile.scales[i].range) {
    case Range::Normal:
      lines << QString::fromUtf8(texts::StatusNormal);
      break;
    case Range::Borderline:
      lines << QString::fromUtf8(texts::StatusBorderline);
      break;
    case Range::Clinical:
      lines << QString::fromUtf8(texts::StatusClinical);
      break;
    case Range::None:
      lines << QString::fromUtf8(texts::StatusNoNorm);
      break;
    }
  }
  return lines;
}

QString interpretationText(const Profile &profile) {
  QString text;
  for (const QString &line : interpretationLines(profile))
    text += line + QStringLiteral("\r\n");
  return text;
}

QString profileTitle(ProfileKind kind) {
  return QString::fromUtf8(kind == ProfileKind::Syndrome ? texts::SyndromeTitle : texts::DsmTitle);
}

} // namespace vorp::profiles
