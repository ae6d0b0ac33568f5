#include "profiles/Csv.h"

#include <QStringDecoder>

namespace vorp::csv {

QString field(const QString &value) {
  bool quote = false;
  for (QChar c : value)
    if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      quote = true;
      break;
    }
  if (!quote)
    return value;
  QString v = value;
  v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

QString record(const QStringList &values) {
  QString line;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i)
      line += QLatin1Char(',');
    line += field(values[i]);
  }
  return line + QStringLiteral("\r\n");
}

QString spreadsheetText(const QString &value) {
  QString v;
  v.reserve(value.size() + 1);
  for (const QChar c : value)
    if (!(c.category() == QChar::Other_Control) || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
        c == QLatin1Char('\r'))
      v += c;
  static const QString risky = QStringLiteral("=+-@\t\r");
  if (!v.isEmpty() && risky.contains(v.front()))
    v.prepend(QLatin1Char('\''));
  return v;
}

Result<Records> parse(const QByteArray &utf8) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(utf8);
  if (decode.hasError())
    return Result<Records>::failure(QStringLiteral("the file is not UTF-8 text"));
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);

  Records out;
  QStringList row;
  QString cell;
  bool quoted = false;    // inside a quoted field
  bool rowStarted = false;
  int line = 1, rowLine = 1;
  auto endRow = [&] {
    // A blank line is no record.
    if (!row.isEmpty() || !cell.isEmpty()) {
      row << cell;
      out.rows << row;
      out.lines << rowLine;
    }
    row.clear();
    cell.clear();
    rowStarted = false;
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (!rowStarted) {
      rowStarted = true;
      rowLine = line;
    }
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
          cell += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == QLatin1Char('\n'))
          ++line;
        cell += c;
      }
      continue;
    }
    if (c == QLatin1Char('"') && cell.isEmpty()) {
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      row << cell;
      cell.clear();
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
        ++i;
      endRow();
      ++line;
    } else {
      cell += c;
    }
  }
  if (quoted)
    return Result<Records>::failure(QStringLiteral("a quoted field that starts on line %1 is never closed").arg(rowLine));
  if (rowStarted)
    endRow();
  return out;
}

} // namespace vorp::csv
