#pragma once
// Texts of the subject windows and the shared selection by code, exactly as shown.

namespace vorp::subjects::texts {
inline constexpr auto CodePromptTitle = "Enter Code ";
inline constexpr auto CodePromptLabel = " Plese Insert Code ";
inline constexpr auto MustEnterCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr auto NoSuchSubject = "فردي با اين مشخصات وجود ندارد";

// Registration panel (labels in reading order)
inline constexpr auto LblCode = ":كد آزمودني";
inline constexpr auto LblFirstName = " :نام";
inline constexpr auto LblLastName = " :نام خانوادگي";
inline constexpr auto LblAge = " :سن";
inline constexpr auto LblSex = " :جنس";
inline constexpr auto LblDateCompleted = " : تاريخ تكميل فرم";
inline constexpr auto LblTime = " :ساعت";
inline constexpr auto LblBirthDate = " :تاريخ تولد";
inline constexpr auto LblSchool = " :نام مدرسه";
inline constexpr auto LblEducation = " :ميزان تحصيلات";
inline constexpr auto ChkNoSchool = "به مدرسه نمي رود";
inline constexpr auto LblFatherJob = " :شغل پدر";
inline constexpr auto LblMotherJob = " :شغل مادر";
inline constexpr auto LblInformant = " :نام تكميل كننده";
inline constexpr auto LblRelation = " :نسبت";
inline constexpr auto SexBoy = "پسر";
inline constexpr auto SexGirl = "دختر";
inline constexpr auto BtnSave = "ذخيره";
inline constexpr auto BtnClose = "بستن";

// Registration checks and results
inline constexpr auto MissingCode = "کد آزمودني را وارد کنيد";
inline constexpr auto MissingFirstName = "نام آزمودني را وارد کنيد";
inline constexpr auto MissingLastName = "نام خانوادگي آزمودني را وارد کنيد";
inline constexpr auto MissingSex = "جنسيت آزمودني را مشخص کنيد";
inline constexpr auto MissingAge = "سن آزمودني را وارد کنيد";
inline constexpr auto MissingEducation = "كلاس آزمودني را وارد کنيد";
inline constexpr auto DuplicateCode = "فردديگري با اين کد ثبت شده";
inline constexpr auto Saved = "ذخيره شد";

// Editing window
inline constexpr auto BtnCancel = "انصراف";
inline constexpr auto BtnExit = "خروج";

// Lookup and deletion window
inline constexpr auto LookupCaption = "کد آزمودني";
inline constexpr auto LookupGridCaption = "مشخصات آزمودني";
inline constexpr auto ColCode = "کدآزمودني";
inline constexpr auto ColFirstName = "نام";
inline constexpr auto ColLastName = "نام خانوادگي";
inline constexpr auto ColAge = "سن";
inline constexpr auto LblSearchFirstName = " :نام ";
inline constexpr auto LblSearchLastName = " :نام خانوادگي";
inline constexpr auto LblSearchGroup = " :گروه";
inline constexpr auto DeleteFrame = "حذف کردن آزمودني";
inline constexpr auto DeleteCodeLabel = "کد آزمودني را وارد کنيد";
inline constexpr auto BtnDelete = "حذف ";
inline constexpr auto NoSuchCode = "فردي با اين کد وجود ندارد";
inline constexpr auto ConfirmDeleteTitle = "هشدار";
inline constexpr auto ConfirmDelete = "آيا براي حذف کردن مطمئن هستيد؟";
inline constexpr auto Deleted = "حذف با موفقيت انجام گرفت";

// Our own texts: a failed read or write is said plainly, and typed corrections are never dropped unasked.
inline constexpr auto ErrorTitle = "خطا";
inline constexpr auto NoticeTitle = "توجه";
inline constexpr auto RegistrationFailed =
    "ثبت آزمودني انجام نشد و چيزي ذخيره نشد. اطلاعات واردشده روي صفحه باقي مانده است.\n%1";
inline constexpr auto EditFailed = "تغييرات ذخيره نشد و روي صفحه باقي مانده است.\n%1";
inline constexpr auto DeleteFailed = "حذف آزمودني انجام نشد و چيزي حذف نشد.\n%1";
inline constexpr auto ReadFailed = "خواندن فهرست آزمودنيها ممکن نشد.\n%1";
inline constexpr auto UnsavedChanges = "تغييرات مشخصات آزمودني با کد %1 ذخيره نشده است. ذخيره شود؟";
} // namespace vorp::subjects::texts
