#pragma once
// The user-facing texts of the shared window services (message boxes, number boxes), exactly as the
// program shows them. The words every part uses are in base/Texts.h.

#include "base/Texts.h"

namespace vorp::ui::texts {
// The words every part uses, reachable here too.
using namespace vorp::texts;

inline constexpr auto MustEnterNumber = "شما باید عدد وارد کنید";
inline constexpr auto OtherProgramWriting =
    "برنامه دیگری در همین لحظه در حال نوشتن در فایل‌های داده است و کارش تمام نشد؛ "
    "چیزی ذخیره نشد. چند لحظه دیگر دوباره امتحان کنید.";
inline constexpr auto HeldBy =
    "اطلاعات در همین لحظه در دست %1 است و کارش تمام نشد؛ چیزی ذخیره نشد. چند لحظه دیگر دوباره امتحان کنید.";
inline constexpr auto ConnectionLost = "ارتباط با سرور اطلاعات قطع شد و دوباره برقرار نشد.\n%1";
inline constexpr auto ConnectionLostRetry =
    "ارتباط با سرور اطلاعات قطع شد و آنچه وارد کرده‌اید هنوز ذخیره نشده است؛ در این پنجره نگه داشته شده است."
    "\n%1\n\nوقتی ارتباط برقرار شد دوباره امتحان شود؟";
inline constexpr auto ConnectionLostTitle = "قطع ارتباط با سرور";
inline constexpr auto ChangedElsewhereTitle = "تغییر همزمان";
inline constexpr auto ChangedElsewhere =
    "از وقتی این اطلاعات را باز کرده‌اید، در رایانه دیگری این موارد تغییر کرده است (مقدار فعلی):\n%1\n\n"
    "تغییرات آن رایانه حفظ شود، تغییرات شما روی آن نوشته شود، یا فعلا ذخیره نشود؟";
inline constexpr auto KeepTheirs = "حفظ تغییرات آن رایانه";
inline constexpr auto OverwriteTheirs = "نوشتن تغییرات من";
inline constexpr auto CancelSave = BtnCancel;
inline constexpr auto DataFolder = "پوشه اطلاعات:";
// A save dialog's choice that is one of the program's own files (the register, the settings, the
// norms, the lock, a safety copy) or another file the same step writes; %1 is the chosen path.
inline constexpr auto ProgramFileTitle = "فایل دیگری انتخاب کنید";
inline constexpr auto ProgramFileTarget =
    "این فایل از فایل‌های خود برنامه است یا فایل دیگری که همین کار می‌نویسد، و نوشتن روی آن اطلاعات را از بین می‌برد:"
    "\n\u2066%1\u2069\n\nفایل دیگری انتخاب کنید. چیزی نوشته نشد.";
// A write found the register held by another program or workstation past the wait: %1 names it.
// What was typed stays in the window, and the user may try again.
inline constexpr auto HeldRetryTitle = "اطلاعات در دست دیگری است";
inline constexpr auto HeldRetry =
    "اطلاعات در همین لحظه در دست %1 است و آنچه وارد کرده‌اید هنوز ذخیره نشده است؛ در این پنجره نگه داشته شده است."
    "\n\nدوباره امتحان شود؟";
// The holder of the register when the system does not say who it is.
inline constexpr auto AnotherProgram = "برنامه دیگری";
// The register's server refused a step to this login; %1 the server's words.
inline constexpr auto RefusedByServer =
    "سرور اطلاعات این کار را برای نام کاربری شما مجاز نمی‌داند (نقش شما اجازه آن را ندارد) و چیزی تغییر نکرد. "
    "اگر باید این کار را انجام دهید، از مدیر برنامه بخواهید نقش شما را تغییر دهد.\n\nپاسخ سرور:\n%1";
} // namespace vorp::ui::texts
