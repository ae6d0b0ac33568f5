#pragma once
// The user-facing texts of the settings panel and its sub-panels, exactly as the program shows them.

#include <QString>

namespace vorp::texts::settings {
// The texts are UTF-8 literals.
inline QString t(const char *s) { return QString::fromUtf8(s); }

inline constexpr auto LogoFlagLabel = "وضعيت نمايش آرم را مشخص نمائيد";
inline constexpr auto BtnChangeTheme = "تغيير تم برنامه";
inline constexpr auto BtnClinicDetails = " مشخصات کلينيک";
inline constexpr auto BtnEditQuestions = " ويرايش سوالات";
inline constexpr auto BtnChooseLogo = "انتخاب آرم کلينيک";
inline constexpr auto BtnExit = "خروج";
inline constexpr auto LogoShown = "آرم را نمايش مي دهد";
inline constexpr auto LogoHidden = "آرم را نمايش نمي دهد";
inline constexpr auto LogoInitial = "آرم را نمايش ندهد";
inline constexpr auto LogoSaved = " آرم ذخيره شد";
inline constexpr auto LogoBadFormat = " تصوير با اندازه و فرمت مناسب انتخاب کنيد";
inline constexpr auto LogoBadFormatTail = ".jpg و bmp";
inline constexpr auto AttentionTitle = "توجه";
inline constexpr auto ThemeNext = "بعدي";
inline constexpr auto ThemePrevious = "قبلي";
inline constexpr auto LabelClinicName = ":نام كلينيك ";
inline constexpr auto LabelAddress = " :آدرس";
inline constexpr auto LabelEmail = ":ايميل";
inline constexpr auto LabelTelegram = " :تلگرام";
inline constexpr auto LabelInstagram = ":اينستاگرام";
inline constexpr auto LabelSite = " :سايت";
inline constexpr auto LabelTwitter = ":تويتر";
inline constexpr auto LabelPhone = " :تلفن";
inline constexpr auto BtnSave = "ذخيره ";
inline constexpr auto BtnClose = "بستن";
inline constexpr auto LabelQuestionNumber = ": شماره سوال  ";
inline constexpr auto BtnQuestionPrevious = "<<<قبلي";
inline constexpr auto BtnQuestionNext = "بعدي >>>";
inline constexpr auto QuestionSaved = "تغييرات با موفقيت ذخيره شد";
inline constexpr auto ErrorTitle = "خطا";

// Failures are said plainly; %1 is what went wrong.
inline constexpr auto SkinNotStored = "شماره تم ذخيره نشد:\n%1";
inline constexpr auto ClinicNotRead = "مشخصات کلينيک خوانده نشد:\n%1";
inline constexpr auto ClinicNotSaved = "مشخصات کلينيک ذخيره نشد؛ ورودي ها دست نخورده باقي ماندند:\n%1";
inline constexpr auto LogoFlagNotSaved = "وضعيت نمايش آرم ذخيره نشد:\n%1";
inline constexpr auto LogoNotSaved = "آرم ذخيره نشد و آرم قبلي باقي ماند:\n%1";
// %1 is the question number, %2 what went wrong.
inline constexpr auto QuestionNotRead = "متن سوال %1 خوانده نشد:\n%2";
inline constexpr auto QuestionNotSaved = "متن سوال %1 ذخيره نشد؛ متن شما در ويرايشگر باقي ماند:\n%2";
// Accessible names of the boxes that have no caption of their own.
inline constexpr auto LogoBoxName = "آرم کلينيک";
inline constexpr auto ThemeNumberName = "شماره تم";
inline constexpr auto QuestionTextName = "متن سوال";

// The server-connection sub-panel: a clinic's register on a PostgreSQL server. Addresses, names and
// the driver's reasons are left-to-right text, isolated (LRI ... PDI) so that they read whole.
inline constexpr auto BtnServer = "اتصال به سرور داده ها";
inline constexpr auto ServerTitle = "اتصال به سرور داده ها (PostgreSQL)";
inline constexpr auto ServerNowFolder = "اکنون اطلاعات در فايل هاي همين پوشه نگه داشته مي شود.";
inline constexpr auto ServerNowServer = "اکنون اطلاعات روي اين سرور است:\n\u2066%1\u2069";
inline constexpr auto ServerNextStart = "هر تغيير اتصال از اجراي بعدي برنامه اعمال مي شود.";
inline constexpr auto LabelServerHost = ":سرور";
inline constexpr auto LabelServerPort = ":درگاه";
inline constexpr auto LabelServerDatabase = ":پايگاه داده";
inline constexpr auto LabelServerUser = ":کاربر";
inline constexpr auto LabelServerPassword = ":گذرواژه";
inline constexpr auto LabelServerTls = ":رمزگذاري";
inline constexpr auto LabelServerCa = ":فايل گواهي (CA)";
inline constexpr auto TlsRequire = "TLS الزامي (require)";
inline constexpr auto TlsVerifyFull = "TLS با بررسي گواهي سرور (verify-full)";
// A mode the connection file names but the list does not offer, kept as it is. %1 the mode.
inline constexpr auto TlsOther = "از فايل اتصال: %1";
inline constexpr auto BtnChooseCa = "انتخاب...";
inline constexpr auto KeepPassword = "گذرواژه در انبار رمزهاي سيستم نگه داشته شود";
inline constexpr auto BtnServerTest = "آزمودن اتصال";
inline constexpr auto BtnServerSave = "ذخيره اتصال";
inline constexpr auto BtnServerMigrate = "انتقال اطلاعات اين پوشه به سرور";
inline constexpr auto BtnServerUseFolder = "استفاده از فايل هاي همين پوشه";
inline constexpr auto ServerResultName = "نتيجه";
// What is missing before anything is tried.
inline constexpr auto ServerNeedsHost = "نشاني سرور را وارد کنيد.";
inline constexpr auto ServerNeedsDatabase = "نام پايگاه داده را وارد کنيد.";
inline constexpr auto ServerNeedsUser = "نام کاربر را وارد کنيد.";
inline constexpr auto ServerNeedsCa = "براي بررسي گواهي سرور، فايل گواهي (CA) را انتخاب کنيد.";
inline constexpr auto ServerTesting = "در حال آزمودن اتصال...";
// %1 the server. Then one of the three lines about what the database holds.
inline constexpr auto ServerReached = "ارتباط با سرور برقرار شد:\n\u2066%1\u2069";
inline constexpr auto ServerEncrypted = "ارتباط رمزگذاري شده است (TLS).";
inline constexpr auto ServerLocalSocket = "ارتباط از راه سوکت محلي همين رايانه است.";
inline constexpr auto ServerNotEncrypted = "هشدار: ارتباط رمزگذاري نشده است.";
inline constexpr auto ServerEmpty = "اين پايگاه داده هنوز جدول هاي برنامه را ندارد؛ در اولين اجرا ساخته مي شوند.";
inline constexpr auto ServerNoSubjects = "جدول هاي برنامه در اين پايگاه داده هست و هنوز آزمودني ندارد.";
inline constexpr auto ServerSubjects = "در اين پايگاه داده %1 آزمودني ثبت شده است.";
inline constexpr auto PasswordKept = "گذرواژه در انبار رمزهاي سيستم نگه داشته شد.";
inline constexpr auto PasswordNotKept =
    "گذرواژه در انبار رمزهاي سيستم نگه داشته نشد؛ در هر اجراي برنامه يک بار پرسيده مي شود:\n\u2066%1\u2069";
inline constexpr auto ServerSaveAnyway = "%1\n\nاتصال با اين حال ذخيره شود؟";
inline constexpr auto ServerSaved =
    "اتصال در فايل \u2066%1\u2069 اين پوشه ذخيره شد (بدون گذرواژه). از اجراي بعدي، برنامه اطلاعات را از اين سرور "
    "مي خواند:\n\u2066%2\u2069";
inline constexpr auto ServerNotSaved = "اتصال ذخيره نشد:\n\u2066%1\u2069";
inline constexpr auto UseFolderAsk =
    "از اجراي بعدي، برنامه به جاي سرور از فايل هاي همين پوشه استفاده کند؟\n"
    "اطلاعات روي سرور دست نخورده مي ماند، ولي تغييراتي که روي سرور داده شده در فايل هاي اين پوشه نيست.";
inline constexpr auto UseFolderDone = "از اجراي بعدي، برنامه از فايل هاي همين پوشه استفاده مي کند.";
inline constexpr auto UseFolderAlready = "اين پوشه فايل اتصال به سرور ندارد و برنامه از فايل هاي همين پوشه استفاده مي کند.";
inline constexpr auto MigrateNoFiles = "فايل هاي داده در اين پوشه نيست و چيزي براي انتقال وجود ندارد.";
// %1 the server, %2 how many subjects its register holds.
inline constexpr auto MigrateRefused =
    "اطلاعات منتقل نشد: در پايگاه داده سرور \u2066%1\u2069 همين حالا %2 آزمودني ثبت شده است و "
    "اطلاعات اين پوشه فقط به پايگاه داده اي منتقل مي شود که آزمودني ندارد.";
inline constexpr auto MigrateAsk =
    "همه اطلاعات اين پوشه (آزمودني ها، پاسخ ها، متن سوالات، مشخصات کلينيک و جدول هنجارها) به سرور زير منتقل شود؟\n"
    "\u2066%1\u2069\nفايل هاي اين پوشه دست نخورده مي مانند.";
inline constexpr auto Migrating = "در حال انتقال اطلاعات به سرور و مقايسه رديف به رديف... لطفا صبر کنيد.";
// %1 the server; then one line per table: %1 the file, %2 the table, %3 its rows.
inline constexpr auto MigrateDone = "اطلاعات اين پوشه به سرور منتقل و رديف به رديف با فايل ها مقايسه شد:\n\u2066%1\u2069";
inline constexpr auto MigrateTableLine = "\u2066%1 %2\u2069: %3 رديف";
inline constexpr auto MigrateFailed = "اطلاعات منتقل نشد و چيزي روي سرور تغيير نکرد:\n%1";
inline constexpr auto MigrateSaveAsk = "اتصال به اين سرور هم ذخيره شود تا از اجراي بعدي برنامه از آن استفاده کند؟";

// The password of the server's user, asked when neither the credential store nor libpq's own
// sources (PGPASSWORD, .pgpass) give one. %1 the user, %2 the server.
inline constexpr auto PasswordTitle = "گذرواژه سرور داده ها";
inline constexpr auto PasswordAsk = "گذرواژه کاربر \u2066%1\u2069 را براي سرور زير وارد کنيد:\n\u2066%2\u2069";
inline constexpr auto PasswordRefused = "سرور گذرواژه را نپذيرفت؛ دوباره وارد کنيد.";
inline constexpr auto PasswordOk = "تاييد";
inline constexpr auto PasswordCancel = "انصراف";
} // namespace vorp::texts::settings
