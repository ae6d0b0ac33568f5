/*
 * Gathers the subject windows' text constants. Some are defined here, and the shared buttons and
 * titles alias vorp::texts, so those follow the program-wide wording. The Missing* messages are
 * the ones kRequired in SubjectRecord.cpp pairs with each required field. RegistrationFailed,
 * EditFailed, DeleteFailed, ReadFailed and UnsavedChanges each carry a %1 to be filled in. SexBoy
 * and SexGirl are written into the register, so changing them changes stored data.
 */
#pragma once
// Texts of the subject windows and the shared selection by code, exactly as shown.

#include "base/Texts.h"

namespace vorp::subjects::texts {
inline constexpr auto CodePromptTitle = "ورود کد";
inline constexpr auto CodePromptLabel = "کد آزمودنی را وارد کنید";
inline constexpr auto MustEnterCode = "شما باید شماره آزمودنی مورد نظر را وارد کنید";
inline constexpr auto NoSuchSubject = "فردی با این مشخصات وجود ندارد";

// Registration panel (labels in reading order)
inline constexpr auto LblCode = ":کد آزمودنی";
// Most labels here begin with a blank before the colon, while LblCode does not. The spacing is
// part of what is shown.
inline constexpr auto LblFirstName = " :نام";
inline constexpr auto LblLastName = " :نام خانوادگی";
inline constexpr auto LblAge = " :سن";
inline constexpr auto LblSex = " :جنس";
inline constexpr auto LblDateCompleted = " : تاریخ تکمیل فرم";
inline constexpr auto LblTime = " :ساعت";
inline constexpr auto LblBirthDate = " :تاریخ تولد";
inline constexpr auto LblSchool = " :نام مدرسه";
inline constexpr auto LblEducation = " :میزان تحصیلات";
inline constexpr auto ChkNoSchool = "به مدرسه نمی‌رود";
inline constexpr auto LblFatherJob = " :شغل پدر";
inline constexpr auto LblMotherJob = " :شغل مادر";
inline constexpr auto LblInformant = " :نام تکمیل‌کننده";
inline constexpr auto LblRelation = " :نسبت";
// Stored values: registration writes them into the register as they are; keep them byte for byte.
inline constexpr auto SexBoy = "پسر";
inline constexpr auto SexGirl = "دختر";
inline constexpr auto BtnSave = vorp::texts::BtnSave;
inline constexpr auto BtnClose = vorp::texts::BtnClose;

// Registration checks and results
inline constexpr auto MissingCode = "کد آزمودنی را وارد کنید";
inline constexpr auto MissingFirstName = "نام آزمودنی را وارد کنید";
inline constexpr auto MissingLastName = "نام خانوادگی آزمودنی را وارد کنید";
inline constexpr auto MissingSex = "جنسیت آزمودنی را مشخص کنید";
inline constexpr auto MissingAge = "سن آزمودنی را وارد کنید";
inline constexpr auto MissingEducation = "کلاس آزمودنی را وارد کنید";
inline constexpr auto DuplicateCode = "فرد دیگری با این کد ثبت شده";
inline constexpr auto Saved = "ذخیره شد";

// Editing window
inline constexpr auto BtnCancel = vorp::texts::BtnCancel;
inline constexpr auto BtnExit = vorp::texts::BtnExit;

// Lookup and deletion window
inline constexpr auto LookupCaption = "کد آزمودنی";
inline constexpr auto LookupGridCaption = "مشخصات آزمودنی";
inline constexpr auto ColCode = "کدآزمودنی";
inline constexpr auto ColFirstName = "نام";
inline constexpr auto ColLastName = "نام خانوادگی";
inline constexpr auto ColAge = "سن";
// This label ends with a trailing blank, as does BtnDelete. Both are kept as they are shown.
inline constexpr auto LblSearchFirstName = " :نام ";
inline constexpr auto LblSearchLastName = " :نام خانوادگی";
inline constexpr auto LblSearchGroup = " :گروه";
inline constexpr auto DeleteFrame = "حذف کردن آزمودنی";
inline constexpr auto DeleteCodeLabel = "کد آزمودنی را وارد کنید";
inline constexpr auto BtnDelete = "حذف ";
inline constexpr auto NoSuchCode = "فردی با این کد وجود ندارد";
inline constexpr auto ConfirmDeleteTitle = vorp::texts::WarningTitle;
inline constexpr auto ConfirmDelete = "آیا برای حذف کردن مطمئن هستید؟";
inline constexpr auto Deleted = "حذف با موفقیت انجام گرفت";

// Our own texts: a failed read or write is said plainly, and typed corrections are never dropped unasked.
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;
inline constexpr auto NoticeTitle = vorp::texts::NoticeTitle;
// The %1 line goes after the message on its own line, since the message ends with a line break.
inline constexpr auto RegistrationFailed =
    "ثبت آزمودنی انجام نشد و چیزی ذخیره نشد. اطلاعات واردشده روی صفحه باقی مانده است.\n%1";
inline constexpr auto EditFailed = "تغییرات ذخیره نشد و روی صفحه باقی مانده است.\n%1";
inline constexpr auto DeleteFailed = "حذف آزمودنی انجام نشد و چیزی حذف نشد.\n%1";
inline constexpr auto ReadFailed = "خواندن فهرست آزمودنی‌ها ممکن نشد.\n%1";
// Here %1 sits inside the sentence rather than after a line break.
inline constexpr auto UnsavedChanges = "تغییرات مشخصات آزمودنی با کد %1 ذخیره نشده است. ذخیره شود؟";
} // namespace vorp::subjects::texts
