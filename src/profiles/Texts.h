#pragma once
// The user-facing texts of the two profile windows and their interpretation, exactly as the program
// shows them (blanks included: the stored interpretations and the reports depend on them). The
// scales' headings and captions are in the scale table's texts.

#include "base/Texts.h"

#include "scoring/Texts.h"

namespace vorp::profiles::texts {

// Subject line parts, joined with no other separators.
inline constexpr auto LineCode = "کد آزمودنی:  ";
inline constexpr auto LineSeparator = " -  ";
inline constexpr auto LineName = "نام و نام خانوادگی:  ";
inline constexpr auto LineNameJoin = " ";
inline constexpr auto LineSex = "جنس:  ";
inline constexpr auto LineAge = "سن:  ";
inline constexpr auto LineEducation = "تحصیلات: ";
inline constexpr auto LineCompletedBy = "تکمیل‌کننده: ";

// Sex texts that pick the norm table.
inline constexpr auto SexBoy = scoring::texts::SexBoy;
inline constexpr auto SexGirl = scoring::texts::SexGirl;

// Commands.
inline constexpr auto BtnPrint = "پرینت";
inline constexpr auto BtnExit = vorp::texts::BtnExit;
inline constexpr auto BtnViewInterpretation = "مشاهده تفسیر";
inline constexpr auto BtnWordExport = "خروجی Word ";
inline constexpr auto BtnNewInterpretation = "تفسیر جدید";
inline constexpr auto BtnSavedInterpretation = "تفسیر ذخیره شده";
inline constexpr auto BtnSaveInterpretation = "ذخیره تفسیر";
inline constexpr auto BtnClose = vorp::texts::BtnClose;
// What the two "پرینت" commands print, for screen readers and tooltips.
inline constexpr auto PrintDataReportName = "پرینت نیمرخ با مشخصات مرکز";
inline constexpr auto PrintTemplateReportName = "پرینت گزارش طراحی شده";
// The painted table under the chart, for screen readers.
inline constexpr auto TableName = "جدول نمره‌ها";
inline constexpr auto ErrCompetenceRead = "فعالیت‌ها و توانمندی‌های آزمودنی خوانده نشد و در گزارش نمی‌آید:\n%1";

// Chart.
inline constexpr auto AxisBottomLeft = "<= 50";
inline constexpr auto SideTScore = "T S C O R E";
inline constexpr auto SideClinical = "C L I N I C A L";
inline constexpr auto SideNormal = "N O R M A L";
inline constexpr auto SyndromeTitle = "VORP/6-18 - Syndrome Scale Scores - Scored Using T Scores for Iran";
inline constexpr auto DsmTitle = "VORP/6-18 - DSM-Oriented Scales - Scored Using T Scores for Iran";
inline constexpr auto RowRaw = "نمره خام";
inline constexpr auto RowT = "نمره T";
inline constexpr auto RowPercentile = "رتبه درصدی";

// Interpretation.
inline constexpr auto Disclaimer = "این یک تفسیر سیستمی می‌باشد و حتما باید توسط یک روانشناس مجرب تائید گردد.";
inline constexpr auto StatusNormal = " وضعیت: آزمودنی در محدوده‌ی نرمال قرار دارد ";
inline constexpr auto StatusBorderline = " وضعیت: آزمودنی در محدوده‌ی مرزی قرار دارد ";
inline constexpr auto StatusClinical = " وضعیت: آزمودنی در محدوده‌ی بالینی قرار دارد ";
// A raw score that has no row in the norm table: said in the table and in the interpretation instead
// of passing for a normal score.
inline constexpr auto NoNormMark = "بدون هنجار";
inline constexpr auto NoNormPercentile = "-";
inline constexpr auto StatusNoNorm = " وضعیت: برای این نمره خام هنجاری در جدول وجود ندارد ";
// Said on the window and on every picture while the norms are the built-in demonstration table.
inline constexpr auto DemoNormsBanner = "جدول هنجار نمایشی - غیر بالینی";

// Messages.
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;
inline constexpr auto ErrSex =
    "جنس آزمودنی «%1» ثبت شده است؛ جدول هنجار فقط برای «پسر» و «دختر» وجود دارد و نمودار ساخته نشد.";
inline constexpr auto ErrAge = "سن آزمودنی «%1» عدد نیست؛ ستون‌های هنجار انتخاب نمی‌شود و نمودار ساخته نشد.";
inline constexpr auto ErrNorms = "جدول هنجارها خوانده نشد؛ نمودار ساخته نشد.\n%1";
inline constexpr auto ErrSaveInterpretation = "تفسیر ذخیره نشد.\n%1";
inline constexpr auto ErrSubjectGone = "آزمودنی با کد %1 در پرونده آزمودنی‌ها پیدا نشد.";
inline constexpr auto ErrSubjectRead = "پرونده آزمودنی خوانده نشد؛ تفسیر ذخیره شده ممکن است قدیمی باشد.\n%1";

} // namespace vorp::profiles::texts
