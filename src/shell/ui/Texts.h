#pragma once
// The user-facing texts of the main window and the shared services, exactly as the program shows them.

#include "base/ui/Texts.h"

namespace vorp::texts {
inline constexpr auto AlreadyRunning = "برنامه در حال اجراست";
inline constexpr auto AlreadyRunningTitle = "Warnnig";
// Ours: a restore, a norms import or a conversion is replacing the data files of this folder.
inline constexpr auto DataFilesBusy =
    "اطلاعات برنامه در حال بازيابي يا انتقال است؛ پس از پايان آن، برنامه را دوباره اجرا کنيد";
inline constexpr auto MainCaption = "VORP";
// Said in place of the reason when a save waited in vain for another program (a second window of
// the program, or vorp-cli) that was writing the same data file.

inline constexpr auto BtnSubjectDetails = "مشخصات آزمودني";
inline constexpr auto BtnRunTest = "اجراي تست";
inline constexpr auto BtnScoring = "کليد گذاري";
inline constexpr auto BtnShowCode = "نمايش کد آزمودني";
inline constexpr auto BtnAnswerSheet = "پاسخنامه";
inline constexpr auto BtnSubjectFile = "فايل آزمودني";
inline constexpr auto BtnSettings = "تنظيمات";
inline constexpr auto BtnAbout = "درباره ما";
inline constexpr auto BtnUpdate = "بروز رساني";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto BtnRegisterNew = "ثبت آزمودني جديد";
inline constexpr auto BtnEditSubjects = "ويرايش مشخصات آزمودنيها";
inline constexpr auto BtnCompetence = "فعاليتها و توانمنديها";

inline constexpr auto HintSubjectDetails =
    " شما بايد هر آزمودني را ابتدا ثبت نام کرده و سپس روي دکمه اجراي تست کليک کرده و کد آزمودني را وارد کنيد";
inline constexpr auto HintRunTest = " جهت جواب دادن به سؤالها روي اين دکمه کليک کنيد و کد آزمودني مورد نظر را وارد کنيد ";
inline constexpr auto HintScoring = " جهت کليد گذاري روي اين دکمه کليک مي کنيد";
inline constexpr auto HintShowCode =
    " درصورتيکه کد آزمودني را فراموش کرده ايد با کليک بر روي  اين قسمت مي توانيد آن را بدست بياوريد";
inline constexpr auto HintSettings =
    "با کليک بر روي اين دکمه شمامي توانيد:1- تم برنامه را عوض کنيد 2- نام و آدرس کلينيک را وارد کنيد";

inline constexpr auto UpdateHeading = "آپديت جديد نرم افزار";
inline constexpr auto UpdateText =
    "ورژن جديد نرم افزار بر روي سايت قرار گرفته است جهت آپديت روي دكمه بروزرساني كليك كنيد";
inline constexpr auto UpdateWarning = "قبل از بروزرساني حتما بكاپ بگيريد";
inline constexpr auto UpdateClose = "بستن";

inline constexpr auto BtnJoinChannel = "عضويت در کانال";
inline constexpr auto JoinChannelInvite = "براي اطلاع از آپديت هاي نرم افزار در کانال ما عضو شويد";
inline constexpr auto BtnSoftwareList = "دانلود ليست نرم افزار ";
inline constexpr auto HelpTooltip = "براي مشاهده اين قسمت بايد به اينترنت کانکت شويد";
inline constexpr auto BannerTooltip = "جهت ورود به سايت کليک کنيد";

// Shown once when data files were created on this start.
inline constexpr auto FilesCreatedTitle = "توجه";
inline constexpr auto FilesCreatedText =
    "فايل هاي داده برنامه در اين پوشه وجود نداشت و ساخته شد:\n%1\n\n"
    "جدول هنجارها فعلا يك جدول نمايشي است و براي تفسير باليني معتبر نيست؛ "
    "جدول هنجارهاي معتبر را وارد كنيد.";
inline constexpr auto DataErrorTitle = "خطا";
inline constexpr auto DataErrorText = "فايل هاي داده برنامه باز نشد:\n%1";
// The register on a server (the connection file of the program folder names it).
// The server's URL and the driver's reason are left-to-right text, isolated (LRI ... PDI) on lines of
// their own so that they read whole inside the right-to-left message.
// %3 says in a sentence what stood in the way (below).
inline constexpr auto ServerErrorText = "ارتباط با سرور داده ها برقرار نشد و برنامه بدون آن باز نمي شود.\n%3\n"
                                        "سرور:\n\u2066%1\u2069\nعلت:\n\u2066%2\u2069";
// What stood in the way of a connection to the server, in a sentence; %1 the server.
inline constexpr auto ServerUnreachable =
    "سرور \u2066%1\u2069 در دسترس نيست: نشاني يا درگاه نادرست است، سرور خاموش است يا شبکه وصل نيست.";
inline constexpr auto ServerNoPassword = "سرور \u2066%1\u2069 گذرواژه مي خواهد و گذرواژه اي داده نشد.";
inline constexpr auto ServerLoginRefused =
    "سرور \u2066%1\u2069 ورود را نپذيرفت: نام کاربر يا گذرواژه نادرست است، يا اين کاربر از اين رايانه اجازه ورود ندارد.";
inline constexpr auto ServerTlsRefused =
    "سرور \u2066%1\u2069 ارتباط رمزگذاري شده (TLS) را نمي پذيرد، در حالي که اين اتصال آن را الزامي مي داند؛ "
    "بدون رمزگذاري اطلاعات آزمودني ها از شبکه فرستاده نمي شود.";
inline constexpr auto ServerTlsCertificate =
    "گواهي سرور \u2066%1\u2069 با فايل گواهي (CA) تاييد نشد (فايل گواهي نيست يا نادرست است، يا سرور سرور ديگري است)؛ "
    "ارتباط برقرار نشد.";
inline constexpr auto ServerTlsLost = "ارتباط رمزگذاري شده (TLS) با سرور \u2066%1\u2069 قطع شد.";
inline constexpr auto ServerNoDatabase = "پايگاه داده اي با اين نام روي سرور \u2066%1\u2069 نيست.";
inline constexpr auto ServerOtherProblem = "ارتباط با سرور \u2066%1\u2069 برقرار نشد.";
inline constexpr auto TablesCreatedText =
    "جدول هاي داده برنامه در پايگاه داده اين سرور وجود نداشت و ساخته شد:\n\u2066%1\u2069\n\n%2\n\n"
    "جدول هنجارها فعلا يك جدول نمايشي است و براي تفسير باليني معتبر نيست؛ "
    "جدول هنجارهاي معتبر را وارد كنيد.";
inline constexpr auto DemoNormsBanner = "جدول هنجار نمايشي - غير باليني";

// Files of the earlier (Jet) installation found in the program directory.
inline constexpr auto LegacyTitle = "توجه";
inline constexpr auto LegacyFound =
    "در پوشه برنامه فايل هاي نسخه قبلي برنامه پيدا شد:\n%1\n\n"
    "آيا اطلاعات آنها (آزمودني ها، پاسخ ها، متن سوالات، مشخصات کلينيک و جدول هنجارها) به قالب جديد منتقل شود؟\n"
    "فايل هاي اصلي با پسوند .jet-original کنار فايل هاي جديد نگه داشته مي شوند.";
inline constexpr auto LegacyDeclined =
    "تا زماني که اين فايل ها منتقل نشده اند برنامه نمي تواند از آنها استفاده کند و بسته مي شود.";
inline constexpr auto LegacyFailed = "انتقال اطلاعات نسخه قبلي انجام نشد و هيچ فايلي تغيير نکرد:\n%1";
inline constexpr auto LegacyDone = "اطلاعات نسخه قبلي منتقل شد:\n%1";
// The Windows build cannot read Jet files: where and how to convert them instead. %1 the files,
// %2 the folder. The command is isolated left to right so that it reads as typed.
inline constexpr auto LegacyNoReader =
    "در پوشه برنامه فايل هاي نسخه قبلي برنامه پيدا شد:\n%1\n\n"
    "نسخه ويندوز اين برنامه نمي تواند اين فايل ها را به قالب جديد منتقل کند. براي انتقال آنها:\n"
    "۱. اين پوشه را (با حافظه جانبي) به يک رايانه لينوکس ببريد که بسته دبيان اين برنامه (vorp) روي آن نصب است:\n%2\n"
    "۲. در آنجا اين فرمان را اجرا کنيد؛ به جاي FOLDER نشاني همان پوشه را بنويسيد:\n"
    "\u2066vorp-cli --dir FOLDER import-legacy FOLDER\u2069\n"
    "۳. پوشه را به همين جا برگردانيد و برنامه را دوباره باز کنيد.\n\n"
    "فايل هاي اصلي با پسوند .jet-original کنار فايل هاي جديد نگه داشته مي شوند. "
    "تا زماني که اين فايل ها منتقل نشده اند برنامه نمي تواند از آنها استفاده کند و بسته مي شود.";
// A register in a folder this account may not write: %1 the folder, %2 the system's reason.
inline constexpr auto RegisterNotWritable =
    "اطلاعات آزمودنی‌ها در این پوشه است، اما این برنامه نمی‌تواند در آن بنویسد:\n%1\n%2\n\n"
    "تغییرات در اینجا ذخیره نمی‌شود، پس برنامه این اطلاعات را باز نکرد و اطلاعات تازه‌ای هم جای دیگری نساخت. "
    "پوشه را به جایی ببرید که این کاربر بتواند در آن بنویسد، یا از مدیر رایانه بخواهید اجازه نوشتن در آن را بدهد.";
// The wait for another program that holds the register: %1 the holder, %2 the seconds waited.
inline constexpr auto WaitTitle = "در انتظار";
inline constexpr auto WaitText = "اطلاعات در دست %1 است؛ کار شما پس از پایان کار آن انجام می‌شود (%2 ثانیه).";
inline constexpr auto WaitCancel = "انصراف";
} // namespace vorp::texts
