#pragma once
// The user-facing texts of the main window and the shared services, exactly as the program shows them.

#include "base/ui/Texts.h"

namespace vorp::shell::ui::texts {
// The texts of the shared window services and the words every part uses, reachable here too.
using namespace vorp::ui::texts;

inline constexpr auto AlreadyRunning = "برنامه در حال اجراست";
inline constexpr auto AlreadyRunningTitle = vorp::texts::WarningTitle;
// Ours: a restore, a norms import or a conversion is replacing the data files of this folder.
inline constexpr auto DataFilesBusy =
    "اطلاعات برنامه در حال بازیابی یا انتقال است؛ پس از پایان آن، برنامه را دوباره اجرا کنید";
inline constexpr auto MainCaption = "VORP";
// Said in place of the reason when a save waited in vain for another program (a second window of
// the program, or vorp-cli) that was writing the same data file.

inline constexpr auto BtnSubjectDetails = "مشخصات آزمودنی";
inline constexpr auto BtnRunTest = "اجرای تست";
inline constexpr auto BtnScoring = "کلیدگذاری";
inline constexpr auto BtnShowCode = "نمایش کد آزمودنی";
inline constexpr auto BtnAnswerSheet = "پاسخنامه";
inline constexpr auto BtnSubjectFile = "فایل آزمودنی";
inline constexpr auto BtnSettings = "تنظیمات";
inline constexpr auto BtnAbout = "درباره ما";
inline constexpr auto BtnUpdate = "به‌روزرسانی";
inline constexpr auto BtnRegisterNew = "ثبت آزمودنی جدید";
inline constexpr auto BtnEditSubjects = "ویرایش مشخصات آزمودنی‌ها";
inline constexpr auto BtnCompetence = "فعالیت‌ها و توانمندی‌ها";

inline constexpr auto HintSubjectDetails =
    " شما باید هر آزمودنی را ابتدا ثبت‌نام کرده و سپس روی دکمه اجرای تست کلیک کرده و کد آزمودنی را وارد کنید";
inline constexpr auto HintRunTest =
    " جهت جواب دادن به سؤال‌ها روی این دکمه کلیک کنید و کد آزمودنی مورد نظر را وارد کنید ";
inline constexpr auto HintScoring = " جهت کلیدگذاری روی این دکمه کلیک می‌کنید";
inline constexpr auto HintShowCode =
    " درصورتی‌که کد آزمودنی را فراموش کرده‌اید با کلیک بر روی  این قسمت می‌توانید آن را بدست بیاورید";
inline constexpr auto HintSettings =
    "با کلیک بر روی این دکمه شما می‌توانید:1- تم برنامه را عوض کنید 2- نام و آدرس کلینیک را وارد کنید";

inline constexpr auto UpdateHeading = "آپدیت جدید نرم‌افزار";
inline constexpr auto UpdateText =
    "ورژن جدید نرم‌افزار بر روی سایت قرار گرفته است جهت آپدیت روی دکمه به‌روزرسانی کلیک کنید";
inline constexpr auto UpdateWarning = "قبل از به‌روزرسانی حتما بکاپ بگیرید";
inline constexpr auto UpdateClose = vorp::texts::BtnClose;

inline constexpr auto BtnJoinChannel = "عضویت در کانال";
inline constexpr auto JoinChannelInvite =
    "برای اطلاع از آپدیت‌های نرم‌افزار در کانال ما عضو شوید";
inline constexpr auto BtnSoftwareList = "دانلود لیست نرم‌افزار ";
inline constexpr auto BtnHelp = "راهنما";
inline constexpr auto HelpTooltip = "برای مشاهده این قسمت باید به اینترنت کانکت شوید";
inline constexpr auto BannerTooltip = "جهت ورود به سایت کلیک کنید";

// The titles of the notice that the register was made on this start, and of the message when it
// cannot be opened; their texts say where the register lives, and are the store's (store/Texts.h).
inline constexpr auto FilesCreatedTitle = vorp::texts::NoticeTitle;
inline constexpr auto DataErrorTitle = vorp::texts::ErrorTitle;
inline constexpr auto DemoNormsBanner = "جدول هنجار نمایشی - غیر بالینی";

// Files of the earlier (Jet) installation found in the program directory.
inline constexpr auto LegacyTitle = vorp::texts::NoticeTitle;
inline constexpr auto LegacyFound =
    "در پوشه برنامه فایل‌های نسخه قبلی برنامه پیدا شد:\n%1\n\n"
    "آیا اطلاعات آنها (آزمودنی‌ها، پاسخ‌ها، متن سوالات، مشخصات کلینیک و جدول هنجارها) به قالب جدید منتقل شود؟\n"
    "فایل‌های اصلی با پسوند \u2066\u200e.jet-original\u200e\u2069 کنار فایل‌های جدید نگه داشته می‌شوند.";
inline constexpr auto LegacyDeclined =
    "تا زمانی که این فایل‌ها منتقل نشده‌اند برنامه نمی‌تواند از آنها استفاده کند و بسته می‌شود.";
inline constexpr auto LegacyFailed = "انتقال اطلاعات نسخه قبلی انجام نشد و هیچ فایلی تغییر نکرد:\n%1";
inline constexpr auto LegacyDone = "اطلاعات نسخه قبلی منتقل شد:\n%1";
// The Windows build cannot read Jet files: where and how to convert them instead. %1 the files,
// %2 the folder. The command is isolated left to right so that it reads as typed.
inline constexpr auto LegacyNoReader =
    "در پوشه برنامه فایل‌های نسخه قبلی برنامه پیدا شد:\n%1\n\n"
    "نسخه ویندوز این برنامه نمی‌تواند این فایل‌ها را به قالب جدید منتقل کند. برای انتقال آنها:\n"
    "۱. این پوشه را (با حافظه جانبی) به یک رایانه لینوکس ببرید که بسته دبیان این برنامه (vorp) روی آن نصب است:\n%2\n"
    "۲. در آنجا این فرمان را اجرا کنید؛ به جای FOLDER نشانی همان پوشه را بنویسید:\n"
    "\u2066vorp-cli --dir FOLDER import-legacy FOLDER\u2069\n"
    "۳. پوشه را به همین جا برگردانید و برنامه را دوباره باز کنید.\n\n"
    "فایل‌های اصلی با پسوند \u2066\u200e.jet-original\u200e\u2069 کنار فایل‌های جدید نگه داشته می‌شوند. "
    "تا زمانی که این فایل‌ها منتقل نشده‌اند برنامه نمی‌تواند از آنها استفاده کند و بسته می‌شود.";
// A register in a folder this account may not write: %1 the folder, %2 the folder or file that
// cannot be written, %3 the system's reason (in the system's language).
inline constexpr auto RegisterNotWritable =
    "اطلاعات آزمودنی‌ها در این پوشه است، اما این برنامه نمی‌تواند در آن بنویسد:\n%1\n\n"
    "نوشتن در %2 ممکن نیست: %3\n\n"
    "تغییرات در اینجا ذخیره نمی‌شود، پس برنامه این اطلاعات را باز نکرد و اطلاعات تازه‌ای هم جای دیگری نساخت. "
    "پوشه را به جایی ببرید که این کاربر بتواند در آن بنویسد، یا از مدیر رایانه بخواهید اجازه نوشتن در آن را بدهد.";
// The wait for another program that holds the register: %1 the holder, %2 the seconds waited.
inline constexpr auto WaitTitle = "در انتظار";
inline constexpr auto WaitText =
    "اطلاعات در دست %1 است؛ کار شما پس از پایان کار آن انجام می‌شود (%2 ثانیه).";
// The administrator's and the researcher's commands.
inline constexpr auto BtnStaff = "کارکنان و نقش‌ها";
inline constexpr auto BtnAuditTrail = "سوابق ممیزی";
inline constexpr auto BtnDeidentifiedExport = "خروجی بی‌نام";
// The researcher's export is not in the windows of this version yet.
inline constexpr auto DeidentifiedExportMissing =
    "خروجی بی‌نام (امتیازها بدون نام و کد آزمودنی) هنوز در این نسخه برنامه نیست؛ چیزی نوشته نشد.";
// The session's roles could not be read from the server; %1 why.
inline constexpr auto AccessUnknown =
    "نقش‌های نام کاربری شما از سرور خوانده نشد، پس همه فرمان‌ها نشان داده می‌شود؛ "
    "سرور همچنان فقط کارهایی را که نقش شما اجازه می‌دهد انجام می‌دهد.\n%1";
// The lock screen, over every window after the workstation stood idle.
inline constexpr auto LockTitle = "برنامه قفل است";
inline constexpr auto LockCover =
    "این پنجره قفل است؛ کار ذخیره‌نشده در آن نگه داشته شده است.";
// %1 the minutes, %2 the login.
inline constexpr auto LockText =
    "برنامه پس از %1 دقیقه بیکاری قفل شد تا اطلاعات کودکان از دید دیگران پنهان بماند. "
    "پنجره‌ها با هر آنچه در آنها نوشته شده باز مانده‌اند. برای ادامه، %2 گذرواژه خود را وارد کند.";
inline constexpr auto LockLoginLabel = "نام کاربری:";
inline constexpr auto LockPasswordLabel = "گذرواژه:";
inline constexpr auto LockUnlock = "باز کردن قفل";
inline constexpr auto LockWrongPassword = "گذرواژه نادرست است (یا این نام کاربری اجازه ورود ندارد)؛ قفل باز نشد.";
inline constexpr auto LockNotChecked = "گذرواژه بررسی نشد و قفل باز نماند:\n%1";
// Another person logged in: %1 the first person's login.
inline constexpr auto LockKeptFor =
    "پنجره‌های %1 با کار ذخیره‌نشده‌اش باز و قفل می‌ماند تا خودش با گذرواژه‌اش قفل را باز کند.";
// A register in a folder: the program has no password of the person to ask for (%1 the minutes).
inline constexpr auto LockFolderText =
    "برنامه پس از %1 دقیقه بیکاری قفل شد تا اطلاعات کودکان از دید دیگران پنهان بماند. "
    "پنجره‌ها با هر آنچه در آنها نوشته شده باز مانده‌اند. برای ادامه «ادامه» را بزنید.";
inline constexpr auto LockContinue = "ادامه";
inline constexpr auto IdleLockLabel = "قفل پس از بیکاری (دقیقه):";
inline constexpr auto IdleLockNotSaved = "زمان قفل ذخیره نشد:\n%1";
// The subject submenu's command for a child's administrations over time.
inline constexpr auto BtnHistory = "سابقه اجراهای آزمون";
} // namespace vorp::shell::ui::texts
