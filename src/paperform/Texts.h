#pragma once
// Texts printed on the paper answer form, exactly as the program prints them.

#include <array>

namespace vorp::paperform::texts {
inline constexpr auto Title = "فرم پاسخ کاغذی";
inline constexpr auto ChildName = "نام کودک: %1";
inline constexpr auto ChildCode = "کد: %1";
inline constexpr auto Instruction =
    "برای هر سؤال فقط یکی از سه خانه را با ضربدر یا تیک علامت بزنید: ۰ یعنی درست نیست، ۱ یعنی تا حدی درست، "
    "۲ یعنی کاملاً درست. اگر خانه‌ای را اشتباه علامت زدید، آن خانه را کاملاً سیاه کنید و خانهٔ درست را علامت بزنید. "
    "بیرون از خانه‌ها و کادرها چیزی ننویسید.";
inline constexpr auto PageOf = "صفحهٔ %1 از %2";
inline constexpr auto FormIdCaption = "شناسهٔ فرم";
inline constexpr auto Describe56d = "توضیح (۵۶ د):";
inline constexpr auto Write113 = "بنویسید (۱۱۳):";
} // namespace vorp::paperform::texts
