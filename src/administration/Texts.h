#pragma once
// The user-facing texts of the start screen, the administration window and the answer sheet,
// exactly as the program shows them.

#include "base/Texts.h"

namespace vorp::administration::texts {
inline constexpr auto AdministrationCaption = "صفحه اجرای تست";
inline constexpr auto HeaderCode = " :کدآزمودنی";
inline constexpr auto HeaderFirstName = " :نام";
inline constexpr auto HeaderLastName = " :نام خانوادگی";
inline constexpr auto HeaderSex = " :جنس";
inline constexpr auto HeaderAge = " :سن";
inline constexpr auto ChoiceNotTrueBox = " درست نیست";
inline constexpr auto ChoiceNotTrue = "درست نیست";
inline constexpr auto ChoiceSomewhatTrue = "تا حدی درست";
inline constexpr auto ChoiceVeryTrue = "کاملا درست";
inline constexpr auto Item56StemFirstLine =
    "از مشکلات و ناراحتی‌های جسمی زیر در خود شکایت دارد، مشکلاتی که به نظر پزشکان جسمی نبوده و علت";
inline constexpr auto Item56StemSecondLine = "عصبی دارد";
inline constexpr auto BtnPrevious = "قبلی";
inline constexpr auto BtnNext = "بعدی";
inline constexpr auto BtnSaveAndExit = "ذخیره و خروج";
inline constexpr auto Item56LetterA = "(الف";
inline constexpr auto Item56TextA = "درد در نقاط مختلف بدن ";
inline constexpr auto Item56LetterB = "(ب";
inline constexpr auto Item56TextB = "سر درد";
inline constexpr auto Item56LetterC = "(ج";
inline constexpr auto Item56TextC = "حالت تهوع، دل به هم خوردگی ";
inline constexpr auto Item56LetterD = "(د";
inline constexpr auto Item56TextD =
    "ناراحتی‌های چشمی - اگر با عینک برطرف نمی‌شود- توضیح دهید";
inline constexpr auto Item56LetterE = "ه";
inline constexpr auto Item56TextE = "جوش یا دیگر مشکلات پوستی";
inline constexpr auto Item56LetterF = "و";
inline constexpr auto Item56TextF = "دل درد یا دل‌پیچه";
inline constexpr auto Item56LetterG = "ز";
inline constexpr auto Item56TextG = "استفراغ یا بالا آوردن ";
inline constexpr auto NoticeEnd = "پایان";
inline constexpr auto NoticeStart = "شروع";
inline constexpr auto BtnExit = vorp::texts::BtnExit;
inline constexpr auto StartHeading = "VORP آزمون";
inline constexpr auto BtnStart = "شروع";
// Accessible name of the item-number box, which has no caption of its own.
inline constexpr auto ItemNumberName = "شماره سوال";
inline constexpr auto DescriptionName = "توضیح";
inline constexpr auto StartScreenCaption = "VORP آزمون";
// The informant's instructions: what the statements describe and the period they cover, then how to answer.
inline constexpr auto Instructions =
    "فهرستی که در ادامه می‌آید جمله‌هایی را در بر دارد که کودکان و نوجوانان را توصیف می‌کنند. "
    "هر جمله را با توجه به وضعیت کنونی فرزندتان یا وضعیت او در 6 ماه گذشته پاسخ دهید. "
    "لطفا به همه جمله‌ها پاسخ دهید، حتی اگر به نظر برسد برخی از آنها در مورد فرزند شما صدق نمی‌کند."
    "\n\n"
    "لطفا با دقت و صداقت پاسخ دهید و فرزندتان را همان گونه که هست در نظر بگیرید، نه آن گونه که دوست دارید "
    "در آینده باشد. روی هیچ جمله‌ای زمان زیادی صرف نکنید.";

inline constexpr auto AnswerSheetCaption = "پاسخنامه";
inline constexpr auto SheetLabel56a = "56 الف";
inline constexpr auto SheetLabel56b = "56 ب";
inline constexpr auto SheetLabel56c = "56 ج";
inline constexpr auto SheetLabel56d = "56 د";
inline constexpr auto SheetLabel56e = "56 ه";
inline constexpr auto SheetLabel56f = "56 و";
inline constexpr auto SheetLabel56g = "56 ز";
inline constexpr auto SheetHeading =
    "جهت گزینه درست نیست عدد صفر ، گزینه تا حدی درست عدد  1 ، گزینه کاملا درست عدد 2  وارد نمایید";
inline constexpr auto BtnSelectSubject = "انتخاب آزمودنی";
inline constexpr auto BtnSave = vorp::texts::BtnSave;
inline constexpr auto SheetEnterCodeFirst = "ابتدا کدآزمودنی مورد نظر را وارد نموده سپس روی انتخاب آزمودنی کلیک کنید";
inline constexpr auto SheetSaved = "تغییرات با موفقیت ذخیره گردید";
inline constexpr auto SheetBoxName = "پاسخ سوال %1";

// Write failures: the answers stay on screen and in memory until a write succeeds.
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;
inline constexpr auto QuestionTitle = vorp::texts::NoticeTitle;
inline constexpr auto AnswersNotSaved = "پاسخ‌ها ذخیره نشد:\n%1";
inline constexpr auto AnswersNotRead = "پاسخ‌های آزمودنی خوانده نشد:\n%1";
inline constexpr auto RowsNotCreated = "رکورد پاسخ‌های آزمودنی ساخته نشد:\n%1";
inline constexpr auto CloseWithoutSaving =
    "پاسخ‌هایی که ذخیره نشده‌اند از بین می‌روند. پنجره بسته شود؟";
} // namespace vorp::administration::texts

// The competence record: the paper form's first pages. Its labels are program texts; the choices of
// its drop-down lists are written into the Activity table as shown, so those marked "stored value"
// stay exactly as the data files hold them (mixed letter forms and the trailing blank included).
namespace vorp::administration::texts::competence {
inline constexpr auto Caption = "فعالیت‌ها و توانمندی‌ها";
inline constexpr auto NotSaved = "فعالیت‌های آزمودنی ذخیره نشد:\n%1";
inline constexpr auto NotRead = "فعالیت‌های آزمودنی خوانده نشد:\n%1";
inline constexpr auto UnsavedTitle = vorp::texts::NoticeTitle;
inline constexpr auto Unsaved =
    "تغییرات فعالیت‌های آزمودنی با کد %1 ذخیره نشده است. ذخیره شود؟";
inline constexpr auto ReportHeading = "فعالیت‌ها و توانمندی‌ها";

inline constexpr auto Sports = "ورزش‌ها";
inline constexpr auto Hobbies = "سرگرمی‌ها و فعالیت‌ها";
inline constexpr auto Clubs = "انجمن‌ها، گروه‌ها و تیم‌ها";
inline constexpr auto Jobs = "کارها و مسئولیت‌ها";
inline constexpr auto Friends = "دوستان";
inline constexpr auto Comparisons = "رفتار در مقایسه با دیگران";
inline constexpr auto School = "مدرسه";

inline constexpr auto RowA = "الف";
inline constexpr auto RowB = "ب";
inline constexpr auto RowC = "ج";
inline constexpr auto SportName = "ورزش %1";
inline constexpr auto HobbyName = "سرگرمی %1";
inline constexpr auto ClubName = "انجمن %1";
inline constexpr auto JobName = "کار %1";
inline constexpr auto TimeVsPeers = "%1 - مدت زمان در مقایسه با همسالان";
inline constexpr auto SkillVsPeers = "%1 - مهارت در مقایسه با همسالان";
inline constexpr auto OrderVsPeers = "%1 - نظم و هماهنگی در مقایسه با همسالان";
inline constexpr auto HowWellVsPeers = "%1 - چگونگی انجام در مقایسه با همسالان";
inline constexpr auto NoneOf = "هیچ کدام";
inline constexpr auto Nothing = "هیچ چیز";

// The ratings are stored as their position (0-3), so their captions are program texts.
inline constexpr auto DontKnow = "نمی‌دانم";
inline constexpr auto BelowAverage = "کمتر از متوسط";
inline constexpr auto Average = "درحد متوسط";
inline constexpr auto AboveAverage = "بیش از متوسط";

inline constexpr auto CloseFriends = "تعداد دوستان صمیمی";
inline constexpr auto FriendsNone = "هيچ";         // stored value: keep byte for byte
inline constexpr auto FriendsOne = "1";            // stored value: keep byte for byte
inline constexpr auto FriendsTwoThree = "2 يا 3";  // stored value: keep byte for byte
inline constexpr auto FriendsFourUp = "4 به بالا"; // stored value: keep byte for byte
inline constexpr auto TimesWithFriends = "دفعات بودن با دوستان در هفته";
inline constexpr auto LessThanOnce = "کمتر از يکبار"; // stored value: keep byte for byte
inline constexpr auto OnceOrTwice = "1 يا 2 بار";     // stored value: keep byte for byte
inline constexpr auto ThreeOrMore = "3 يا بيشتر";     // stored value: keep byte for byte

inline constexpr auto WithSiblings = "رفتار با خواهران و برادران";
inline constexpr auto WithOtherChildren = "رفتار با دیگر کودکان";
inline constexpr auto WithParents = "رفتار با والدین";
inline constexpr auto Alone = "بازی یا کار به تنهایی";
inline constexpr auto Worse = "بدتر از آنها";  // stored value: keep byte for byte
inline constexpr auto Same = "مثل آنها";       // stored value: keep byte for byte
inline constexpr auto Better = "بهتر از آنها"; // stored value: keep byte for byte
inline constexpr auto HasNone = "ندارد";       // stored value: keep byte for byte

inline constexpr auto NotAtSchool = "به مدرسه نمی‌رود زیرا";
inline constexpr auto NotAtSchoolReason = "دلیل نرفتن به مدرسه";
inline constexpr auto SchoolSubject = "درس %1";
inline constexpr auto SchoolSubjectResult = "درس %1 - وضعیت";
inline constexpr auto Failing = "تجديد";                        // stored value: keep byte for byte
inline constexpr auto BelowAverageSchool = "پايين تر از متوسط"; // stored value: keep byte for byte
inline constexpr auto AverageSchool = "متوسط ";                 // stored value: keep byte for byte
inline constexpr auto AboveAverageSchool = "بالاتر از متوسط";   // stored value: keep byte for byte
inline constexpr auto Yes = "بلي";                              // stored value: keep byte for byte
inline constexpr auto No = "خير";                               // stored value: keep byte for byte
inline constexpr auto Explain = "%1 - توضیح";
inline constexpr auto SpecialClass = "آموزش یا کلاس ویژه";
inline constexpr auto RepeatedGrade = "تکرار پایه تحصیلی";
inline constexpr auto SchoolProblems = "مشکلات تحصیلی یا دیگر مشکلات در مدرسه";
inline constexpr auto ProblemsEnded = "پایان یافتن آن مشکلات";
inline constexpr auto Illness = "بیماری یا ناتوانی جسمی یا ذهنی";
inline constexpr auto MostConcern = "بیشترین نگرانی والدین درباره کودک";
inline constexpr auto BestQualities = "بهترین ویژگی‌های کودک";
inline constexpr auto Ticked = "بلی";

// Stored values, byte for byte: suggestions offered in the name lists, written into the Activity table
// when chosen; any other name may be typed.
inline constexpr const char *SportList[] = {"فوتبال", "واليبال",   "بسکتبال", "شنا",         "دوچرخه سواري",
                                            "کشتي",   "ژيمناستيک", "تنيس",    "دو و ميداني", "ورزشهاي رزمي"};
inline constexpr const char *HobbyList[] = {"نقاشي",   "موسيقي",        "مطالعه",  "بازي هاي رايانه اي",
                                            "کاردستي", "جمع آوري تمبر", "باغباني", "خياطي"};
inline constexpr const char *JobList[] = {"مرتب کردن اتاق",     "نظافت خانه", "خريد",
                                          "کمک در آشپزي",       "شستن ظرف",   "مراقبت از خواهر يا برادر",
                                          "نگهداري حيوان خانگي"};
} // namespace vorp::administration::texts::competence

namespace vorp::administration::texts {
// Starting the checklist for a child whose latest administration has every item answered.
inline constexpr auto AgainTitle = "اجرای دوباره آزمون";
inline constexpr auto AgainQuestion =
    "همه سوالات آخرین اجرای آزمون این آزمودنی (تاریخ %1) پاسخ داده شده است.\n"
    "آیا همان اجرا را ادامه می‌دهید یا اجرای تازه‌ای از آزمون را شروع می‌کنید؟\n"
    "در اجرای تازه پاسخ‌ها خالی است و پاسخ‌ها، نمره‌ها و تفسیر اجراهای پیشین همان‌طور که هست نگه داشته می‌شود.";
inline constexpr auto BtnContinueLatest = "ادامه همان اجرا";
inline constexpr auto BtnBeginNew = "شروع اجرای تازه";
inline constexpr auto NewNotBegun = "اجرای تازه آزمون شروع نشد و چیزی تغییر نکرد:\n%1";
inline constexpr auto CompletenessNotRead =
    "پاسخ‌های آخرین اجرای آزمون این آزمودنی خوانده نشد:\n%1";
} // namespace vorp::administration::texts
