#pragma once
// The texts that name the scales and say how far a subject's answers can be trusted, exactly as the
// program shows them (blanks included: the stored interpretations and the reports depend on them).
// The scoring window, the profiles and the reports all read them from here.

namespace vorp::scoring::texts {

// What each scale is called: the caption of its box in the scoring window, its heading in the
// automatic interpretation, and (DSM-oriented scales only) its caption under the profile chart.
struct ScaleTexts {
  const char *boxCaption;
  const char *heading;
  const char *chartCaption = nullptr; // none: the chart prints the code
};

namespace scale {
inline constexpr ScaleTexts AD{"(AD) اضطراب / افسردگی ", "مقیاس اضطراب/ افسردگی AD: "};
inline constexpr ScaleTexts WD{" (WD) گوشه‌گیری / افسردگی",
                               "مقیاس گوشه‌گیری/ افسردگی WD:"};
inline constexpr ScaleTexts SC{"(SC) شکایات جسمانی", " شکایات جسمانی SC: "};
inline constexpr ScaleTexts SP{" (SP)مشکلات اجتماعی", " مشکلات اجتماعی SP: "};
inline constexpr ScaleTexts TP{"(TP)مشکلات تفکر", "مشکلات تفکرTP: "};
inline constexpr ScaleTexts AP{"(AP) مشکلات توجه", "مشکلات توجه AP:"};
inline constexpr ScaleTexts RB{"(RB)رفتار قانون‌شکنی ", "رفتار قانون‌شکنی RB:  "};
inline constexpr ScaleTexts AG{"(AG) رفتار پرخاشگری", "رفتار پرخاشگری AG: "};
inline constexpr ScaleTexts Ext{"برونی‌سازی", "برونی‌سازی Ext: "};
inline constexpr ScaleTexts Int{"درونی‌سازی", "درونی‌سازی Int: "};
inline constexpr ScaleTexts AFP{"مشکلات عاطفی", "مشکلات عاطفی: ", "Affective Problems"};
inline constexpr ScaleTexts ANP{"مشکلات اضطرابی", "مشکلات اضطرابی:", "Anxiety Problems"};
inline constexpr ScaleTexts SOP{"مشکلات جسمانی-تنی", " مشکلات جسمانی - تنی: ", "Somatic Problems"};
inline constexpr ScaleTexts ADH{"ADHD  مشکلات ", " مشکلات ADHD: ", "ADHD Problems"};
inline constexpr ScaleTexts OPP{" مشکلات رفتار مقابله‌ای",
                                "مشکلات رفتار مقابله‌ای: ", "Oppositional Defiant Problems"};
inline constexpr ScaleTexts COP{"مشکلات سلوک", "مشکلات سلوک:", "Conduct Problems"};
} // namespace scale

// Stored values: the sex texts as registration stores them, compared with the register to pick the
// norm table. Keep them byte for byte.
inline constexpr auto SexBoy = "پسر";
inline constexpr auto SexGirl = "دختر";

// Said wherever a subject's scores are shown (scoring window, profile windows, every report) when
// too many problem items are unanswered or hold an answer that is not 0, 1 or 2.
inline constexpr auto TooManyUnanswered =
    "بیش از هشت سوال بدون پاسخ یا با پاسخ نامعتبر است؛ نیمرخ این آزمودنی قابل اعتماد نیست.";
// Followed by the answer fields whose stored answer is not 0, 1 or 2, joined by InvalidItemsJoin.
inline constexpr auto InvalidItemsHead = "پاسخ این سوالات نامعتبر است و صفر شمرده شد: ";
inline constexpr auto InvalidItemsJoin = "، ";

} // namespace vorp::scoring::texts
