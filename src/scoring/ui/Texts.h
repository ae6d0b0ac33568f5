#pragma once
// Texts of the scoring window, exactly as shown (blanks included).

namespace vorp::scoring::texts {
inline constexpr auto WindowTitle = "کليد گذاري";
// The code prompt: its text and its title.
inline constexpr auto CodePromptLabel = " Enter Number ";
inline constexpr auto CodePromptTitle = " کد آزمودني " "را وارد کنيد";
inline constexpr auto MessageTitle = "پيام";
// Followed by two line breaks and the list of unanswered item numbers.
inline constexpr auto UnansweredHeading = "شما به سوالات زير پاسخ نداده ايد";
inline constexpr auto ScoresNotStored = "نمرات آزمودني ذخيره نشد";
inline constexpr auto ErrorTitle = "خطا";

inline constexpr auto BtnSelect = "انتخاب آزمودني";
inline constexpr auto BtnChart1 = "نمودار 1";
inline constexpr auto BtnChart2 = "نمودار 2";
inline constexpr auto BtnExit = " خروج";

inline constexpr auto HeaderCode = " :کدآزمودني";
inline constexpr auto HeaderFirstName = " :نام";
inline constexpr auto HeaderLastName = " :نام خانوادگي";
inline constexpr auto HeaderSex = " :جنس";
inline constexpr auto HeaderAge = " :سن";

} // namespace vorp::scoring::texts
