#pragma once
// Comma-separated text as spreadsheet programs read and write it: fields with a comma, a quote or a
// line break are quoted and their quotes doubled.

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorp::csv {

// One field as written.
QString field(const QString &value);
// One record: the fields joined by commas, ended by CR LF.
QString record(const QStringList &values);

// The records of a UTF-8 file's bytes (a byte-order mark is skipped). Fails on text that is not
// UTF-8 and on a quote left open. Blank lines are no records.
struct Records {
  QList<QStringList> rows;
  QList<int> lines; // the line each record starts on (1-based)
};
Result<Records> parse(const QByteArray &utf8);

} // namespace vorp::csv
