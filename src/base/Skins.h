#pragma once
// Skins: 48 numbered Qt style sheets of our own in skin/N.skn, and skin/skin.txt holding the
// current number followed by a line break.

#include "base/ProgramDir.h"
#include "base/Result.h"

#include <QColor>
#include <QString>

namespace vorp::skins {

inline constexpr int Count = 48;
inline constexpr int Default = 1;

int clamp(int n);
QString listFile(const ProgramDir &dir);
QString skinFile(const ProgramDir &dir, int n);

// The first value of the skin list file (up to the first comma or line break), as text.
QString readListValue(const ProgramDir &dir);
// The current skin number: the list file's value when it is a number in 1..48, else the default.
int current(const ProgramDir &dir);
// Writes n and a line break, atomically.
Status writeCurrent(const ProgramDir &dir, int n);

// The colours a skin is made of; the style sheet is generated from them.
struct Palette {
  QString family; // "light", "dark" or "contrast"
  QColor window, text, button, buttonText, base, accent, hover, disabledText;
};
Palette palette(int n);
QString styleSheet(int n);
// The colour of warnings (labels marked alert) in a skin.
QColor alertColor(const Palette &p);
// WCAG contrast ratio of two colours (1..21).
double contrast(const QColor &a, const QColor &b);

// Writes every missing skin file and a missing list file (a broken install heals itself).
Status ensureFiles(const ProgramDir &dir);
// The style sheet of skin n as stored, or the empty text when the file is missing or unreadable
// (the window then keeps the default look).
QString load(const ProgramDir &dir, int n);

} // namespace vorp::skins
