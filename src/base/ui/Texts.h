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
inline constexpr auto DataFolder = "پوشه اطلاعات:";
} // namespace vorp::texts
