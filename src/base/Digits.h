#pragma once
// Digits as a clinic types them. A Persian keyboard layout gives the extended Arabic-Indic digits
// (U+06F0..U+06F9), some layouts the Arabic-Indic ones (U+0660..U+0669); the data files have always
// held the Latin digits, so whatever is typed is stored in those.

#include <QChar>
#include <QString>
#include <optional>

namespace vorp::digits {

// The value 0-9 of a Latin, Persian or Arabic-Indic digit; none for anything else.
std::optional<int> valueOf(QChar c);
// The Latin digit for a Persian or Arabic-Indic one; any other character unchanged.
QChar toLatin(QChar c);
QString toLatin(const QString &text);

} // namespace vorp::digits
