#pragma once
// Comma-separated text as spreadsheet programs read and write it: fields with a comma, a quote or a
// line break are quoted and their quotes doubled.

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

class QIODevice;

namespace vorp::profiles::csv {

// One field as written.
QString field(const QString &value);
// One record: the fields joined by commas, ended by CR LF.
QString record(const QStringList &values);

// A value made safe for a cell that a spreadsheet program opens: control characters other than tab
// and line breaks are dropped, and a value that starts with "=", "+", "-", "@", a tab or a carriage
// return gets a leading apostrophe, so that a name such as =HYPERLINK(...) stays text instead of
// becoming a formula. Spreadsheet programs show the apostrophe as the mark of a text cell.
QString spreadsheetText(QStringView value);

// Records written straight into UTF-8 bytes, as record() writes them, for files of many records.
// With `forSpreadsheet` every text field goes through spreadsheetText() first.
class RecordWriter {
public:
  explicit RecordWriter(QByteArray &out, bool forSpreadsheet = false) : m_out(out), m_forSpreadsheet(forSpreadsheet) {}
  RecordWriter &text(QStringView value);
  RecordWriter &number(qint64 value);
  // Ends the record (CR LF); the next field starts a new one.
  void end();

private:
  void separate();
  void appendUtf8(QStringView value);
  QByteArray &m_out;
  bool m_forSpreadsheet;
  bool m_first = true;
  QStringEncoder m_encode{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

// The records of a UTF-8 file's bytes (a byte-order mark is skipped). Fails on text that is not
// UTF-8 and on a quote left open. Blank lines are no records.
struct Records {
  QList<QStringList> rows;
  QList<int> lines; // the line each record starts on (1-based)
};
Result<Records> parse(const QByteArray &utf8);

// The same records read from a device a piece at a time, so that only the record being read is
// held in memory. More than `maxBytes` bytes in all is a failure.
class RecordReader {
public:
  RecordReader(QIODevice &in, qint64 maxBytes);
  ~RecordReader();
  RecordReader(const RecordReader &) = delete;
  RecordReader &operator=(const RecordReader &) = delete;
  // The next record and the line it starts on; false at the end and on a failure (error() then
  // says what went wrong).
  bool next(QStringList &record, int &line);
  QString error() const { return m_error; }
  // Whether the failure was the size limit.
  bool tooLarge() const { return m_tooLarge; }

private:
  bool fill();
  void take(QChar c);
  void endRow();

  QIODevice &m_in;
  qint64 m_maxBytes;
  qint64 m_read = 0;
  QByteArray m_carry; // the start of a UTF-8 sequence that the next piece completes
  bool m_started = false;
  bool m_atEnd = false;
  QString m_error;
  bool m_tooLarge = false;

  QList<QStringList> m_ready;
  QList<int> m_readyLines;
  QStringList m_row;
  QString m_cell;
  bool m_quoted = false;       // inside a quoted field
  bool m_quotePending = false; // a quote inside a quoted field, which the next character explains
  bool m_crPending = false;    // a record ended on CR: a LF right after it belongs to it
  bool m_rowStarted = false;
  int m_line = 1;
  int m_rowLine = 1;
};

} // namespace vorp::profiles::csv
