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

// Write failures: the answers stay on screen and in memory until a write succeeds.
inline constexpr auto ErrorTitle = "خطا";
inline constexpr auto QuestionTitle = "توجه";
inline constexpr auto AnswersNotSaved = "پاسخ ها ذخيره نشد:\n%1";
inline constexpr auto AnswersNotRead = "پاسخ هاي آزمودني خوانده نشد:\n%1";
inline constexpr auto RowsNotCreated = "رکورد پاسخ هاي آزمودني ساخته نشد:\n%1";
inline constexpr auto CloseWithoutSaving = "پاسخ هايي که ذخيره نشده اند از بين مي روند. پنجره بسته شود؟";
} // namespace vorp::administration::texts
