#pragma once
// The competence record: the paper form's first pages (sports, hobbies, clubs, jobs, friends,
// comparisons, school), one Activity row per subject. What each field holds, how a window presents
// it, and how the reports word it. There is no competence scoring.

#include "base/Result.h"
#include "store/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vorp::administration::competence {

enum class Kind {
  Name,     // a name chosen from a list of suggestions or typed
  Text,     // free text on one line
  LongText, // free text on several lines
  Rating,   // the position 0-3 of "نمی‌دانم" .. "بیش از متوسط"
  Tick,     // "1" ticked, "0" not
  Caption,  // one of the listed captions, stored as shown
};

struct Field {
  QString name; // the Activity field
  Kind kind = Kind::Text;
  QString label;       // what the window and the reports call it
  QStringList choices; // Name: suggestions; Rating: the four captions; Caption: the captions
};

struct Section {
  QString title;
  QList<Field> fields; // in the order of the paper form
};

// Every field a user fills, by section. The two fields derived from others (a club named, a job
// chosen) are not among them: derived() sets them.
const QList<Section> &sections();
const Field *field(const QString &name);

// A stored value as the reports word it: a rating's caption, "بلی" for a tick; empty for an empty,
// unticked or unknown value.
QString wording(const Field &f, const QString &stored);

// The derived fields for the values a window holds: "1" when club a, b, c is named, else "0"; "1"
// when job a, b, c is chosen, else "0".
store::Row derived(const store::Row &values);

// One line per filled field ("label: wording"), grouped under their section titles; empty when
// nothing is filled, so that reports leave the section out.
struct SummarySection {
  QString title;
  QStringList lines;
};
QList<SummarySection> summary(const store::Row &row);

// The subject's Activity row; none when the subject has none.
Result<std::optional<store::Row>> load(store::Connection &c, const QString &code);
// Writes `values` into the subject's Activity row, adding the row when it is missing, in one
// transaction.
Status save(store::Connection &c, const QString &code, const store::Row &values);

} // namespace vorp::administration::competence
