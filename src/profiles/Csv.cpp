/*
 * Writes and reads comma-separated records. record() is built on RecordWriter, which appends
 * fields to a byte buffer, adding commas and quoting only where a value needs it. RecordReader
 * reads its device in 64 KB pieces and decodes each as UTF-8, carrying a sequence cut at a piece's
 * end over to the next piece. It feeds the characters one by one to take(), which builds cells and
 * rows and queues each finished record for next(). parse() runs a reader over an in-memory buffer.
 */
#include "profiles/Csv.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>

namespace vorp::profiles::csv {

namespace {
// Only comma, quote, CR and LF force quotes; a tab or semicolon does not.
bool needsQuotes(QStringView value) {
  for (QChar c : value)
    if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
      return true;
  return false;
}

// Drops C0 controls other than tab, LF and CR, plus DEL and the C1 range 0x80 to 0x9F.
bool isDroppedControl(char16_t c) {
  return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

bool startsLikeFormula(QStringView v) {
  if (v.isEmpty())
    return false;
  const char16_t first = v.front().unicode();
  return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}
} // namespace

// For example, a,b becomes "a,b" and say "x" becomes "say ""x""".
QString field(const QString &value) {
  if (!needsQuotes(value))
    return value;
  QString v = value;
  v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

// Uses a RecordWriter without spreadsheet handling, so the result always ends with CR LF.
QString record(const QStringList &values) {
  QByteArray bytes;
  RecordWriter w(bytes);
  for (const QString &v : values)
    w.text(v);
  w.end();
  return QString::fromUtf8(bytes);
}

QString spreadsheetText(QStringView value) {
  QString v = value.toString();
  v.removeIf([](QChar c) { return isDroppedControl(c.unicode()); });
  if (startsLikeFormula(v))
    v.prepend(QLatin1Char('\''));
  return v;
}

// m_first is true after construction and after end(), so the first field of each record gets no
// comma.
void RecordWriter::separate() {
  if (!m_first)
    m_out += ',';
  m_first = false;
}

void RecordWriter::appendUtf8(QStringView value) {
  // UTF-8 never needs more than three bytes for one UTF-16 unit.
  const qsizetype at = m_out.size();
  // Reserves the worst case: a surrogate pair is two units, so its four bytes fit in the six
  // reserved.
  m_out.resize(at + 3 * value.size());
  char *out = m_out.data() + at;
  qsizetype k = 0;
  // Digits, codes and markers are plain ASCII: copied here, the rest encoded.
  for (; k < value.size() && value[k].unicode() < 0x80; ++k)
    *out++ = static_cast<char>(value[k].unicode());
  if (k < value.size())
    out = m_encode.appendToBuffer(out, value.mid(k));
  // Shrinks to the bytes actually written: "ab" reserves 6 and keeps 2.
  m_out.resize(out - m_out.constData());
}

RecordWriter &RecordWriter::text(QStringView value) {
  separate();
  if (m_forSpreadsheet) {
    // The value is checked in place, so only a value that needs changing pays for the copy in
    // spreadsheetText.
    bool clean = !startsLikeFormula(value);
    for (qsizetype i = 0; clean && i < value.size(); ++i)
      clean = !isDroppedControl(value[i].unicode());
    if (!clean) {
      const QString safe = spreadsheetText(value);
      appendUtf8(needsQuotes(safe) ? field(safe) : safe);
      return *this;
    }
  }
  if (needsQuotes(value))
    appendUtf8(field(value.toString()));
  else
    appendUtf8(value);
  return *this;
}

RecordWriter &RecordWriter::number(qint64 value) {
  separate();
  char digits[24];
  // 24 characters hold any qint64 with its sign, which needs at most 20.
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  m_out.append(digits, r.ptr - digits);
  return *this;
}

void RecordWriter::end() {
  m_out += "\r\n";
  m_first = true;
}

RecordReader::RecordReader(QIODevice &in, qint64 maxBytes) : m_in(in), m_maxBytes(maxBytes) {}

RecordReader::~RecordReader() = default;

// A blank line leaves both m_row and m_cell empty and yields no record. A line holding only ""
// also leaves them empty, because the quotes add no character.
void RecordReader::endRow() {
  // A blank line is no record.
  if (!m_row.isEmpty() || !m_cell.isEmpty()) {
    m_row << m_cell;
    m_ready << m_row;
    m_readyLines << m_rowLine;
  }
  m_row.clear();
  m_cell.clear();
  m_rowStarted = false;
}

void RecordReader::take(QChar c) {
  // CR already ended the row, so an LF right after it is swallowed and CR LF counts as one line
  // break.
  if (m_crPending) {
    m_crPending = false;
    if (c == QLatin1Char('\n'))
      return;
  }
  // A quote inside a quoted field is decided by the next character: a second quote is a literal
  // quote. Anything else closes the field and is handled below, so "ab", splits at the comma.
  if (m_quotePending) {
    m_quotePending = false;
    if (c == QLatin1Char('"')) {
      m_cell += c; // a doubled quote is one quote of the value
      return;
    }
    m_quoted = false; // the quote closed the field; this character follows it
  }
  // m_rowLine holds where the record's first character appeared, so a record spanning lines
  // reports its first line.
  if (!m_rowStarted) {
    m_rowStarted = true;
    m_rowLine = m_line;
  }
  if (m_quoted) {
    if (c == QLatin1Char('"')) {
      m_quotePending = true;
    } else {
      // Line breaks inside quotes still count, so later records get true line numbers.
      if (c == QLatin1Char('\n'))
        ++m_line;
      m_cell += c;
    }
    return;
  }
  // A quote opens quoting only at the start of a cell; in ab"c the quote is kept as text.
  if (c == QLatin1Char('"') && m_cell.isEmpty()) {
    m_quoted = true;
  } else if (c == QLatin1Char(',')) {
    m_row << m_cell;
    m_cell.clear();
  } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
    endRow();
    ++m_line;
    m_crPending = c == QLatin1Char('\r');
  } else {
    m_cell += c;
  }
}

// Reads and takes one more piece of the input; false once the input is done (or failed).
bool RecordReader::fill() {
  if (m_atEnd)
    return false;
  constexpr qint64 Piece = 64 * 1024;
  QByteArray piece(Piece, Qt::Uninitialized);
  const qint64 fresh = m_in.read(piece.data(), Piece);
  if (fresh < 0) {
    m_error = QStringLiteral("the file cannot be read: %1").arg(m_in.errorString());
    m_atEnd = true;
    return false;
  }
  piece.truncate(fresh);
  QByteArray bytes = m_carry + piece;
  m_carry.clear();
  m_read += fresh;
  // Bytes are counted as read, before decoding, so a file is refused as soon as it passes the
  // limit.
  if (m_read > m_maxBytes) {
    m_error = QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes);
    m_tooLarge = true;
    m_atEnd = true;
    return false;
  }
  // A read of 0 bytes marks the last piece, which keeps nothing back, so a sequence cut off at the
  // file's end reaches the decoder and fails.
  const bool last = fresh == 0;
  if (!last) {
    // Keep back a UTF-8 sequence cut off at the end of the piece for the next one.
    qsizetype cut = bytes.size();
    // A piece ending E2 82: 0x82 is a continuation byte, and E2 at back 2 starts a 3-byte
    // sequence, so both bytes are carried. A piece ending E2 82 AC is complete and is kept whole.
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
      const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
      if ((b & 0xC0) == 0x80)
        continue; // a continuation byte: look further back for its start
      const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (length > back)
        cut = bytes.size() - back;
      break;
    }
    m_carry = bytes.mid(cut);
    bytes.truncate(cut);
  }
  // A stateless decoder is enough because the carry makes every piece end on a sequence boundary.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(bytes);
  if (decode.hasError()) {
    m_error = QStringLiteral("the file is not UTF-8 text");
    m_atEnd = true;
    return false;
  }
  qsizetype from = 0;
  // Only the first non-empty decoded text can begin with the byte-order mark.
  if (!m_started && !text.isEmpty()) {
    m_started = true;
    if (text.front() == QChar(0xFEFF))
      from = 1;
  }
  for (qsizetype i = from; i < text.size(); ++i)
    take(text[i]);
  if (last) {
    m_atEnd = true;
    // A quote still pending at the end closes its field, as in a file ending "abc" with no line
    // break.
    if (m_quotePending)
      m_quoted = false;
    if (m_quoted) {
      m_error = QStringLiteral("a quoted field that starts on line %1 is never closed").arg(m_rowLine);
      return false;
    }
    // A last record with no line break after it is still queued.
    if (m_rowStarted)
      endRow();
  }
  return true;
}

// Calls fill() until a record is queued; records already queued are handed out before a later
// failure shows.
bool RecordReader::next(QStringList &record, int &line) {
  while (m_ready.isEmpty())
    if (!fill())
      return false;
  record = m_ready.takeFirst();
  line = m_readyLines.takeFirst();
  return true;
}

Result<Records> parse(const QByteArray &utf8) {
  // QBuffer needs a non-const array. The size limit equals the input's size, so tooLarge never
  // applies here.
  QByteArray bytes = utf8;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  RecordReader reader(buffer, bytes.size());
  Records out;
  QStringList row;
  int line = 0;
  while (reader.next(row, line)) {
    out.rows << row;
    out.lines << line;
  }
  // reader.error() tells a failure from the end of input; on a failure the rows already read are
  // dropped.
  if (!reader.error().isEmpty())
    return Result<Records>::failure(reader.error());
  return out;
}

} // namespace vorp::profiles::csv
