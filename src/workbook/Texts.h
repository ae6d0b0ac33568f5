#pragma once
// Texts of the subject-file window, the workbook import and the blank answer workbook, exactly as
// the program shows them. vorp-cli prints the same texts, so they live outside the ui folder.

#include <array>

namespace vorp::workbook::texts {
inline constexpr auto SubjectFileCaption = "فايل آزمودني";
inline constexpr auto NameLabel = ": نام آزمودني";
inline constexpr auto BtnSelectSubject = "انتخاب آزمودني";
inline constexpr auto BtnChooseWorkbook = "انتخاب فايل اكسل";
inline constexpr auto BtnSave = "ذخيره";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto BtnDownloadBlank = "دانلود فايل خام اكسل سوالات";
// Clinics are often offline: the same blank workbook, written by the program itself.
inline constexpr auto BtnSaveBlank = "ذخيره فايل خام اكسل سوالات";

inline constexpr auto WorkbookFilter = "All (*.*)|*.*|xlsx (*.xlsx)|*.xlsx|xls (*.xls)|*.xls";
inline constexpr auto BlankWorkbookFilter = "xlsx (*.xlsx)|*.xlsx";
inline constexpr auto BlankWorkbookFileName = "VORP-Excel.xlsx";

inline constexpr auto MessageTitle = "پيام";
inline constexpr auto ErrorTitle = "خطا";
inline constexpr auto NoFileTitle = "Error A3";
inline constexpr auto NoFileText = " عمليات با مشکل مواجه شده است ";
inline constexpr auto WrongMarkerTitle = "Error A1";
inline constexpr auto WrongMarkerText = " فايل انتخاب شده قابل بارگذاري نيست ";
inline constexpr auto UnreadableTitle = "Error A4";
// Five lines: tampered or wrong file; download the genuine one; empty; "site address"; the address.
inline constexpr auto UnreadableLine1 = "اين فايل دستكاري شده و يا اشتباه انتخاب شده است";
inline constexpr auto UnreadableLine2 = " لطفا فايل اصلي را از سايت دانلود كنيد ";
inline constexpr auto UnreadableLine4 = " آدرس سايت ";
inline constexpr auto ReadDone = "  داده ها با موفقيت وارد سيستم شدند ";
inline constexpr auto Saved = "اطلاعات با موفقيت ذخيره شد";
// A write that failed is said plainly, with the reason on the next line.
inline constexpr auto NotSaved = "اطلاعات ذخيره نشد\n%1";
inline constexpr auto BlankSaved = "فايل خام اكسل سوالات با موفقيت ذخيره شد";
inline constexpr auto BlankNotSaved = "فايل خام اكسل سوالات ذخيره نشد\n%1";

// The blank workbook: heading row, answer legend and the item-56 group.
inline constexpr auto HeadNumber = "شماره";
inline constexpr auto HeadQuestion = "سوال";
inline constexpr auto HeadAnswer = "پاسخ";
inline constexpr std::array<const char *, 3> Choices = {"درست نيست", "تا حدي درست", "کاملا درست"};
inline constexpr auto Item56Stem = "از مشکلات و ناراحتي هاي جسمي زير در خود شکايت دارد، مشکلاتي که به نظر پزشکان جسمي نبوده و علت عصبي دارد";
inline constexpr std::array<const char *, 7> Item56Letters = {"الف", "ب", "ج", "د", "ه", "و", "ز"};
inline constexpr std::array<const char *, 7> Item56Texts = {
    "درد در نقاط مختلف بدن ",
    "سر درد",
    "حالت تهوع، دل به هم خوردگي ",
    "ناراحتي هاي چشمي - اگر با عينک برطرف نميشود- توضيح دهيد",
    "جوش يا ديگر مشکلات پوستي",
    "دل درد يا دل پيچه",
    "استفراغ يا بالا آوردن "};
} // namespace vorp::workbook::texts
