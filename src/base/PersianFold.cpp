#include "base/PersianFold.h"
#include "base/Digits.h"

namespace vorp::text {
namespace {

// Arabic presentation forms A and B: what an older tool may have stored for the letters it drew.
bool isPresentationForm(char16_t u) { return (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF); }

// The folded letter for one character, or 0 when the character counts as nothing.
char16_t foldOne(QChar c) {
  const char16_t u = c.unicode();
  switch (u) {
  case 0x064A: // ي Arabic yeh
  case 0x0649: // ى alef maksura
  case 0x0626: // ئ yeh with hamza above
  case 0x06CC: // ی
    return 0x06CC;
  case 0x0643: // ك Arabic kaf
  case 0x06AA: // ڪ swash kaf
    return 0x06A9;
  case 0x0629: // ة teh marbuta
  case 0x06C0: // ۀ heh with yeh above
  case 0x06BE: // ھ heh doachashmee
  case 0x06C1: // ہ heh goal
  case 0x06C2: // ۂ heh goal with hamza above
  case 0x06D5: // ە ae
    return 0x0647;
  case 0x0623: // أ alef with hamza above
  case 0x0625: // إ alef with hamza below
  case 0x0671: // ٱ alef wasla
    return 0x0627;
  case 0x0624: // ؤ waw with hamza above
    return 0x0648;
  case 0x0640: // tatweel
  case 0x0670: // superscript alef
    return 0;
  default:
    break;
  }
  if (u >= 0x064B && u <= 0x065F) // harakat, shadda, sukun, the combining hamzas
    return 0;
  if (const auto digit = digits::valueOf(c))
    return char16_t(u'0' + *digit);
  // The non-joiner, the joiner, the zero-width space, the direction marks and isolates, the BOM
  // and the soft hyphen are all format characters; blanks of every kind are spaces.
  if (c.category() == QChar::Other_Format || c.isSpace())
    return 0;
  return u;
}

} // namespace

QString foldForSearch(QStringView text) {
  QString composed;
  for (const QChar c : text)
    if (isPresentationForm(c.unicode())) {
      composed = text.toString().normalized(QString::NormalizationForm_KC);
      text = composed;
      break;
    }
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (const char16_t f = foldOne(c))
      out.append(QChar(f));
  return out;
}

bool foldedStartsWith(QStringView stored, QStringView typed) {
  return foldForSearch(stored).startsWith(foldForSearch(typed));
}

} // namespace vorp::text
