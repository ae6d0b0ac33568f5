// A value as a line of COPY's text format spells it, for the rows a move onto a server sends.

#include "store/SqlAccess.h"

namespace vorp::store {

void appendCopyValue(QByteArray &line, const char *utf8, qsizetype size, bool null) {
  if (null) {
    line += "\\N";
    return;
  }
  qsizetype from = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char ch = utf8[i];
    char escaped = 0;
    switch (ch) {
    case '\\':
      escaped = '\\';
      break;
    case '\b':
      escaped = 'b';
      break;
    case '\f':
      escaped = 'f';
      break;
    case '\n':
      escaped = 'n';
      break;
    case '\r':
      escaped = 'r';
      break;
    case '\t':
      escaped = 't';
      break;
    case '\v':
      escaped = 'v';
      break;
    default:
      continue;
    }
    line.append(utf8 + from, i - from);
    line += '\\';
    line += escaped;
    from = i + 1;
  }
  line.append(utf8 + from, size - from);
}

} // namespace vorp::store
