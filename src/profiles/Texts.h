#pragma once
// The user-facing texts of the two profile windows and their interpretation, exactly as the program
// shows them (blanks included: the stored interpretations and the reports depend on them). The
// scales' headings and captions are in the scale table's texts.

#include "scoring/Texts.h"

namespace vorp::profiles::texts {

// Subject line parts, joined with no other separators.
inline constexpr auto LineCode = "كد آزمودني:  ";
inline constexpr auto LineSeparator = " -  ";
inline constexpr auto LineName = "نام و نام خانوادگي:  ";
inline constexpr auto LineNameJoin = " ";
inline constexpr auto LineSex = "جنس:  ";
inline constexpr auto LineAge = "سن:  ";
inline constexpr auto LineEducation = "تحصيلات: ";
inline constexpr auto LineCompletedBy = "تکميل کننده: ";

// Sex texts that pick the norm table.
inline constexpr auto SexBoy = scoring::texts::SexBoy;
inline constexpr auto SexGirl = scoring::texts::SexGirl;

// Commands.
inline constexpr auto BtnPrint = "پرينت";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto BtnViewInterpretation = "مشاهده تفسير";
inline constexpr auto BtnWordExport = "خروجي Word ";
inline constexpr auto BtnNewInterpretation = "تفسير جديد";
inline constexpr auto BtnSavedInterpretation = "تفسير ذخيره شده";
inline constexpr auto BtnSaveInterpretation = "ذخيره تفسير";
inline constexpr auto BtnClose = "بستن";
// What the two "پرينت" commands print, for screen readers and tooltips.
inline constexpr auto PrintDataReportName = "پرينت نيمرخ با مشخصات مرکز";
inline constexpr auto PrintTemplateReportName = "پرينت گزارش طراحي شده";
// The painted table under the chart, for screen readers.
inline constexpr auto TableName = "جدول نمره ها";
inline constexpr auto ErrCompetenceRead = "فعاليتها و توانمنديهاي آزمودني خوانده نشد و در گزارش نمي آيد:\n%1";

// Chart.
inline constexpr auto AxisBottomLeft = "<= 50";
inline constexpr auto SideTScore = "T S C O R E";
inline constexpr auto SideClinical = "C L I N I C A L";
inline constexpr auto SideNormal = "N O R M A L";
inline constexpr auto SyndromeTitle = "VORP/6-18 - Syndrome Scale Scores - Scored Using T Scores for Iran";
inline constexpr auto DsmTitle = "VORP/6-18 - DSM-Oriented Scales - Scored Using T Scores for Iran";
inline constexpr auto RowRaw = "نمره خام";
inline constexpr auto RowT = "نمره T";
inline constexpr auto RowPercentile = "رتبه درصدي";

// Interpretation.
inline constexpr auto Disclaimer = "اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.";
inline constexpr auto StatusNormal = " وضعيت: آزمودني در محدوده ي نرمال قرار دارد ";
inline constexpr auto StatusBorderline = " وضعيت: آزمودني در محدوده ي مرزي قرار دارد ";
inline constexpr auto StatusClinical = " وضعيت: آزمودني در محدوده ي باليني قرار دارد ";
// A raw score that has no row in the norm table: said in the table and in the interpretation instead
// of passing for a normal score.
inline constexpr auto NoNormMark = "بدون هنجار";
inline constexpr auto NoNormPercentile = "-";
inline constexpr auto StatusNoNorm = " وضعيت: براي اين نمره خام هنجاري در جدول وجود ندارد ";
// Said on the window and on every picture while the norms are the built-in demonstration table.
inline constexpr auto DemoNormsBanner = "جدول هنجار نمايشي - غير باليني";

// Messages.
inline constexpr auto ErrorTitle = "خطا";
inline constexpr auto ErrSex =
    "جنس آزمودني «%1» ثبت شده است؛ جدول هنجار فقط براي «پسر» و «دختر» وجود دارد و نمودار ساخته نشد.";
inline constexpr auto ErrAge = "سن آزمودني «%1» عدد نيست؛ ستون هاي هنجار انتخاب نمي شود و نمودار ساخته نشد.";
inline constexpr auto ErrNorms = "جدول هنجارها خوانده نشد؛ نمودار ساخته نشد.\n%1";
inline constexpr auto ErrSaveInterpretation = "تفسير ذخيره نشد.\n%1";
inline constexpr auto ErrSubjectGone = "آزمودني با كد %1 در پرونده آزمودني ها پيدا نشد.";
inline constexpr auto ErrSubjectRead = "پرونده آزمودني خوانده نشد؛ تفسير ذخيره شده ممكن است قديمي باشد.\n%1";

} // namespace vorp::profiles::texts
