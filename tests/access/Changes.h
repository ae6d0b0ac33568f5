#pragma once
// The changes of one child's record that each leave an entry in the trail, made through the store
// as the windows make them, and the entries they leave (action|code|fields), in order.

#include "store/Audit.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Views.h"

#include <QStringList>
#include <QTest>

namespace vorp::test {

// Registers the child, gives it an answer row, changes its particulars, answers, a stored score
// and the interpretation (and the interpretation again to the same text, which is no change).
inline bool makeRecordedChanges(store::Connection &c, const QString &code) {
  namespace f = store::schema::field;
  namespace t = store::schema::table;
  return store::insertRow(c, t::Subject, {{f::Code, code}, {f::FirstName, QStringLiteral("سارا")}}) &&
         store::insertRow(c, t::Answer, {{f::Code, code}}) &&
         store::updateFirstByCode(c, t::Subject, code,
                                  {{f::LastName, QStringLiteral("x")}, {f::Age, QStringLiteral("9")}})
             .valueOr(false) &&
         store::updateFirstByCode(
             c, t::Answer, code,
             {{QStringLiteral("12"), QStringLiteral("1")}, {QStringLiteral("3"), QStringLiteral("2")}})
             .valueOr(false) &&
         store::updateFirstByCode(c, t::Subject, code, {{f::RawAD, QStringLiteral("4")}}).valueOr(false) &&
         store::updateFirstByCode(c, t::Subject, code, {{f::SyndromeInterpretation, QStringLiteral("...")}})
             .valueOr(false) &&
         store::updateFirstByCode(c, t::Subject, code, {{f::SyndromeInterpretation, QStringLiteral("...")}})
             .valueOr(false);
}

inline QStringList recordedChanges(const QString &code) {
  QStringList out;
  for (const char *entry : {"registration|%1|FName", "particulars|%1|LName,Sen", "answers|%1|3,12", "scores|%1|mahroom",
                            "interpretation|%1|Taf"})
    out << QString::fromLatin1(entry).arg(code);
  return out;
}

// A view of the child as the program makes one: its record read for the view, then the view ended
// (written at once with `now`, else gathered on a folder).
inline Status viewChild(store::Connection &c, store::AuditedAction view, const QString &code, bool now = false) {
  if (auto read = store::readForView(c, view, code, 0); !read)
    return read.status();
  return store::endView(c, view, code, store::AuditOutcome::Done, now);
}

inline QStringList actionsOf(const QList<store::AuditEntry> &entries) {
  QStringList out;
  for (const store::AuditEntry &e : entries)
    out << e.action + QLatin1Char('|') + e.code + QLatin1Char('|') + e.fields;
  return out;
}

} // namespace vorp::test
