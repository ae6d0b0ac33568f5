#pragma once
// Texts of the subject windows and the shared selection by code, exactly as shown.

namespace vorp::subjects::texts {
inline constexpr auto CodePromptTitle = "Enter Code ";
inline constexpr auto CodePromptLabel = " Plese Insert Code ";
inline constexpr auto MustEnterCode = "شما بايد شماره آزمودني مورد نظر را وارد كنيد";
inline constexpr auto NoSuchSubject = "فردي با اين مشخصات وجود ندارد";
} // namespace vorp::subjects::texts
