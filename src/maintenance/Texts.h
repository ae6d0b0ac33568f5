#pragma once
// The words of the exit, backup, update, download and about windows and of the downloader, exactly
// as the program shows them. Texts marked "ours" are this program's own additions.

namespace vorp::maintenance::texts {

// Backup file naming and the file dialogs.
inline constexpr auto BackupFolder = "Back";
inline constexpr auto BackupNameStart = "VORP_121";
inline constexpr auto BackupNameOnDate = "در تاريخ";
inline constexpr auto BackupNameAtHour = " ساعت)";
inline constexpr auto BackupNameClose = ")";
inline constexpr auto BackupExtension = ".VORP_121";
inline constexpr auto BackupTimeFormat = "h.mm";
inline constexpr auto BackupFilter = "Database Backup |*.VORP_121";

// The copy routine.
inline constexpr auto CopyFailed = "اشکال در ايجاد نسخه پشتيباني";

// Exit window.
inline constexpr auto ExitCaption = "تهيه نسخه پشتيبان";
inline constexpr auto ExitQuestion = "آيا براي خروج از برنامه اطمينان داريد";
inline constexpr auto ExitCaptionA = " تهيه نسخه پشتيبان";
inline constexpr auto ExitCaptionB = "پشتيبان گيري";
// Ours: the name a screen reader gives the return picture button.
inline constexpr auto ExitReturn = "بازگشت به برنامه";

// Backup window.
inline constexpr auto BackupCaption = "Back up ...  Reastor";
inline constexpr auto Browse = "---";
inline constexpr auto BtnBackup = "BACKUP";
inline constexpr auto BtnRestore = "REASTOR";
inline constexpr auto BtnHelp = "راهنما";
inline constexpr auto BtnHelpClose = "بستن";
inline constexpr auto BtnExit = "خروج";
inline constexpr const char *HelpLines[] = {
    "اين قسمت از برنامه جهت پشتيبان گيري و ",
    "برگرداندن ",
    "برنامه به حالت قبلي باستفاده از فايل پشتيبان ",
    "روش کار به اين صورت مي باشد که ابتدا بايد ",
    "روي ",
    "دکمه کنار بکاپ کليک کرده دريچه اي باز مي شود ",
    "بعد محلي که بکاپ را مي خواهيم ذخيره نماييم ",
    "مشخص مي کنيم و روي دکمه ذخيره کليک مي ",
    "کنيم دريچه بسته ميشود بعد رويدکمه بکاپ ",
    "کليک مي کنيم تا پيغام نسخه پشتيبان تهيه ",
    "گرديد نمايان گردد ",
    "سعي کنيد هر ازگاهي از برنامه خود بکاپ ",
    "گيري ",
    "کرده تا در صورتي که برنامه دچار مشکل کردد و ",
    "يا ",
    "نياز به تعويض ويندوز داشتيد پس از نصب ",
    "مجدد ",
    "برنامه بتوانيد اطلاعات خود را به حالت قبل ",
    "برگردانيد ",
    "توجه: در صورتيکه نياز به تعويض ويندوز ",
    "داريد فايل پشتيبان از برنامه خود تهيه نموده و ",
    "آنرا ",
    "در محلي غير از درايوي که ويندوز را در آن ",
    "نصب ",
    "مي کنيد ذخيره نماييد و پس از نصب ويندوز ",
    "آنرا ",
    "بازيابي نماييد",
    "روش بازيابي کردن اطلاعات",
    "ابتدا روي دکمه کنار رستور کليک کرده دريچه ",
    "اي ",
    "باز مي شود آخرين فايل پشتيباني را که ذخيره ",
    "نموده ايد انتخاب کرده روي اوپن کليک کرده ",
    "سپس ",
    "روي دکمه رستور کليک نماييد دريچه اي باز ",
    "مي ",
    "شود که آيا ميخواهيد اطلاعات را بازيابي کنيد ",
    "روي بله کليک کنيد تا پيغام بازيابي ",
    "اطلاعات ",
    "انجام شد نمايان گردد",
    "موفق و پيروز باشيد",
};
inline constexpr auto ErrorTitle = "Error";
inline constexpr auto MsgEnterBackupPath = "لطفا مسير تهيه نسخه پشتيبان را وارد کنيد";
inline constexpr auto TitleError = "خطا";
inline constexpr auto AskReplaceBackup = "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟";
inline constexpr auto MsgBackupNotMade = "عدم موفقيت در تهيه نسخه پشتيبان";
inline constexpr auto MsgBackupMade = "نسخه پشتيبان تهيه گرديد";
inline constexpr auto MsgEnterRestorePath = "لطفا مسير فايل مربوطه را وارد کنيد";
inline constexpr auto AskRestore = "آيا ميخواهيد اطلاعات را بازيابي کنيد؟";
inline constexpr auto MsgRestoreNotDone = "عدم موفقيت در بازيابي اطلاعات ";
inline constexpr auto MsgRestoreDone = "بازيابي اطلاعات انجام شد";
// Ours: the captions of the two path boxes, the copy's progress bar, and the refusal of a restore
// source that is not a subject database.
inline constexpr auto BackupPathCaption = "مسير نسخه پشتيبان";
inline constexpr auto RestorePathCaption = "فايل بازيابي";
inline constexpr auto CopyProgressName = "پيشرفت کپي";
inline constexpr auto MsgNotSubjectDatabase =
    "فايل انتخاب شده نسخه پشتيبان اطلاعات آزمودني ها نيست و بازيابي انجام نشد؛ اطلاعات فعلي بدون تغيير باقي ماند";
inline constexpr auto MsgCloseOtherForms = "تمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره";
// Ours: a restore refused because another program has the folder open, or because the current
// database could not be kept as a safety copy (each followed by a line break and the reason).
inline constexpr auto MsgFolderInUse =
    "برنامه ديگري با همين اطلاعات باز است و بازيابي انجام نشد؛ آن را ببنديد و دوباره امتحان کنيد";
inline constexpr auto MsgSafetyCopyFailed =
    "نسخه ايمني اطلاعات فعلي ساخته نشد (فضاي ديسک کافي نيست يا نوشتن ممکن نشد)، پس بازيابي انجام نشد؛ اطلاعات "
    "فعلي بدون تغيير باقي ماند";
// Ours: the safety copies panel, where the copies a restore kept of the replaced database are
// listed and deleted by the user's choice.
inline constexpr auto BtnSafetyCopies = "نسخه هاي ايمني";
inline constexpr auto SafetyCopiesHeading = "نسخه هاي ايمني: اطلاعاتي که هر بازيابي پيش از جايگزيني نگه داشته است";
inline constexpr auto SafetyCopiesList = "فهرست نسخه هاي ايمني";
inline constexpr auto ColumnDate = "تاريخ";
inline constexpr auto ColumnTime = "ساعت";
inline constexpr auto ColumnSize = "حجم";
inline constexpr auto ColumnFile = "نام فايل";
inline constexpr auto Megabytes = "مگابايت";
inline constexpr auto SafetyTimeFormat = "h.mm.ss";
inline constexpr auto BtnDeleteSafetyCopies = "حذف نسخه هاي انتخاب شده";
inline constexpr auto NoSafetyCopies = "هيچ نسخه ايمني وجود ندارد";
inline constexpr auto MsgChooseSafetyCopies = "ابتدا نسخه هايي را که بايد حذف شوند انتخاب کنيد";
inline constexpr auto AskDeleteSafetyCopies = "%1 نسخه ايمني انتخاب شده براي هميشه حذف شود؟";
inline constexpr auto MsgSafetyCopiesNotDeleted = "اين نسخه ها حذف نشد:";

// Update window.
inline constexpr auto UpdateHint = "جهت به روز رساني نرم افزار ابتدا اتصال به اينترنت را چک کنيد سپس روي دکمه آپديت کليک کنيد";
inline constexpr auto BtnCheckUpdate = "بررسي آپديت جديد";
inline constexpr auto MsgNotOnline = "ارتباط شما با اينترنت برقرار نمي باشد ";
inline constexpr auto MessageTitle = "پيام";
inline constexpr auto PleaseWait = "Please wait...";
inline constexpr auto MsgLatestVersion = "شما آخرين ورژن نرم افزار را داريد  ";
// Ours: the version file could not be fetched (server unreachable, error answer, time-out).
inline constexpr auto MsgServerUnreachable = "ارتباط با سرور بروز رساني برقرار نشد. لطفا بعدا دوباره امتحان کنيد";

// Download window.
inline constexpr auto DownloadCaption = "Downloading File ... ";
inline constexpr auto DownloadTitle = "VORP";
inline constexpr auto BtnDownload = "دانلود";
inline constexpr auto BtnCancel = "انصراف";
inline constexpr auto MsgDownloadDone = "دانلود فايل با موفقيت به پايان رسيد ";
inline constexpr auto SuccessTitle = "Success";
// Ours: the installer starts only when its checksum matches and the user agrees; otherwise the
// file is kept and the user is told where (each text is followed by a line break and the path).
inline constexpr auto AskStartInstaller =
    "فايل نصب دريافت و با کد کنترل سايت بررسي شد. آيا نصب نسخه جديد آغاز شود؟ برنامه بسته مي شود.";
inline constexpr auto MsgInstallerKept = "فايل نصب در اين مسير ذخيره شد:";
inline constexpr auto MsgChecksumMismatch =
    "فايل دريافت شده با کد کنترل منتشر شده در سايت مطابقت ندارد و اجرا نشد. فايل در اين مسير نگه داشته شد:";
inline constexpr auto MsgChecksumUnavailable =
    "کد کنترل فايل نصب از سايت دريافت نشد، بنابراين فايل اجرا نشد. فايل در اين مسير نگه داشته شد:";
inline constexpr auto MsgInstallerNotStarted = "برنامه نصب اجرا نشد. فايل در اين مسير قرار دارد:";
inline constexpr auto NoFileName = "the address names no file";

// The downloader.
inline constexpr auto GettingInfo = "Getting file information";
inline constexpr auto NothingToDownload = "Nothing to download!";
inline constexpr auto AuthorizationFailed = "Authorization failed!";
inline constexpr auto FileNotFoundStart = "The file, ";
inline constexpr auto FileNotFoundEnd = " was not found!";
inline constexpr auto CannotConnect = "Cannot establish connection.";
inline constexpr auto NothingText = "<nothing>";
inline constexpr auto ServerResponse = "The server returned the following response:";
inline constexpr auto NoFreeSpace = "There is not enough free space on disk for this file.";
inline constexpr auto ConnectionReset = "The connection with the server was reset.";
inline constexpr auto ErrorStart = "Error: ";
inline constexpr auto ErrorEnd = " occurred.";
inline constexpr auto CannotWrite = "Cannot write file to disk.";
inline constexpr auto ErrorNumber = "Error ";
inline constexpr auto ErrorNumberSep = ": ";
// Ours: a response that does not say how long the file is.
inline constexpr auto NoLength = "The server did not report the size of the file.";

// About screen (ours: the credit lines and the credit sentence).
inline constexpr auto CreditTitle = "VORP - نرم افزار سنجش رفتار کودک";
inline constexpr auto CreditAuthor = "طراحي و برنامه نويسي: گروه نرم افزاري ورپ";
inline constexpr auto CreditAudience = "ويژه روانشناسان کودک و کلينيک ها";
inline constexpr auto CreditSite = "سايت: ";
inline constexpr auto CreditChannel = "کانال اطلاع رساني: ";
inline constexpr auto CreditShop = "فروشگاه: ";
inline constexpr auto CreditThanks = "با سپاس از همراهي شما";
inline constexpr auto CreditSentence = "با آرزوي سلامتي و شادي براي همه کودکان";

} // namespace vorp::maintenance::texts
