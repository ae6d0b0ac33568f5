#pragma once
// Texts of the subject-file window, the workbook import and the blank answer workbook, exactly as
// the program shows them. vorp-cli prints the same texts, so they live outside the ui folder.

#include "base/Texts.h"

#include <array>

namespace vorp::workbook::texts {
inline constexpr auto SubjectFileCaption = "فایل آزمودنی";
inline constexpr auto NameLabel = ": نام آزمودنی";
inline constexpr auto BtnSelectSubject = "انتخاب آزمودنی";
inline constexpr auto BtnChooseWorkbook = "انتخاب فایل اکسل";
inline constexpr auto BtnSave = vorp::texts::BtnSave;
inline constexpr auto BtnExit = vorp::texts::BtnExit;
inline constexpr auto BtnDownloadBlank = "دانلود فایل خام اکسل سوالات";
// Clinics are often offline: the same blank workbook, written by the program itself.
inline constexpr auto BtnSaveBlank = "ذخیره فایل خام اکسل سوالات";

inline constexpr auto WorkbookFilter = "همه فایل‌ها (*.*)|*.*|xlsx (*.xlsx)|*.xlsx|xls (*.xls)|*.xls";
inline constexpr auto BlankWorkbookFilter = "xlsx (*.xlsx)|*.xlsx";
inline constexpr auto BlankWorkbookFileName = "VORP-Excel.xlsx";

inline constexpr auto MessageTitle = vorp::texts::MessageTitle;
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;
inline constexpr auto NoFileTitle = "خطای A3";
inline constexpr auto NoFileText = " عملیات با مشکل مواجه شده است ";
inline constexpr auto WrongMarkerTitle = "خطای A1";
inline constexpr auto WrongMarkerText = " فایل انتخاب شده قابل بارگذاری نیست ";
inline constexpr auto UnreadableTitle = "خطای A4";
// Five lines: tampered or wrong file; download the genuine one; empty; "site address"; the address.
inline constexpr auto UnreadableLine1 = "این فایل دستکاری شده و یا اشتباه انتخاب شده است";
inline constexpr auto UnreadableLine2 = " لطفا فایل اصلی را از سایت دانلود کنید ";
inline constexpr auto UnreadableLine4 = " آدرس سایت ";
inline constexpr auto ReadDone = "  داده‌ها با موفقیت وارد سیستم شدند ";
inline constexpr auto Saved = "اطلاعات با موفقیت ذخیره شد";
// A write that failed is said plainly, with the reason on the next line.
inline constexpr auto NotSaved = "اطلاعات ذخیره نشد\n%1";
inline constexpr auto BlankSaved = "فایل خام اکسل سوالات با موفقیت ذخیره شد";
inline constexpr auto BlankNotSaved = "فایل خام اکسل سوالات ذخیره نشد\n%1";

// The blank workbook: heading row, answer legend and the item-56 group.
inline constexpr auto HeadNumber = "شماره";
inline constexpr auto HeadQuestion = "سوال";
inline constexpr auto HeadAnswer = "پاسخ";
inline constexpr std::array<const char *, 3> Choices = {"درست نیست", "تا حدی درست", "کاملا درست"};
inline constexpr auto Item56Stem =
    "از مشکلات و ناراحتی‌های جسمی زیر در خود شکایت دارد، مشکلاتی که به نظر پزشکان جسمی نبوده و علت عصبی دارد";
inline constexpr std::array<const char *, 7> Item56Letters = {"الف", "ب", "ج", "د", "ه", "و", "ز"};
inline constexpr std::array<const char *, 7> Item56Texts = {
    "درد در نقاط مختلف بدن ",
    "سر درد",
    "حالت تهوع، دل به هم خوردگی ",
    "ناراحتی‌های چشمی - اگر با عینک برطرف نمی‌شود- توضیح دهید",
    "جوش یا دیگر مشکلات پوستی",
    "دل درد یا دل‌پیچه",
    "استفراغ یا بالا آوردن "};
} // namespace vorp::workbook::texts
