#pragma once
// The user-facing texts of the reports (Word document, printed profile, template report), exactly as
// the program shows them.

#include "base/Texts.h"

namespace vorp::reports::texts {
inline constexpr auto MessageTitle = vorp::texts::MessageTitle;
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;
// The closing message of the Word export: the head, four line breaks, the tail. It names no file.
inline constexpr auto FileCreatedHead = ": فایل شما";
inline constexpr auto FileCreatedTail = ". ساخته شد";

// Printed profile: fixed captions, each standing to the right of its value.
inline constexpr auto CaptionTestDate = "تاریخ اجرای آزمون:";
inline constexpr auto CaptionCode = "کدآزمودنی:";
inline constexpr auto CaptionFirstName = "نام:";
inline constexpr auto CaptionSurname = "نام خانوادگی:";
inline constexpr auto CaptionSex = "جنس:";
inline constexpr auto CaptionAge = "سن:";
inline constexpr auto CaptionEducation = "تحصیلات:";
inline constexpr auto CaptionCompletedBy = "تکمیل‌کننده:";
inline constexpr auto CaptionUnanswered = "تعداد سوالات بدون پاسخ:";

// The template report's command; also the title of its preview.
inline constexpr auto ShowReport = "نمایش گزارش";

// Our own messages: every failure names the file or object and the reason.
inline constexpr auto WriteFailed = "فایل ساخته نشد:\n%1\n\n%2";
inline constexpr auto TemplateMissing = "قالب گزارش پیدا نشد:\n%1";
inline constexpr auto TemplateBroken = "قالب گزارش خراب است:\n%1\n\n%2";
inline constexpr auto TemplateObjectMissing = "در قالب گزارش شیء «%1» وجود ندارد:\n%2";
inline constexpr auto ClinicReadFailed = "مشخصات کلینیک خوانده نشد:\n%1";
inline constexpr auto PrintFailed = "گزارش چاپ نشد:\n%1";
// Shown on every report while the norms are the built-in demonstration table.
// The heading of the competence answers, when the record holds any.
inline constexpr auto CompetenceHeading = "فعالیت‌ها و توانمندی‌ها";
inline constexpr auto CompetenceJoin = "، ";
inline constexpr auto DemoNormsNotice = "این گزارش با جدول هنجار نمایشی ساخته شده و برای تفسیر بالینی معتبر نیست";
// The print preview's command that saves the page as a PDF, and its save dialog.
inline constexpr auto SavePdf = "ذخیره PDF";
inline constexpr auto PdfFilter = "PDF (*.pdf)";
} // namespace vorp::reports::texts

namespace vorp::reports::texts::history {
// A child's history window: every administration of the checklist with its T-scores.
inline constexpr auto Title = "سابقه اجراهای آزمون";
inline constexpr auto TableName = "اجراهای آزمون این آزمودنی";
inline constexpr auto ColumnNumber = "اجرا";
inline constexpr auto ColumnDate = "تاریخ";
inline constexpr auto ColumnRelation = "نسبت";
inline constexpr auto ColumnInformant = "تکمیل‌کننده";
inline constexpr auto ColumnEntry = "روش ورود";
// A T-score column's heading: %1 the scale.
inline constexpr auto ColumnT = "T %1";
// An administration whose sex or age then selects no norm table has no T-scores.
inline constexpr auto NoScores = "-";
inline constexpr auto BtnProfiles = "نیمرخ‌ها و گزارش‌ها";
inline constexpr auto BtnAnswers = "پاسخ‌ها";
inline constexpr auto BtnDelete = "حذف این اجرا";
inline constexpr auto BtnProgress = "نیمرخ پیشرفت";
inline constexpr auto BtnChange = "جدول تغییر";
inline constexpr auto BtnInformants = "مقایسه دو پاسخ‌دهنده";
inline constexpr auto NotRead = "اجراهای آزمون این آزمودنی خوانده نشد:\n%1";
// The server refused the login what it asked: said plainly, with the server's own words under it.
inline constexpr auto Refused =
    "سرور این کار را برای کاربر شما مجاز نمی‌داند (نقش شما اجازه آن را ندارد):\n%1";
inline constexpr auto NoProfile =
    "برای این اجرا نیمرخ ساخته نمی‌شود: جنس یا سن آزمودنی در آن اجرا جدول هنجاری ندارد.";
inline constexpr auto DeleteTitle = "حذف اجرای آزمون";
// %1 the administration.
inline constexpr auto DeleteQuestion =
    "%1 با همه پاسخ‌ها، نمره‌ها و تفسیرش حذف شود؟\n"
    "پیش از حذف، یک نسخه ایمنی از کل اطلاعات در پوشه برنامه نگه داشته می‌شود.";
inline constexpr auto DeleteLatestNote =
    "\nاین آخرین اجراست؛ پس از حذف، اجرای پیش از آن آخرین اجرا می‌شود.";
inline constexpr auto OnlyOne =
    "این تنها اجرای آزمون این آزمودنی است و جدا از خود آزمودنی حذف نمی‌شود.";
// %1 the safety copy's path.
inline constexpr auto Deleted = "اجرای آزمون حذف شد. نسخه ایمنی اطلاعات پیش از حذف:\n%1";
inline constexpr auto NotDeleted = "اجرای آزمون حذف نشد و چیزی تغییر نکرد:\n%1";
inline constexpr auto AnswersTitle = "پاسخ‌های %1";
inline constexpr auto AnswersColumnItem = "سوال";
inline constexpr auto AnswersColumnAnswer = "پاسخ";
// Choose two to four administrations for the progress profile, two for a change table.
inline constexpr auto PickTwo = "برای این کار دو اجرا را در جدول انتخاب کنید (با Ctrl و کلید فاصله یا کلیک).";
} // namespace vorp::reports::texts::history

namespace vorp::reports::texts::progress {
// The progress report: the progress profile, the change table and the clinician's interpretation.
inline constexpr auto Title = "گزارش پیشرفت";
inline constexpr auto ProfileHeading = "نیمرخ پیشرفت";
inline constexpr auto ChangeHeading = "جدول تغییر";
inline constexpr auto InterpretationHeading = "تفسیر روانشناس از تغییر";
// One row of the change table in the Word document: %1 heading, %2 cell, joined with CellJoin.
inline constexpr auto Cell = "%1: %2";
inline constexpr auto CellJoin = "، ";
// The window where the clinician types the interpretation and writes the report.
inline constexpr auto WindowTitle = "گزارش پیشرفت";
inline constexpr auto InterpretationLabel = "تفسیر شما از تغییر (در گزارش می‌آید):";
inline constexpr auto BtnWord = "ذخیره Word";
inline constexpr auto BtnPdf = "ذخیره PDF";
inline constexpr auto WordFilter = "Word (*.docx)";
inline constexpr auto Written = "گزارش پیشرفت ذخیره شد:\n%1";
inline constexpr auto NotWritten = "گزارش پیشرفت ذخیره نشد:\n%1";
inline constexpr auto DefaultName = "گزارش پیشرفت %1";
} // namespace vorp::reports::texts::progress

namespace vorp::reports::texts::progress {
inline constexpr auto Unwritten =
    "تفسیری که نوشته‌اید هنوز در هیچ گزارشی ذخیره نشده و با بستن این پنجره از دست می‌رود. پنجره بسته شود؟";
} // namespace vorp::reports::texts::progress

namespace vorp::reports::texts::history {
inline constexpr auto BtnProgressReport = "گزارش پیشرفت";
} // namespace vorp::reports::texts::history
