#pragma once
// The words of the exit, backup, update, download and about windows and of the downloader, exactly
// as the program shows them. Texts marked "ours" are this program's own additions.

#include "base/Texts.h"

namespace vorp::maintenance::texts {

// Backup file naming and the file dialogs.
inline constexpr auto BackupFolder = "Back";
inline constexpr auto BackupNameStart = "VORP_121";
inline constexpr auto BackupNameOnDate = "در تاریخ";
inline constexpr auto BackupNameAtHour = " ساعت)";
inline constexpr auto BackupNameClose = ")";
inline constexpr auto BackupExtension = ".VORP_121";
inline constexpr auto BackupTimeFormat = "h.mm";
inline constexpr auto BackupFilter = "نسخه پشتیبان اطلاعات |*.VORP_121";

// The copy routine.
inline constexpr auto CopyFailed = "اشکال در ایجاد نسخه پشتیبانی";

// Exit window.
inline constexpr auto ExitCaption = "تهیه نسخه پشتیبان";
inline constexpr auto ExitQuestion = "آیا برای خروج از برنامه اطمینان دارید";
inline constexpr auto ExitCaptionA = " تهیه نسخه پشتیبان";
inline constexpr auto ExitCaptionB = "پشتیبان‌گیری";
// Ours: the name a screen reader gives the return picture button.
inline constexpr auto ExitReturn = "بازگشت به برنامه";

// Backup window.
inline constexpr auto BackupCaption = "پشتیبان‌گیری و بازیابی";
inline constexpr auto Browse = "---";
inline constexpr auto BtnBackup = "پشتیبان‌گیری";
inline constexpr auto BtnRestore = "بازیابی";
inline constexpr auto BtnHelp = "راهنما";
inline constexpr auto BtnHelpClose = vorp::texts::BtnClose;
inline constexpr auto BtnExit = vorp::texts::BtnExit;
inline constexpr const char *HelpLines[] = {
    "این قسمت از برنامه جهت پشتیبان‌گیری و ",
    "برگرداندن ",
    "برنامه به حالت قبلی با استفاده از فایل پشتیبان ",
    "روش کار به این صورت می‌باشد که ابتدا باید ",
    "روی ",
    "دکمه کنار بکاپ کلیک کرده دریچه‌ای باز می‌شود ",
    "بعد محلی که بکاپ را می‌خواهیم ذخیره نماییم ",
    "مشخص می‌کنیم و روی دکمه ذخیره کلیک می ",
    "کنیم دریچه بسته می‌شود بعد روی دکمه بکاپ ",
    "کلیک می‌کنیم تا پیغام نسخه پشتیبان تهیه ",
    "گردید نمایان گردد ",
    "سعی کنید هر ازگاهی از برنامه خود بکاپ ",
    "گیری ",
    "کرده تا در صورتی که برنامه دچار مشکل گردد و ",
    "یا ",
    "نیاز به تعویض ویندوز داشتید پس از نصب ",
    "مجدد ",
    "برنامه بتوانید اطلاعات خود را به حالت قبل ",
    "برگردانید ",
    "توجه: در صورتی‌که نیاز به تعویض ویندوز ",
    "دارید فایل پشتیبان از برنامه خود تهیه نموده و ",
    "آنرا ",
    "در محلی غیر از درایوی که ویندوز را در آن ",
    "نصب ",
    "می‌کنید ذخیره نمایید و پس از نصب ویندوز ",
    "آنرا ",
    "بازیابی نمایید",
    "روش بازیابی کردن اطلاعات",
    "ابتدا روی دکمه کنار رستور کلیک کرده دریچه ",
    "ای ",
    "باز می‌شود آخرین فایل پشتیبانی را که ذخیره ",
    "نموده‌اید انتخاب کرده روی اوپن کلیک کرده ",
    "سپس ",
    "روی دکمه رستور کلیک نمایید دریچه‌ای باز ",
    "می ",
    "شود که آیا می‌خواهید اطلاعات را بازیابی کنید ",
    "روی بله کلیک کنید تا پیغام بازیابی ",
    "اطلاعات ",
    "انجام شد نمایان گردد",
    "موفق و پیروز باشید",
};
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;
inline constexpr auto MsgEnterBackupPath = "لطفا مسیر تهیه نسخه پشتیبان را وارد کنید";
inline constexpr auto TitleError = vorp::texts::ErrorTitle;
inline constexpr auto AskReplaceBackup =
    "فایل پشتیبانی با این نام قبلا ایجاد شده آیا می‌خواهید این فایل را جایگزین کنید؟";
inline constexpr auto MsgBackupNotMade = "عدم موفقیت در تهیه نسخه پشتیبان";
inline constexpr auto MsgBackupMade = "نسخه پشتیبان تهیه گردید";
inline constexpr auto MsgEnterRestorePath = "لطفا مسیر فایل مربوطه را وارد کنید";
inline constexpr auto AskRestore = "آیا می‌خواهید اطلاعات را بازیابی کنید؟";
inline constexpr auto MsgRestoreNotDone = "عدم موفقیت در بازیابی اطلاعات ";
inline constexpr auto MsgRestoreDone = "بازیابی اطلاعات انجام شد";
// Ours: the captions of the two path boxes, the copy's progress bar, and the refusal of a restore
// source that is not a subject database.
inline constexpr auto BackupPathCaption = "مسیر نسخه پشتیبان";
inline constexpr auto RestorePathCaption = "فایل بازیابی";
inline constexpr auto CopyProgressName = "پیشرفت کپی";
inline constexpr auto MsgNotSubjectDatabase =
    "فایل انتخاب شده نسخه پشتیبان اطلاعات آزمودنی‌ها نیست و بازیابی انجام نشد؛ اطلاعات فعلی بدون تغییر باقی ماند";
inline constexpr auto MsgCloseOtherForms =
    "تمامی فرم‌ها را ببندید به جز فرم اصلی و این پنجره";
// Ours: a restore refused because another program has the folder open, or because the current
// database could not be kept as a safety copy (each followed by a line break and the reason).
inline constexpr auto MsgFolderInUse =
    "برنامه دیگری با همین اطلاعات باز است و بازیابی انجام نشد؛ آن را ببندید و دوباره امتحان کنید";
inline constexpr auto MsgSafetyCopyFailed =
    "نسخه ایمنی اطلاعات فعلی ساخته نشد (فضای دیسک کافی نیست یا نوشتن ممکن نشد)، پس بازیابی انجام نشد؛ اطلاعات "
    "فعلی بدون تغییر باقی ماند";
// Ours: the safety copies panel, where the copies a restore kept of the replaced database are
// listed and deleted by the user's choice.
inline constexpr auto BtnSafetyCopies = "نسخه‌های ایمنی";
inline constexpr auto SafetyCopiesHeading =
    "نسخه‌های ایمنی: اطلاعاتی که هر بازیابی پیش از جایگزینی نگه داشته است";
inline constexpr auto SafetyCopiesList = "فهرست نسخه‌های ایمنی";
inline constexpr auto ColumnDate = "تاریخ";
inline constexpr auto ColumnTime = "ساعت";
inline constexpr auto ColumnSize = "حجم";
inline constexpr auto ColumnFile = "نام فایل";
inline constexpr auto Megabytes = "مگابایت";
inline constexpr auto SafetyTimeFormat = "h.mm.ss";
inline constexpr auto BtnDeleteSafetyCopies = "حذف نسخه‌های انتخاب شده";
inline constexpr auto NoSafetyCopies = "هیچ نسخه ایمنی وجود ندارد";
inline constexpr auto MsgChooseSafetyCopies =
    "ابتدا نسخه‌هایی را که باید حذف شوند انتخاب کنید";
inline constexpr auto AskDeleteSafetyCopies = "%1 نسخه ایمنی انتخاب شده برای همیشه حذف شود؟";
inline constexpr auto MsgSafetyCopiesNotDeleted = "این نسخه‌ها حذف نشد:";

// Update window.
inline constexpr auto UpdateHint =
    "جهت به‌روزرسانی نرم‌افزار ابتدا اتصال به اینترنت را چک کنید سپس روی دکمه آپدیت کلیک کنید";
inline constexpr auto BtnCheckUpdate = "بررسی آپدیت جدید";
inline constexpr auto MsgNotOnline = "ارتباط شما با اینترنت برقرار نمی‌باشد ";
inline constexpr auto MessageTitle = vorp::texts::MessageTitle;
inline constexpr auto PleaseWait = "لطفاً صبر کنید...";
inline constexpr auto MsgLatestVersion = "شما آخرین ورژن نرم‌افزار را دارید  ";
// Ours: the version file could not be fetched (server unreachable, error answer, time-out).
inline constexpr auto MsgServerUnreachable =
    "ارتباط با سرور به‌روزرسانی برقرار نشد. لطفا بعدا دوباره امتحان کنید";

// Download window.
inline constexpr auto DownloadCaption = "در حال دریافت فایل...";
inline constexpr auto DownloadTitle = "VORP";
inline constexpr auto BtnDownload = "دانلود";
inline constexpr auto BtnCancel = vorp::texts::BtnCancel;
inline constexpr auto MsgDownloadDone = "دانلود فایل با موفقیت به پایان رسید ";
inline constexpr auto SuccessTitle = vorp::texts::SuccessTitle;
// Ours: the installer starts only when its checksum matches and the user agrees; otherwise the
// file is kept and the user is told where (each text is followed by a line break and the path).
inline constexpr auto MsgInstallerNotStarted = "برنامه نصب اجرا نشد. فایل در این مسیر قرار دارد:";
inline constexpr auto NoFileName = "نشانی، نام فایلی را نمی‌گوید.";

// The downloader.
inline constexpr auto GettingInfo = "در حال دریافت مشخصات فایل";
inline constexpr auto NothingToDownload = "چیزی برای دریافت نیست!";
inline constexpr auto AuthorizationFailed = "سرور اجازه دریافت نداد!";
inline constexpr auto FileNotFoundStart = "فایل ";
inline constexpr auto FileNotFoundEnd = " پیدا نشد!";
// %1 the address, isolated left to right.
inline constexpr auto AddressNotFetched = "نشانی %1 دریافت‌شدنی نیست.";
inline constexpr auto CannotConnect = "ارتباط برقرار نشد.";
inline constexpr auto NothingText = "<هیچ>";
inline constexpr auto ServerResponse = "پاسخ سرور چنین بود:";
inline constexpr auto NoFreeSpace = "فضای خالی دیسک برای این فایل کافی نیست.";
inline constexpr auto ConnectionReset = "ارتباط با سرور قطع شد.";
inline constexpr auto ErrorStart = "خطای ";
inline constexpr auto ErrorEnd = " رخ داد.";
inline constexpr auto CannotWrite = "فایل روی دیسک نوشته نشد.";
inline constexpr auto ErrorNumber = "خطای ";
inline constexpr auto ErrorNumberSep = ": ";
// Ours: a response that does not say how long the file is.
inline constexpr auto NoLength = "سرور اندازه فایل را نگفت.";

// About screen (ours: the credit lines and the credit sentence).
inline constexpr auto CreditTitle = "VORP - نرم‌افزار سنجش رفتار کودک";
inline constexpr auto CreditAuthor = "طراحی و برنامه‌نویسی: گروه نرم‌افزاری ورپ";
inline constexpr auto CreditAudience = "ویژه روانشناسان کودک و کلینیک‌ها";
inline constexpr auto CreditSite = "سایت: ";
inline constexpr auto CreditChannel = "کانال اطلاع‌رسانی: ";
inline constexpr auto CreditShop = "فروشگاه: ";
inline constexpr auto CreditThanks = "با سپاس از همراهی شما";
inline constexpr auto CreditSentence = "با آرزوی سلامتی و شادی برای همه کودکان";

// After a download: the signature check. %1 is the version the signature names.
inline constexpr auto AskStartSignedInstaller =
    "فایل نصب دریافت شد و امضای سازنده‌ی برنامه روی آن تأیید شد (نسخه %1). آیا نصب نسخه جدید آغاز شود؟ "
    "برنامه بسته می‌شود.";
inline constexpr auto MsgInstallerRemoved =
    "فایل نصب پاک شد؛ هر زمان بخواهید می‌توانید دوباره آن را دریافت کنید.";
inline constexpr auto MsgUpdateNoSignature = "امضای فایل نصب از سایت دریافت نشد، بنابراین فایل اجرا نشد و پاک شد.";
inline constexpr auto MsgUpdateBadSignature =
    "امضای فایل نصب معتبر نیست (ممکن است فایل در راه تغییر کرده باشد)، بنابراین فایل اجرا نشد و پاک شد.";
inline constexpr auto MsgUpdateOtherKey =
    "فایل نصب با کلید سازنده‌ی این برنامه امضا نشده است، بنابراین فایل اجرا نشد و پاک شد.";
// %1 the platform the file was signed for.
inline constexpr auto MsgUpdateOtherPlatform =
    "فایل نصب برای سیستم‌عامل دیگری (%1) است، بنابراین فایل اجرا نشد و پاک شد.";
// %1 the version the file was signed as.
inline constexpr auto MsgUpdateNotNewer =
    "فایل نصب نسخه‌ی %1 است که از نسخه‌ی همین برنامه جدیدتر نیست، بنابراین فایل اجرا نشد و پاک شد.";

// The about screen's list of the parts others made and their licences.
inline constexpr auto BtnLicences = "مجوزها";
inline constexpr auto LicencesTitle = "بخش‌هایی که دیگران ساخته‌اند و مجوز هر یک";
inline constexpr auto LicencesPart = "بخش";
inline constexpr auto LicencesLicence = "مجوز";
// %1 the folder or file that holds the full texts.
inline constexpr auto LicencesWhere = "متن کامل مجوزها و اطلاعیه‌ها: %1";

// The administrator's staff window.
inline constexpr auto StaffCaption = "کارکنان و نقش‌ها";
inline constexpr auto StaffListName = "فهرست کارکنان";
inline constexpr auto StaffColumnLogin = "نام کاربری";
inline constexpr auto StaffColumnRoles = "نقش‌ها";
inline constexpr auto StaffColumnMayLogIn = "اجازه ورود";
inline constexpr auto StaffLoginLabel = "نام کاربری:";
inline constexpr auto StaffRolesLabel = "نقش‌ها:";
inline constexpr auto StaffPasswordLabel = "گذرواژه نخست:";
inline constexpr auto StaffRepeatLabel = "تکرار گذرواژه:";
inline constexpr auto StaffAdd = "افزودن شخص";
inline constexpr auto StaffSetRoles = "ثبت نقش‌های شخص انتخاب‌شده";
inline constexpr auto StaffDisable = "غیرفعال کردن ورود شخص انتخاب‌شده";
inline constexpr auto StaffCount = "%1 نفر";
inline constexpr auto StaffNote =
    "هر شخص با نام کاربری و گذرواژه خودش وارد می‌شود و سرور فقط کارهایی را که نقش او اجازه می‌دهد انجام می‌دهد. "
    "گذرواژه نخست فقط یک بار به سرور فرستاده می‌شود و هیچ‌جا نمایش داده یا نگه داشته نمی‌شود.";
inline constexpr auto StaffFolder =
    "اطلاعات این برنامه در پوشه‌ای روی همین رایانه است و چنین اطلاعاتی کارکنان و نقش ندارد: "
    "حساب‌های کاربری خود رایانه تعیین می‌کند چه کسی به آن دسترسی دارد. "
    "کارکنان و نقش‌ها برای اطلاعاتی است که روی سرور کلینیک نگه داشته می‌شود.";
inline constexpr auto StaffBadLogin =
    "نام کاربری باید با حرف لاتین یا _ شروع شود و فقط حرف و رقم لاتین و _ . - داشته باشد (حداکثر ۴۸ نویسه).";
inline constexpr auto StaffNoRole = "دست‌کم یک نقش انتخاب کنید.";
inline constexpr auto StaffNoPassword = "گذرواژه نخست را وارد کنید.";
inline constexpr auto StaffPasswordsDiffer = "دو گذرواژه یکسان نیست؛ دوباره وارد کنید.";
inline constexpr auto StaffNoneSelected = "ابتدا یک شخص را در فهرست انتخاب کنید.";
// %1 the login.
inline constexpr auto StaffConfirmDisable =
    "ورود %1 غیرفعال شود؟ پس از آن این نام کاربری دیگر نمی‌تواند وارد شود؛ سوابق کارهای او می‌ماند.";
// What failed: %1 the login, %2 why.
inline constexpr auto StaffNotRead = "فهرست کارکنان خوانده نشد:\n%1";
inline constexpr auto StaffNotAdded = "%1 افزوده نشد:\n%2";
inline constexpr auto StaffRolesNotSet = "نقش‌های %1 تغییر نکرد:\n%2";
inline constexpr auto StaffNotDisabled = "ورود %1 غیرفعال نشد:\n%2";
inline constexpr auto StaffAdded = "%1 افزوده شد.";
inline constexpr auto StaffRolesSet = "نقش‌های %1 ثبت شد.";
inline constexpr auto StaffDisabled = "ورود %1 غیرفعال شد.";
inline constexpr auto StaffMayLogIn = "دارد";
inline constexpr auto StaffMayNotLogIn = "غیرفعال";
// The administrator's audit window.
inline constexpr auto AuditCaption = "سوابق ممیزی";
inline constexpr auto AuditTableName = "فهرست سوابق ممیزی";
inline constexpr auto AuditCodeLabel = "کد آزمودنی:";
inline constexpr auto AuditLoginLabel = "نام کاربری:";
inline constexpr auto AuditActionLabel = "کار:";
inline constexpr auto AuditFromLabel = "از تاریخ:";
inline constexpr auto AuditToLabel = "تا تاریخ:";
inline constexpr auto AuditDateHint = "مثلا ۱۴۰۳/۰۱/۱۵";
inline constexpr auto AuditEveryAction = "همه کارها";
inline constexpr auto AuditShow = "نمایش";
inline constexpr auto AuditExport = "ذخیره فهرست نمایش داده شده (CSV)";
inline constexpr auto AuditVerify = "بررسی زنجیره سوابق";
inline constexpr auto AuditColumnNumber = "شماره";
inline constexpr auto AuditColumnTime = "زمان";
inline constexpr auto AuditColumnLogin = "نام کاربری";
inline constexpr auto AuditColumnWorkstation = "رایانه";
inline constexpr auto AuditColumnAction = "کار";
inline constexpr auto AuditColumnCode = "کد آزمودنی";
inline constexpr auto AuditColumnFields = "موارد تغییرکرده";
inline constexpr auto AuditColumnServerTime = "زمان سرور (UTC)";
inline constexpr auto AuditColumnHash = "چکیده";
// %1 how many entries are shown.
inline constexpr auto AuditShown = "%1 مورد نمایش داده شده است.";
inline constexpr auto AuditBadDate = "تاریخ «%1» تاریخ شمسی درستی نیست؛ آن را به شکل ۱۴۰۳/۰۱/۱۵ بنویسید.";
inline constexpr auto AuditDatesReversed = "تاریخ «از» پس از تاریخ «تا» است؛ هیچ موردی در این بازه نیست.";
inline constexpr auto AuditNotRead = "سوابق ممیزی خوانده نشد:\n%1";
inline constexpr auto AuditNotSaved = "فایل ذخیره نشد و چیزی از آن نوشته نماند:\n%1";
inline constexpr auto AuditSaved = "%1 مورد در این فایل ذخیره شد:\n%2";
inline constexpr auto AuditFileFilter = "CSV (*.csv)";
inline constexpr auto AuditNotVerified = "زنجیره سوابق بررسی نشد:\n%1";
// %1 how many entries were checked.
inline constexpr auto AuditIntact = "زنجیره سوابق سالم است: هر %1 مورد همان است که ثبت شد.";
// %1 the first broken entry's number, %2 the program's reason.
inline constexpr auto AuditBroken =
    "زنجیره سوابق از مورد شماره %1 شکسته است: این مورد یا موردهای پس از آن بیرون از برنامه تغییر کرده یا پاک شده است.\n%2";
// The chain against the heads kept outside the register (this computer's, the backups', a saved one).
inline constexpr auto AuditAnchorsAgree =
    "زنجیره با هر %1 نشانه‌ای که بیرون از پایگاه داده نگه داشته شده (در این رایانه و در پشتیبان‌ها) نیز می‌خواند.";
inline constexpr auto AuditAnchorThisComputer = "این رایانه";
inline constexpr auto AuditConsistentOnly =
    "زنجیره سوابق در خودش سازگار است (%1 مورد)، اما با نشانه‌هایی که بیرون از پایگاه داده نگه داشته شده نمی‌خواند:";
// %1 where the head was kept, %2 its entry's number, %3 the chain's last entry now.
inline constexpr auto AuditAnchorCut =
    "هشدار: زنجیره سوابق با نشانه‌ای که در %1 نگه داشته شده نمی‌خواند: مورد شماره %2 که آنجا ثبت شده دیگر در زنجیره نیست "
    "(زنجیره اکنون به مورد %3 می‌رسد)؛ انتهای زنجیره بریده شده است.";
inline constexpr auto AuditAnchorRewritten =
    "هشدار: زنجیره سوابق با نشانه‌ای که در %1 نگه داشته شده نمی‌خواند: مورد شماره %2 همان نیست که آنجا ثبت شده؛ "
    "زنجیره از نو نوشته شده است.";
// The actions of the trail in words.
inline constexpr auto ActionRegistration = "ثبت آزمودنی";
inline constexpr auto ActionParticulars = "تغییر مشخصات";
inline constexpr auto ActionAnswers = "پاسخ‌ها";
inline constexpr auto ActionScores = "امتیازها";
inline constexpr auto ActionInterpretation = "تفسیر";
inline constexpr auto ActionCompetence = "فعالیت‌ها و توانمندی‌ها";
inline constexpr auto ActionDeletion = "حذف آزمودنی";
inline constexpr auto ActionDeletionOfAnswers = "حذف پاسخ‌ها";
inline constexpr auto ActionDeletionOfCompetence = "حذف فعالیت‌ها و توانمندی‌ها";
inline constexpr auto ActionDeletionOfEveryRow = "پاک کردن همه ردیف‌های یک جدول";
inline constexpr auto ActionViewScores = "دیدن امتیازها";
inline constexpr auto ActionViewProfile = "دیدن نیمرخ";
inline constexpr auto ActionViewReport = "دیدن گزارش";
inline constexpr auto ActionExport = "خروجی امتیازها";
inline constexpr auto ActionDeidentifiedExport = "خروجی بی‌نام";
inline constexpr auto ActionBackup = "پشتیبان‌گیری";
inline constexpr auto ActionRestore = "بازیابی پشتیبان";
inline constexpr auto ActionNormsImport = "ورود جدول هنجارها";
inline constexpr auto ActionNormsChange = "تغییر جدول هنجارها";
inline constexpr auto ActionStaffAdded = "افزودن شخص به کارکنان";
inline constexpr auto ActionStaffRole = "تغییر نقش";
inline constexpr auto ActionStaffDisabled = "غیرفعال کردن ورود";
// The researcher's export of scores without names.
inline constexpr auto DeidentifiedSaveCaption =
    "ذخیره‌ی امتیازها بدون نام (برای پژوهش)";
// %1 the number of lines written, %2 the file.
inline constexpr auto DeidentifiedDone =
    "%1 سطر بدون نام، بدون تاریخ تولد و بدون متن آزاد در این فایل نوشته شد:\n%2\nکلید نام‌های مستعار نزد خود پرونده‌ها (سرور یا پوشه‌ی داده‌ها) می‌ماند و در فایل نیست.";

} // namespace vorp::maintenance::texts
