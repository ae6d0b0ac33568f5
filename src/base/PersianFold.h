#pragma once
// Text as a Persian reader takes it, for comparing what a clinician types with what a register
// holds. A Persian keyboard types ی and ک; the earlier program, its Jet files and many registers
// hold the Arabic ي and ك, names come with or without diacritics, the non-joiner or a blank
// between their parts, and digits in three scripts. The folded form is only ever compared: what is
// stored stays as it was typed.

#include <QString>
#include <QStringView>

namespace vorp::text {

// Yeh forms (ي ى ئ) as ی, kaf (ك ڪ) as ک, heh forms (ة ۀ ھ ہ ۂ) as ه, alef and waw with hamza as
// plain alef and waw, Persian and Arabic-Indic digits as ASCII digits; diacritics, tatweel, the
// zero-width and other format characters and blanks dropped. Arabic presentation forms are read
// as the letters they show. Latin letters keep their case.
QString foldForSearch(QStringView text);

// Whether `stored` begins with `typed` once both are folded.
bool foldedStartsWith(QStringView stored, QStringView typed);

} // namespace vorp::text
