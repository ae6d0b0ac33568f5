#pragma once
// The words the program uses for where its register lives: the notice that its files or tables
// were made, the message when it cannot be opened, and what stood in the way of a server, exactly
// as the windows show them.

#include "base/Texts.h"

namespace vorp::store::texts {
// Shown once when data files were created on this start.
inline constexpr auto FilesCreatedText =
    "فایل‌های داده برنامه در این پوشه وجود نداشت و ساخته شد:\n%1\n\n"
    "جدول هنجارها فعلا یک جدول نمایشی است و برای تفسیر بالینی معتبر نیست؛ "
    "جدول هنجارهای معتبر را وارد کنید.";
inline constexpr auto DataErrorText = "فایل‌های داده برنامه باز نشد:\n%1";
// The register on a server (the connection file of the program folder names it).
// The server's URL and the driver's reason are left-to-right text, isolated (LRI ... PDI) on lines of
// their own so that they read whole inside the right-to-left message.
// %3 says in a sentence what stood in the way (below).
inline constexpr auto ServerErrorText =
    "ارتباط با سرور داده‌ها برقرار نشد و برنامه بدون آن باز نمی‌شود.\n%3\n"
    "سرور:\n\u2066%1\u2069\nعلت:\n\u2066%2\u2069";
// What stood in the way of a connection to the server, in a sentence; %1 the server.
inline constexpr auto ServerUnreachable =
    "سرور \u2066%1\u2069 در دسترس نیست: نشانی یا درگاه نادرست است، سرور خاموش است یا شبکه وصل نیست.";
inline constexpr auto ServerNoPassword =
    "سرور \u2066%1\u2069 گذرواژه می‌خواهد و گذرواژه‌ای داده نشد.";
inline constexpr auto ServerLoginRefused =
    "سرور \u2066%1\u2069 ورود را نپذیرفت: نام کاربر یا گذرواژه نادرست است، یا این کاربر از این رایانه اجازه ورود ندارد.";
inline constexpr auto ServerTlsRefused =
    "سرور \u2066%1\u2069 ارتباط رمزگذاری شده (TLS) را نمی‌پذیرد، در حالی که این اتصال آن را الزامی می‌داند؛ "
    "بدون رمزگذاری اطلاعات آزمودنی‌ها از شبکه فرستاده نمی‌شود.";
inline constexpr auto ServerTlsCertificate =
    "گواهی سرور \u2066%1\u2069 با فایل گواهی (CA) تایید نشد (فایل گواهی نیست یا نادرست است، یا سرور سرور دیگری است)؛ "
    "ارتباط برقرار نشد.";
inline constexpr auto ServerTlsLost = "ارتباط رمزگذاری شده (TLS) با سرور \u2066%1\u2069 قطع شد.";
inline constexpr auto ServerNoDatabase =
    "پایگاه داده‌ای با این نام روی سرور \u2066%1\u2069 نیست.";
inline constexpr auto ServerOtherProblem = "ارتباط با سرور \u2066%1\u2069 برقرار نشد.";
inline constexpr auto TablesCreatedText =
    "جدول‌های داده برنامه در پایگاه داده این سرور وجود نداشت و ساخته شد:\n\u2066%1\u2069\n\n%2\n\n"
    "جدول هنجارها فعلا یک جدول نمایشی است و برای تفسیر بالینی معتبر نیست؛ "
    "جدول هنجارهای معتبر را وارد کنید.";
// Where the register is now, in the settings' connection panel.
inline constexpr auto ServerNowFolder =
    "اکنون اطلاعات در فایل‌های همین پوشه نگه داشته می‌شود.";
inline constexpr auto ServerNowServer = "اکنون اطلاعات روی این سرور است:\n\u2066%1\u2069";
// The staff roles as the windows name them.
inline constexpr auto RoleClinician = "درمانگر";
inline constexpr auto RoleFrontDesk = "پذیرش";
inline constexpr auto RoleResearcher = "پژوهشگر";
inline constexpr auto RoleAdministrator = "مدیر";
inline constexpr auto RoleNone = "بدون نقش";
inline constexpr auto RolesOr = " یا ";
// A command the session's roles do not allow: %1 the login, %2 its roles, %3 the roles that may.
inline constexpr auto TaskRefused =
    "نام کاربری %1 با نقش %2 اجازه این کار را ندارد؛ این کار با نقش %3 انجام می‌شود.\n"
    "اگر باید این کار را انجام دهید، از مدیر برنامه بخواهید نقش شما را تغییر دهد.";
} // namespace vorp::store::texts
