#pragma once
// The user-facing texts of the settings panel and its sub-panels, exactly as the program shows them.

#include <QString>

namespace vorp::texts::settings {
// The texts are UTF-8 literals.
inline QString t(const char *s) { return QString::fromUtf8(s); }

inline constexpr auto LogoFlagLabel = "وضعيت نمايش آرم را مشخص نمائيد";
inline constexpr auto BtnChangeTheme = "تغيير تم برنامه";
inline constexpr auto BtnClinicDetails = " مشخصات کلينيک";
inline constexpr auto BtnEditQuestions = " ويرايش سوالات";
inline constexpr auto BtnChooseLogo = "انتخاب آرم کلينيک";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto LogoShown = "آرم را نمايش مي دهد";
inline constexpr auto LogoHidden = "آرم را نمايش نمي دهد";
inline constexpr auto LogoInitial = "آرم را نمايش ندهد";
inline constexpr auto LogoSaved = " آرم ذخيره شد";
inline constexpr auto LogoBadFormat = " تصوير با اندازه و فرمت مناسب انتخاب کنيد";
inline constexpr auto LogoBadFormatTail = ".jpg و bmp";
inline constexpr auto AttentionTitle = "توجه";
inline constexpr auto ThemeNext = "بعدي";
inline constexpr auto ThemePrevious = "قبلي";
inline constexpr auto LabelClinicName = ":نام كلينيك ";
inline constexpr auto LabelAddress = " :آدرس";
inline constexpr auto LabelEmail = ":ايميل";
inline constexpr auto LabelTelegram = " :تلگرام";
inline constexpr auto LabelInstagram = ":اينستاگرام";
inline constexpr auto LabelSite = " :سايت";
inline constexpr auto LabelTwitter = ":تويتر";
inline constexpr auto LabelPhone = " :تلفن";
inline constexpr auto BtnSave = "ذخيره ";
inline constexpr auto BtnClose = "بستن";
inline constexpr auto LabelQuestionNumber = ": شماره سوال  ";
inline constexpr auto BtnQuestionPrevious = "<<<قبلي";
inline constexpr auto BtnQuestionNext = "بعدي >>>";
inline constexpr auto QuestionSaved = "تغييرات با موفقيت ذخيره شد";
inline constexpr auto ErrorTitle = "خطا";

// Failures are said plainly; %1 is what went wrong.
inline constexpr auto SkinNotStored = "شماره تم ذخيره نشد:\n%1";
inline constexpr auto ClinicNotRead = "مشخصات کلينيک خوانده نشد:\n%1";
inline constexpr auto ClinicNotSaved = "مشخصات کلينيک ذخيره نشد؛ ورودي ها دست نخورده باقي ماندند:\n%1";
inline constexpr auto LogoFlagNotSaved = "وضعيت نمايش آرم ذخيره نشد:\n%1";
inline constexpr auto LogoNotSaved = "آرم ذخيره نشد و آرم قبلي باقي ماند:\n%1";
// %1 is the question number, %2 what went wrong.
inline constexpr auto QuestionNotRead = "متن سوال %1 خوانده نشد:\n%2";
inline constexpr auto QuestionNotSaved = "متن سوال %1 ذخيره نشد؛ متن شما در ويرايشگر باقي ماند:\n%2";
// Accessible names of the boxes that have no caption of their own.
inline constexpr auto LogoBoxName = "آرم کلينيک";
inline constexpr auto ThemeNumberName = "شماره تم";
inline constexpr auto QuestionTextName = "متن سوال";
} // namespace vorp::texts::settings
