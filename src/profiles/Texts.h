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
inline constexpr auto ErrCompetenceRead =
    "فعالیت‌ها و توانمندی‌های آزمودنی خوانده نشد و در گزارش نمی‌آید:\n%1";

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
inline constexpr auto Disclaimer =
    "این یک تفسیر سیستمی می‌باشد و حتما باید توسط یک روانشناس مجرب تائید گردد.";
inline constexpr auto StatusNormal = " وضعیت: آزمودنی در محدوده‌ی نرمال قرار دارد ";
inline constexpr auto StatusBorderline =
    " وضعیت: آزمودنی در محدوده‌ی مرزی قرار دارد ";
inline constexpr auto StatusClinical =
    " وضعیت: آزمودنی در محدوده‌ی بالینی قرار دارد ";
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
inline constexpr auto ErrAge =
    "سن آزمودنی «%1» عدد نیست؛ ستون‌های هنجار انتخاب نمی‌شود و نمودار ساخته نشد.";
inline constexpr auto ErrNorms = "جدول هنجارها خوانده نشد؛ نمودار ساخته نشد.\n%1";
inline constexpr auto ErrSaveInterpretation = "تفسیر ذخیره نشد.\n%1";
inline constexpr auto ErrSubjectGone =
    "آزمودنی با کد %1 در پرونده آزمودنی‌ها پیدا نشد.";
inline constexpr auto ErrSubjectRead = "پرونده آزمودنی خوانده نشد؛ تفسیر ذخیره شده ممکن است قدیمی باشد.\n%1";

} // namespace vorp::profiles::texts

namespace vorp::profiles::texts {
// A child followed over time.
// How an administration's answers came in, as the history lists it.
inline constexpr auto EntryScreen = "روی صفحه";
inline constexpr auto EntrySheet = "پاسخنامه";
inline constexpr auto EntryWorkbook = "فایل پاسخ‌ها";
inline constexpr auto EntryConverted = "پیش از ثبت اجراها";
// An administration as a legend, a title or a list names it: %1 its number, %2 its date, %3 the
// informant's relation and name.
inline constexpr auto AdministrationLabel = "اجرای %1، %2، %3";
inline constexpr auto ProgressTitle = "نیمرخ پیشرفت";
inline constexpr auto ProgressTableName = "جدول نمره‌های T اجراها";
inline constexpr auto ProgressSyndromePage = "مقیاس‌های سندرمی";
inline constexpr auto ProgressDsmPage = "مقیاس‌های DSM";
// A profile window showing an earlier administration: %1 the window's title, %2 the administration.
inline constexpr auto EarlierProfileTitle = "%1 - %2";
inline constexpr auto EarlierReadOnly =
    "این تفسیر مربوط به یک اجرای پیشین است و از اینجا تغییر نمی‌کند.";
} // namespace vorp::profiles::texts

namespace vorp::profiles::texts::change {
// The change table of two administrations.
inline constexpr auto Title = "جدول تغییر";
inline constexpr auto TableName = "تغییر نمره‌ها میان دو اجرا";
inline constexpr auto ColumnScale = "مقیاس";
inline constexpr auto ColumnT1 = "T اجرای اول";
inline constexpr auto ColumnT2 = "T اجرای دوم";
inline constexpr auto ColumnDifference = "تفاوت";
inline constexpr auto ColumnReliability = "پایایی";
inline constexpr auto ColumnRci = "شاخص تغییر پایا (RCI)";
inline constexpr auto ColumnChange = "تغییر";
inline constexpr auto ColumnClinical = "معنادار بالینی";
inline constexpr auto Better = "بهتر";
inline constexpr auto Worse = "بدتر";
inline constexpr auto None = "بدون تغییر پایا";
inline constexpr auto ClinicallySignificant = "بله";
// A scale without a reliability: it has no index.
inline constexpr auto NoReliability = "پایایی ندارد";
inline constexpr auto NoRci = "محاسبه نمی‌شود";
// A scale whose raw score has no norm in one of the two.
inline constexpr auto NoT = "-";
// After a demonstration reliability in its cell.
inline constexpr auto DemonstrationMark = " (نمایشی)";
inline constexpr auto DemonstrationNotice =
    "پایایی‌ها مقادیر نمایشی همراه جدول هنجار نمایشی‌اند (عددهای گرد، نه حاصل یک پژوهش) و برای تصمیم بالینی معتبر نیستند.";
inline constexpr auto Explanation =
    "\u202aRCI = (T2 - T1) / (10 × √(2 × (1 - r)))\u202c؛ از قدر مطلق 1.96 به بالا تغییر پایاست: "
    "بالا رفتن نمره بدتر شدن و پایین آمدن آن بهتر شدن است. بهتر شدن پایا از محدوده بالینی یا مرزی به زیر 65 معنادار "
    "بالینی است.";
// %1 and %2: the two administrations.
inline constexpr auto Between = "از %1 تا %2";
} // namespace vorp::profiles::texts::change

namespace vorp::profiles::texts::informants {
// Two informants compared.
inline constexpr auto Title = "مقایسه دو پاسخ‌دهنده";
inline constexpr auto ScalesName = "توافق دو پاسخ‌دهنده در هر مقیاس";
inline constexpr auto ItemsName =
    "سوال‌هایی که پاسخ دو پاسخ‌دهنده دو نمره با هم فاصله دارد";
inline constexpr auto ColumnScale = "مقیاس";
inline constexpr auto ColumnFirstT = "T پاسخ‌دهنده اول";
inline constexpr auto ColumnSecondT = "T پاسخ‌دهنده دوم";
inline constexpr auto ColumnAgreement = "توافق کامل (درصد سوال‌ها)";
inline constexpr auto ColumnCompared = "سوال‌های پاسخ داده شده هر دو";
inline constexpr auto ColumnItem = "سوال";
inline constexpr auto ColumnFirstAnswer = "پاسخ اول";
inline constexpr auto ColumnSecondAnswer = "پاسخ دوم";
inline constexpr auto NoAgreement = "-";
inline constexpr auto NoPair =
    "دو اجرای آزمون از دو پاسخ‌دهنده متفاوت برای این آزمودنی پیدا نشد.";
inline constexpr auto SameInformant =
    "دو اجرای انتخاب‌شده از یک پاسخ‌دهنده‌اند؛ برای مقایسه، دو اجرا از دو پاسخ‌دهنده متفاوت انتخاب کنید.";
inline constexpr auto NoDifferences =
    "در هیچ سوالی پاسخ دو پاسخ‌دهنده دو نمره با هم فاصله ندارد.";
} // namespace vorp::profiles::texts::informants
