/*
 * Each digit family is matched by its offset from that family's zero, and toLatin rebuilds the
 * Latin digit from the value. Example: U+06F7 minus U+06F0 gives 7, which becomes '7'.
 */
#include "base/Digits.h"

namespace vorp::digits {
namespace {
constexpr char16_t PersianZero = 0x06F0;
constexpr char16_t ArabicIndicZero = 0x0660;
} // namespace

std::optional<int> valueOf(QChar c) {
  const char16_t u = c.unicode();
  for (const char16_t zero : {char16_t(u'0'), PersianZero, ArabicIndicZero})
    if (u >= zero && u <= zero + 9)
      return int(u - zero);
  return std::nullopt;
}

QChar toLatin(QChar c) {
  const auto v = valueOf(c);
  return v ? QChar(char16_t(u'0' + *v)) : c;
}

QString toLatin(const QString &text) {
  QString out = text;
  for (QChar &c : out)
    c = toLatin(c);
  return out;
}

} // namespace vorp::digits
