#pragma once
// The words every part of the program uses (message titles, yes and no, the common commands), said
// once here, and the wrapping that keeps a left-to-right run readable inside Persian text.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vorp {
// A text written in the source as UTF-8 (every Persian literal of the program) as a QString. The one
// spelling of QString::fromUtf8 that every window and report uses, so that a literal reads as t("...").
inline QString t(const char *utf8) { return QString::fromUtf8(utf8); }
} // namespace vorp

namespace vorp::texts {
inline constexpr auto MessageTitle = "پیام";
inline constexpr auto ErrorTitle = "خطا";
inline constexpr auto WarningTitle = "هشدار";
inline constexpr auto NoticeTitle = "توجه";
inline constexpr auto SuccessTitle = "موفق";
inline constexpr auto Yes = "بله";
inline constexpr auto No = "خیر";
inline constexpr auto BtnSave = "ذخیره";
inline constexpr auto BtnClose = "بستن";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto BtnCancel = "انصراف";

// A path, a file name, a code, an address or a command inside a Persian sentence, isolated
// (LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE) so that it reads in its own order and does not
// pull the words around it out of place. The run must not hold a line break: an isolate ends at one.
// Qt 6.4 lays the isolate out as if it were not there, so a LEFT-TO-RIGHT MARK at each end inside it
// holds the run's leading and trailing dots and slashes in place there too.
inline QString ltr(QStringView run) {
  return QStringLiteral("\u2066\u200e") + run.toString() + QStringLiteral("\u200e\u2069");
}

// Several such runs, one a line (a list of files).
inline QString ltrLines(const QStringList &runs) {
  QStringList lines;
  for (const QString &r : runs)
    lines << ltr(r);
  return lines.join(QLatin1Char('\n'));
}
} // namespace vorp::texts
