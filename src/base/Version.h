#pragma once
#include <QString>

namespace vorp::version {

inline constexpr int Major = VORP_VERSION_MAJOR;
inline constexpr int Minor = VORP_VERSION_MINOR;
inline constexpr auto Title = "VORP-V:";

// "VORP-V: 2.4"
QString caption(int major = Major, int minor = Minor);
// Major and minor written one after the other and read as a number: 2.4 gives 24, 2.10 gives 210.
double localNumber(int major = Major, int minor = Minor);
// The leading number of a text, as the classic Val() reads it: blanks, tabs and line feeds are
// skipped anywhere, then an optional sign, digits, an optional fraction and exponent; 0 when the
// text does not start with a number.
double leadingNumber(const QString &text);
// True exactly when the version file's number is greater than the local number.
bool isNewer(const QString &versionFileText, int major = Major, int minor = Minor);

} // namespace vorp::version
