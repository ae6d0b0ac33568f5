#pragma once
// Texts of the scoring window, exactly as shown (blanks included).

#include "base/Texts.h"

namespace vorp::scoring::ui::texts {
// The scoring texts the logic shares, reachable here too.
using namespace vorp::scoring::texts;

inline constexpr auto WindowTitle = "کلیدگذاری";
// The code prompt: its text and its title.
inline constexpr auto CodePromptLabel = "شماره آزمودنی";
inline constexpr auto CodePromptTitle = " کد آزمودنی "
                                        "را وارد کنید";
inline constexpr auto MessageTitle = vorp::texts::MessageTitle;
// Followed by two line breaks and the list of unanswered item numbers.
inline constexpr auto UnansweredHeading = "شما به سوالات زیر پاسخ نداده‌اید";
inline constexpr auto ScoresNotStored = "نمرات آزمودنی ذخیره نشد";
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;

inline constexpr auto BtnSelect = "انتخاب آزمودنی";
inline constexpr auto BtnChart1 = "نمودار 1";
inline constexpr auto BtnChart2 = "نمودار 2";
inline constexpr auto BtnExit = " خروج";

inline constexpr auto HeaderCode = " :کدآزمودنی";
inline constexpr auto HeaderFirstName = " :نام";
inline constexpr auto HeaderLastName = " :نام خانوادگی";
inline constexpr auto HeaderSex = " :جنس";
inline constexpr auto HeaderAge = " :سن";

} // namespace vorp::scoring::ui::texts
