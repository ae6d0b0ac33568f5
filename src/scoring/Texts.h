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
inline constexpr ScaleTexts AD{"(AD) اضطراب / افسردگي ", "مقياس اضطراب/ افسردگي AD: "};
inline constexpr ScaleTexts WD{" (WD) گوشه گيري / افسردگي", "مقياس گوشه گيري/ افسردگي WD:"};
inline constexpr ScaleTexts SC{"(SC) شکايات جسماني", " شکايات جسماني SC: "};
inline constexpr ScaleTexts SP{" (SP)مشکلات اجتماعي", " مشکلات اجتماعي SP: "};
inline constexpr ScaleTexts TP{"(TP)مشکلات تفکر", "مشکلات تفکرTP: "};
inline constexpr ScaleTexts AP{"(AP) مشكلات توجه", "مشكلات توجه AP:"};
inline constexpr ScaleTexts RB{"(RB)رفتار قانون شکني ", "رفتار قانون شکني RB:  "};
inline constexpr ScaleTexts AG{"(AG) رفتار پرخاشگري", "رفتار پرخاشگري AG: "};
inline constexpr ScaleTexts Ext{"بروني سازي", "بروني سازي Ext: "};
inline constexpr ScaleTexts Int{"دروني سازي", "دروني سازي Int: "};
inline constexpr ScaleTexts AFP{"مشكلات عاطفي", "مشكلات عاطفي: ", "Affective Problems"};
inline constexpr ScaleTexts ANP{"مشكلات اضطرابي", "مشكلات اضطرابي:", "Anxiety Problems"};
inline constexpr ScaleTexts SOP{"مشكلات جسماني-تني", " مشكلات جسماني - تني: ", "Somatic Problems"};
inline constexpr ScaleTexts ADH{"ADHD  مشکلات ", " مشکلات ADHD: ", "ADHD Problems"};
inline constexpr ScaleTexts OPP{" مشکلات رفتار مقابله اي", "مشکلات رفتار مقابله اي: ", "Oppositional Defiant Problems"};
inline constexpr ScaleTexts COP{"مشكلات سلوك", "مشكلات سلوك:", "Conduct Problems"};
} // namespace scale

// The sex texts as registration stores them.
inline constexpr auto SexBoy = "پسر";
inline constexpr auto SexGirl = "دختر";

// Said wherever a subject's scores are shown (scoring window, profile windows, every report) when
// too many problem items are unanswered or hold an answer that is not 0, 1 or 2.
inline constexpr auto TooManyUnanswered =
    "بيش از هشت سوال بدون پاسخ يا با پاسخ نامعتبر است؛ نيمرخ اين آزمودني قابل اعتماد نيست.";
// Followed by the answer fields whose stored answer is not 0, 1 or 2, joined by InvalidItemsJoin.
inline constexpr auto InvalidItemsHead = "پاسخ اين سوالات نامعتبر است و صفر شمرده شد: ";
inline constexpr auto InvalidItemsJoin = "، ";

} // namespace vorp::scoring::texts
