#pragma once
// The user-facing texts of the shared window services (message boxes, number boxes), exactly as the
// program shows them.

namespace vorp::texts {
inline constexpr auto MessageTitle = "پيام";
inline constexpr auto Yes = "بله";
inline constexpr auto No = "خير";
inline constexpr auto MustEnterNumber = "شما بايد عدد وارد كنيد";
inline constexpr auto OtherProgramWriting =
    "برنامه ديگري در همين لحظه در حال نوشتن در فايل هاي داده است و كارش تمام نشد؛ "
    "چيزي ذخيره نشد. چند لحظه ديگر دوباره امتحان كنيد.";
inline constexpr auto HeldBy =
    "اطلاعات در همين لحظه در دست %1 است و كارش تمام نشد؛ چيزي ذخيره نشد. چند لحظه ديگر دوباره امتحان كنيد.";
inline constexpr auto ConnectionLost = "ارتباط با سرور اطلاعات قطع شد و دوباره برقرار نشد.\n%1";
inline constexpr auto ConnectionLostRetry =
    "ارتباط با سرور اطلاعات قطع شد و آنچه وارد كرده ايد هنوز ذخيره نشده است؛ در اين پنجره نگه داشته شده است."
    "\n%1\n\nوقتي ارتباط برقرار شد دوباره امتحان شود؟";
inline constexpr auto ConnectionLostTitle = "قطع ارتباط با سرور";
inline constexpr auto ChangedElsewhereTitle = "تغيير همزمان";
inline constexpr auto ChangedElsewhere =
    "از وقتي اين اطلاعات را باز كرده ايد، در رايانه ديگري اين موارد تغيير كرده است (مقدار فعلي):\n%1\n\n"
    "تغييرات آن رايانه حفظ شود، تغييرات شما روي آن نوشته شود، يا فعلا ذخيره نشود؟";
inline constexpr auto KeepTheirs = "حفظ تغييرات آن رايانه";
inline constexpr auto OverwriteTheirs = "نوشتن تغييرات من";
inline constexpr auto CancelSave = "انصراف";
inline constexpr auto DataFolder = "پوشه اطلاعات:";
// A save dialog's choice that is one of the program's own files (the register, the settings, the
// norms, the lock, a safety copy) or another file the same step writes; %1 is the chosen path.
inline constexpr auto ProgramFileTitle = "فایل دیگری انتخاب کنید";
inline constexpr auto ProgramFileTarget =
    "این فایل از فایل‌های خود برنامه است یا فایل دیگری که همین کار می‌نویسد، و نوشتن روی آن اطلاعات را از بین می‌برد:"
    "\n\u2066%1\u2069\n\nفایل دیگری انتخاب کنید. چیزی نوشته نشد.";
} // namespace vorp::texts
