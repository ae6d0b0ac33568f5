#pragma once
// The user-facing texts of the start screen, the administration window and the answer sheet,
// exactly as the program shows them.

namespace vorp::administration::texts {
inline constexpr auto AdministrationCaption = "صفحه اجراي تست";
inline constexpr auto HeaderCode = " :کدآزمودني";
inline constexpr auto HeaderFirstName = " :نام";
inline constexpr auto HeaderLastName = " :نام خانوادگي";
inline constexpr auto HeaderSex = " :جنس";
inline constexpr auto HeaderAge = " :سن";
inline constexpr auto ChoiceNotTrueBox = " درست نيست";
inline constexpr auto ChoiceNotTrue = "درست نيست";
inline constexpr auto ChoiceSomewhatTrue = "تا حدي درست";
inline constexpr auto ChoiceVeryTrue = "کاملا درست";
inline constexpr auto Item56StemFirstLine = "از مشکلات و ناراحتي هاي جسمي زير در خود شکايت دارد، مشکلاتي که به نظر پزشکان جسمي نبوده و علت";
inline constexpr auto Item56StemSecondLine = "عصبي دارد";
inline constexpr auto BtnPrevious = "قبلي";
inline constexpr auto BtnNext = "بعدي";
inline constexpr auto BtnSaveAndExit = "ذخيره و خروج";
inline constexpr auto Item56LetterA = "(الف";
inline constexpr auto Item56TextA = "درد در نقاط مختلف بدن ";
inline constexpr auto Item56LetterB = "(ب";
inline constexpr auto Item56TextB = "سر درد";
inline constexpr auto Item56LetterC = "(ج";
inline constexpr auto Item56TextC = "حالت تهوع، دل به هم خوردگي ";
inline constexpr auto Item56LetterD = "(د";
inline constexpr auto Item56TextD = "ناراحتي هاي چشمي - اگر با عينک برطرف نميشود- توضيح دهيد";
inline constexpr auto Item56LetterE = "ه";
inline constexpr auto Item56TextE = "جوش يا ديگر مشکلات پوستي";
inline constexpr auto Item56LetterF = "و";
inline constexpr auto Item56TextF = "دل درد يا دل پيچه";
inline constexpr auto Item56LetterG = "ز";
inline constexpr auto Item56TextG = "استفراغ يا بالا آوردن ";
inline constexpr auto NoticeEnd = "پايان";
inline constexpr auto NoticeStart = "شروع";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto StartHeading = "VORP آزمون";
inline constexpr auto BtnStart = "شروع";
// Accessible name of the item-number box, which has no caption of its own.
inline constexpr auto ItemNumberName = "شماره سوال";
inline constexpr auto DescriptionName = "توضيح";
inline constexpr auto StartScreenCaption = "VORP آزمون";
// The informant's instructions: what the statements describe and the period they cover, then how to answer.
inline constexpr auto Instructions =
    "فهرستي که در ادامه مي آيد جمله هايي را در بر دارد که کودکان و نوجوانان را توصيف مي کنند. "
    "هر جمله را با توجه به وضعيت کنوني فرزندتان يا وضعيت او در 6 ماه گذشته پاسخ دهيد. "
    "لطفا به همه جمله ها پاسخ دهيد، حتي اگر به نظر برسد برخي از آنها در مورد فرزند شما صدق نمي کند."
    "\n\n"
    "لطفا با دقت و صداقت پاسخ دهيد و فرزندتان را همان گونه که هست در نظر بگيريد، نه آن گونه که دوست داريد "
    "در آينده باشد. روي هيچ جمله اي زمان زيادي صرف نکنيد.";

inline constexpr auto AnswerSheetCaption = "پاسخنامه";
inline constexpr auto SheetLabel56a = "56 الف";
inline constexpr auto SheetLabel56b = "56 ب";
inline constexpr auto SheetLabel56c = "56 ج";
inline constexpr auto SheetLabel56d = "56 د";
inline constexpr auto SheetLabel56e = "56 ه";
inline constexpr auto SheetLabel56f = "56 و";
inline constexpr auto SheetLabel56g = "56 ز";
inline constexpr auto SheetHeading = "جهت گزينه درست نيست عدد صفر ، گزينه تاحدي درست عدد  1 ، گزينه کاملا درست عدد 2  وارد نماييد";
inline constexpr auto BtnSelectSubject = "انتخاب آزمودني";
inline constexpr auto BtnSave = "ذخيره";
inline constexpr auto SheetEnterCodeFirst = "ابتدا کدآزمودني مورد نظر را وارد نموده سپس روي انتخاب آزمودني کليک كنيد";
inline constexpr auto SheetSaved = "تغييرات با موفقيت ذخيره گرديد";
inline constexpr auto SheetBoxName = "پاسخ سوال %1";

// Write failures: the answers stay on screen and in memory until a write succeeds.
inline constexpr auto ErrorTitle = "خطا";
inline constexpr auto QuestionTitle = "توجه";
inline constexpr auto AnswersNotSaved = "پاسخ ها ذخيره نشد:\n%1";
inline constexpr auto AnswersNotRead = "پاسخ هاي آزمودني خوانده نشد:\n%1";
inline constexpr auto RowsNotCreated = "رکورد پاسخ هاي آزمودني ساخته نشد:\n%1";
inline constexpr auto CloseWithoutSaving = "پاسخ هايي که ذخيره نشده اند از بين مي روند. پنجره بسته شود؟";
} // namespace vorp::administration::texts

// The competence record: the paper form's first pages. Answer captions are stored as shown, so they
// stay exactly as the data files hold them (mixed letter forms and the trailing blank included).
namespace vorp::administration::texts::competence {
inline constexpr auto Caption = "فعاليتها و توانمنديها";
inline constexpr auto NotSaved = "فعاليتهاي آزمودني ذخيره نشد:\n%1";
inline constexpr auto NotRead = "فعاليتهاي آزمودني خوانده نشد:\n%1";
inline constexpr auto UnsavedTitle = "توجه";
inline constexpr auto Unsaved = "تغييرات فعاليتهاي آزمودني با کد %1 ذخيره نشده است. ذخيره شود؟";
inline constexpr auto ReportHeading = "فعاليتها و توانمنديها";

inline constexpr auto Sports = "ورزشها";
inline constexpr auto Hobbies = "سرگرميها و فعاليتها";
inline constexpr auto Clubs = "انجمنها، گروهها و تيمها";
inline constexpr auto Jobs = "کارها و مسئوليتها";
inline constexpr auto Friends = "دوستان";
inline constexpr auto Comparisons = "رفتار در مقايسه با ديگران";
inline constexpr auto School = "مدرسه";

inline constexpr auto RowA = "الف";
inline constexpr auto RowB = "ب";
inline constexpr auto RowC = "ج";
inline constexpr auto SportName = "ورزش %1";
inline constexpr auto HobbyName = "سرگرمي %1";
inline constexpr auto ClubName = "انجمن %1";
inline constexpr auto JobName = "کار %1";
inline constexpr auto TimeVsPeers = "%1 - مدت زمان در مقايسه با همسالان";
inline constexpr auto SkillVsPeers = "%1 - مهارت در مقايسه با همسالان";
inline constexpr auto OrderVsPeers = "%1 - نظم و هماهنگي در مقايسه با همسالان";
inline constexpr auto HowWellVsPeers = "%1 - چگونگي انجام در مقايسه با همسالان";
inline constexpr auto NoneOf = "هيچ كدام";
inline constexpr auto Nothing = "هيچ چيز";

inline constexpr auto DontKnow = "نمي دانم";
inline constexpr auto BelowAverage = "كمتر از متوسط";
inline constexpr auto Average = "درحد متوسط";
inline constexpr auto AboveAverage = "بيش از متوسط";

inline constexpr auto CloseFriends = "تعداد دوستان صميمي";
inline constexpr auto FriendsNone = "هيچ";
inline constexpr auto FriendsOne = "1";
inline constexpr auto FriendsTwoThree = "2 يا 3";
inline constexpr auto FriendsFourUp = "4 به بالا";
inline constexpr auto TimesWithFriends = "دفعات بودن با دوستان در هفته";
inline constexpr auto LessThanOnce = "کمتر از يکبار";
inline constexpr auto OnceOrTwice = "1 يا 2 بار";
inline constexpr auto ThreeOrMore = "3 يا بيشتر";

inline constexpr auto WithSiblings = "رفتار با خواهران و برادران";
inline constexpr auto WithOtherChildren = "رفتار با ديگر کودکان";
inline constexpr auto WithParents = "رفتار با والدين";
inline constexpr auto Alone = "بازي يا کار به تنهايي";
inline constexpr auto Worse = "بدتر از آنها";
inline constexpr auto Same = "مثل آنها";
inline constexpr auto Better = "بهتر از آنها";
inline constexpr auto HasNone = "ندارد";

inline constexpr auto NotAtSchool = "به مدرسه نمي رود زيرا";
inline constexpr auto NotAtSchoolReason = "دليل نرفتن به مدرسه";
inline constexpr auto SchoolSubject = "درس %1";
inline constexpr auto SchoolSubjectResult = "درس %1 - وضعيت";
inline constexpr auto Failing = "تجديد";
inline constexpr auto BelowAverageSchool = "پايين تر از متوسط";
inline constexpr auto AverageSchool = "متوسط ";
inline constexpr auto AboveAverageSchool = "بالاتر از متوسط";
inline constexpr auto Yes = "بلي";
inline constexpr auto No = "خير";
inline constexpr auto Explain = "%1 - توضيح";
inline constexpr auto SpecialClass = "آموزش يا کلاس ويژه";
inline constexpr auto RepeatedGrade = "تکرار پايه تحصيلي";
inline constexpr auto SchoolProblems = "مشکلات تحصيلي يا ديگر مشکلات در مدرسه";
inline constexpr auto ProblemsEnded = "پايان يافتن آن مشکلات";
inline constexpr auto Illness = "بيماري يا ناتواني جسمي يا ذهني";
inline constexpr auto MostConcern = "بيشترين نگراني والدين درباره کودک";
inline constexpr auto BestQualities = "بهترين ويژگيهاي کودک";
inline constexpr auto Ticked = "بلي";

// Suggestions offered in the name lists; any other name may be typed.
inline constexpr const char *SportList[] = {"فوتبال", "واليبال", "بسکتبال", "شنا", "دوچرخه سواري", "کشتي",
                                            "ژيمناستيک", "تنيس", "دو و ميداني", "ورزشهاي رزمي"};
inline constexpr const char *HobbyList[] = {"نقاشي", "موسيقي", "مطالعه", "بازي هاي رايانه اي", "کاردستي",
                                            "جمع آوري تمبر", "باغباني", "خياطي"};
inline constexpr const char *JobList[] = {"مرتب کردن اتاق", "نظافت خانه", "خريد", "کمک در آشپزي", "شستن ظرف",
                                          "مراقبت از خواهر يا برادر", "نگهداري حيوان خانگي"};
} // namespace vorp::administration::texts::competence
