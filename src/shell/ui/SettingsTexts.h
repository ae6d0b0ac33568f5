#pragma once
// The user-facing texts of the settings panel and its sub-panels, exactly as the program shows them.

#include "base/Texts.h"

#include <QString>

namespace vorp::shell::ui::texts::settings {
// The texts are UTF-8 literals.

inline constexpr auto LogoFlagLabel = "وضعیت نمایش آرم را مشخص نمائید";
inline constexpr auto BtnChangeTheme = "تغییر تم برنامه";
inline constexpr auto BtnClinicDetails = " مشخصات کلینیک";
inline constexpr auto BtnEditQuestions = " ویرایش سوالات";
inline constexpr auto BtnChooseLogo = "انتخاب آرم کلینیک";
inline constexpr auto BtnExit = vorp::texts::BtnExit;
inline constexpr auto LogoShown = "آرم را نمایش می‌دهد";
inline constexpr auto LogoHidden = "آرم را نمایش نمی‌دهد";
inline constexpr auto LogoInitial = "آرم را نمایش ندهد";
inline constexpr auto LogoSaved = " آرم ذخیره شد";
inline constexpr auto LogoBadFormat = " تصویر با اندازه و فرمت مناسب انتخاب کنید";
inline constexpr auto LogoBadFormatTail = ".jpg و bmp";
inline constexpr auto AttentionTitle = vorp::texts::NoticeTitle;
inline constexpr auto ThemeNext = "بعدی";
inline constexpr auto ThemePrevious = "قبلی";
inline constexpr auto LabelClinicName = ":نام کلینیک ";
inline constexpr auto LabelAddress = " :آدرس";
inline constexpr auto LabelEmail = ":ایمیل";
inline constexpr auto LabelTelegram = " :تلگرام";
inline constexpr auto LabelInstagram = ":اینستاگرام";
inline constexpr auto LabelSite = " :سایت";
inline constexpr auto LabelTwitter = ":تویتر";
inline constexpr auto LabelPhone = " :تلفن";
inline constexpr auto BtnSave = "ذخیره ";
inline constexpr auto BtnClose = vorp::texts::BtnClose;
inline constexpr auto LabelQuestionNumber = ": شماره سوال  ";
inline constexpr auto BtnQuestionPrevious = "<<<قبلی";
inline constexpr auto BtnQuestionNext = "بعدی >>>";
inline constexpr auto QuestionSaved = "تغییرات با موفقیت ذخیره شد";
inline constexpr auto ErrorTitle = vorp::texts::ErrorTitle;

// Failures are said plainly; %1 is what went wrong.
inline constexpr auto SkinNotStored = "شماره تم ذخیره نشد:\n%1";
inline constexpr auto ClinicNotRead = "مشخصات کلینیک خوانده نشد:\n%1";
inline constexpr auto ClinicNotSaved =
    "مشخصات کلینیک ذخیره نشد؛ ورودی‌ها دست‌نخورده باقی ماندند:\n%1";
inline constexpr auto LogoFlagNotSaved = "وضعیت نمایش آرم ذخیره نشد:\n%1";
inline constexpr auto LogoNotSaved = "آرم ذخیره نشد و آرم قبلی باقی ماند:\n%1";
// %1 is the question number, %2 what went wrong.
inline constexpr auto QuestionNotRead = "متن سوال %1 خوانده نشد:\n%2";
inline constexpr auto QuestionNotSaved = "متن سوال %1 ذخیره نشد؛ متن شما در ویرایشگر باقی ماند:\n%2";
// Accessible names of the boxes that have no caption of their own.
inline constexpr auto LogoBoxName = "آرم کلینیک";
inline constexpr auto ThemeNumberName = "شماره تم";
inline constexpr auto QuestionTextName = "متن سوال";

// The server-connection sub-panel: a clinic's register on a PostgreSQL server. Addresses, names and
// the driver's reasons are left-to-right text, isolated (LRI ... PDI) so that they read whole.
inline constexpr auto BtnServer = "اتصال به سرور داده‌ها";
inline constexpr auto ServerTitle = "اتصال به سرور داده‌ها (PostgreSQL)";
inline constexpr auto ServerNextStart =
    "هر تغییر اتصال از اجرای بعدی برنامه اعمال می‌شود.";
inline constexpr auto LabelServerHost = ":سرور";
inline constexpr auto LabelServerPort = ":درگاه";
inline constexpr auto LabelServerDatabase = ":پایگاه داده";
inline constexpr auto LabelServerUser = ":کاربر";
inline constexpr auto LabelServerPassword = ":گذرواژه";
inline constexpr auto LabelServerTls = ":رمزگذاری";
inline constexpr auto LabelServerCa = ":فایل گواهی (CA)";
inline constexpr auto TlsRequire = "TLS الزامی (require)";
inline constexpr auto TlsVerifyFull = "TLS با بررسی گواهی سرور (verify-full)";
// A mode the connection file names but the list does not offer, kept as it is. %1 the mode.
inline constexpr auto TlsOther = "از فایل اتصال: %1";
inline constexpr auto BtnChooseCa = "انتخاب...";
inline constexpr auto KeepPassword = "گذرواژه در انبار رمزهای سیستم نگه داشته شود";
inline constexpr auto BtnServerTest = "آزمودن اتصال";
inline constexpr auto BtnServerSave = "ذخیره اتصال";
inline constexpr auto BtnServerMigrate = "انتقال اطلاعات این پوشه به سرور";
inline constexpr auto BtnServerUseFolder = "استفاده از فایل‌های همین پوشه";
inline constexpr auto ServerResultName = "نتیجه";
// What is missing before anything is tried.
inline constexpr auto ServerNeedsHost = "نشانی سرور را وارد کنید.";
inline constexpr auto ServerNeedsDatabase = "نام پایگاه داده را وارد کنید.";
inline constexpr auto ServerNeedsUser = "نام کاربر را وارد کنید.";
inline constexpr auto ServerNeedsCa = "برای بررسی گواهی سرور، فایل گواهی (CA) را انتخاب کنید.";
inline constexpr auto ServerTesting = "در حال آزمودن اتصال...";
// %1 the server. Then one of the three lines about what the database holds.
inline constexpr auto ServerReached = "ارتباط با سرور برقرار شد:\n\u2066%1\u2069";
inline constexpr auto ServerEncrypted = "ارتباط رمزگذاری شده است (TLS).";
inline constexpr auto ServerLocalSocket = "ارتباط از راه سوکت محلی همین رایانه است.";
inline constexpr auto ServerNotEncrypted = "هشدار: ارتباط رمزگذاری نشده است.";
inline constexpr auto ServerEmpty =
    "این پایگاه داده هنوز جدول‌های برنامه را ندارد؛ در اولین اجرا ساخته می‌شوند.";
inline constexpr auto ServerNoSubjects =
    "جدول‌های برنامه در این پایگاه داده هست و هنوز آزمودنی ندارد.";
inline constexpr auto ServerSubjects = "در این پایگاه داده %1 آزمودنی ثبت شده است.";
inline constexpr auto PasswordKept = "گذرواژه در انبار رمزهای سیستم نگه داشته شد.";
inline constexpr auto PasswordNotKept =
    "گذرواژه در انبار رمزهای سیستم نگه داشته نشد؛ در هر اجرای برنامه یک بار پرسیده می‌شود:\n\u2066%1\u2069";
inline constexpr auto ServerSaveAnyway = "%1\n\nاتصال با این حال ذخیره شود؟";
inline constexpr auto ServerSaved =
    "اتصال در فایل \u2066%1\u2069 این پوشه ذخیره شد (بدون گذرواژه). از اجرای بعدی، برنامه اطلاعات را از این سرور "
    "می‌خواند:\n\u2066%2\u2069";
inline constexpr auto ServerNotSaved = "اتصال ذخیره نشد:\n\u2066%1\u2069";
inline constexpr auto UseFolderAsk =
    "از اجرای بعدی، برنامه به جای سرور از فایل‌های همین پوشه استفاده کند؟\n"
    "اطلاعات روی سرور دست‌نخورده می‌ماند، ولی تغییراتی که روی سرور داده شده در فایل‌های این پوشه نیست.";
inline constexpr auto UseFolderDone =
    "از اجرای بعدی، برنامه از فایل‌های همین پوشه استفاده می‌کند.";
inline constexpr auto UseFolderAlready =
    "این پوشه فایل اتصال به سرور ندارد و برنامه از فایل‌های همین پوشه استفاده می‌کند.";
inline constexpr auto MigrateNoFiles =
    "فایل‌های داده در این پوشه نیست و چیزی برای انتقال وجود ندارد.";
// %1 the server, %2 how many subjects its register holds.
inline constexpr auto MigrateRefused =
    "اطلاعات منتقل نشد: در پایگاه داده سرور \u2066%1\u2069 همین حالا %2 آزمودنی ثبت شده است و "
    "اطلاعات این پوشه فقط به پایگاه داده‌ای منتقل می‌شود که آزمودنی ندارد.";
inline constexpr auto MigrateAsk =
    "همه اطلاعات این پوشه (آزمودنی‌ها، پاسخ‌ها، متن سوالات، مشخصات کلینیک و جدول هنجارها) به سرور زیر منتقل شود؟\n"
    "\u2066%1\u2069\nفایل‌های این پوشه دست‌نخورده می‌مانند.";
inline constexpr auto Migrating = "در حال انتقال اطلاعات به سرور و مقایسه ردیف به ردیف... لطفا صبر کنید.";
// %1 the server; then one line per table: %1 the file, %2 the table, %3 its rows.
inline constexpr auto MigrateDone =
    "اطلاعات این پوشه به سرور منتقل و ردیف به ردیف با فایل‌ها مقایسه شد:\n\u2066%1\u2069";
inline constexpr auto MigrateTableLine = "\u2066%1 %2\u2069: %3 ردیف";
inline constexpr auto MigrateFailed = "اطلاعات منتقل نشد و چیزی روی سرور تغییر نکرد:\n%1";
inline constexpr auto MigrateSaveAsk = "اتصال به این سرور هم ذخیره شود تا از اجرای بعدی برنامه از آن استفاده کند؟";

// The password of the server's user, asked when neither the credential store nor libpq's own
// sources (PGPASSWORD, .pgpass) give one. %1 the user, %2 the server.
inline constexpr auto PasswordTitle = "گذرواژه سرور داده‌ها";
inline constexpr auto PasswordAsk = "گذرواژه کاربر \u2066%1\u2069 را برای سرور زیر وارد کنید:\n\u2066%2\u2069";
inline constexpr auto PasswordRefused = "سرور گذرواژه را نپذیرفت؛ دوباره وارد کنید.";
inline constexpr auto PasswordOk = "تایید";
inline constexpr auto PasswordCancel = vorp::texts::BtnCancel;
} // namespace vorp::shell::ui::texts::settings
