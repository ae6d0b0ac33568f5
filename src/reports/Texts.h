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
