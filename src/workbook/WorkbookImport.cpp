/*
 * Reads the answers out of a filled answer workbook and stores them for a subject.
 * readAnswerWorkbook picks the xlsx or xls reader by the file's first bytes, keeps only the answer
 * and marker cells, checks the marker and returns one text per slot; readNotice turns its outcome
 * into a message. The save functions demand exactly SlotCount answers and convert each with
 * storedText, writing them as a new administration or over the subject's Answer row.
 */
#include "workbook/WorkbookImport.h"
#include "base/Addresses.h"
#include "store/Administrations.h"
#include "store/Schema.h"
#include "workbook/Texts.h"
#include "workbook/WorkbookLayout.h"
#include "workbook/XlsReader.h"
#include "workbook/XlsxReader.h"

#include <QFile>

namespace vorp::workbook {

namespace {

// Filter for both readers: the answer column from the first to the last slot row, plus the marker
// cell; every other cell is dropped while reading.
bool isAnswerOrMarkerCell(int row, int column) {
  return (column == AnswerColumn && row >= slotRow(1) && row <= slotRow(SlotCount)) ||
         (row == MarkerRow && column == MarkerColumn);
}

AnswerWorkbook unreadable(const QString &why) { return {ReadOutcome::Unreadable, {}, why}; }

} // namespace

AnswerWorkbook readAnswerWorkbook(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return unreadable(QStringLiteral("%1: %2").arg(path, f.errorString()));
  // The kind of file is judged by its first bytes, not its name, and the file is closed before the
  // reader opens it by path.
  const QByteArray head = f.read(8);
  f.close();

  const QString sheet = QString::fromLatin1(SheetName);
  Result<SheetCells> cells = Result<SheetCells>::failure(QStringLiteral("not a workbook"));
  if (xlsx::looksLikeZip(head))
    cells = xlsx::readSheet(path, sheet, isAnswerOrMarkerCell);
  else if (xls::looksLikeCompoundFile(head))
    cells = xls::readSheet(path, sheet, isAnswerOrMarkerCell);
  else
    return unreadable(QStringLiteral("%1 is neither an xlsx nor an xls workbook").arg(path));
  if (!cells)
    return unreadable(cells.error());

  const QString marker = cells->text(MarkerRow, MarkerColumn);
  // A workbook without the marker is WrongMarker, not Unreadable; the text names the cell and what
  // it held.
  if (marker != QLatin1String(Marker))
    return {ReadOutcome::WrongMarker,
            {},
            QStringLiteral("cell %1 holds \"%2\", not the marker").arg(cellName(MarkerRow, MarkerColumn), marker)};

  AnswerWorkbook read{ReadOutcome::Read, {}, {}};
  read.answers.reserve(SlotCount);
  // An empty or missing answer cell gives empty text for its slot.
  for (int slot = 1; slot <= SlotCount; ++slot)
    read.answers << cells->text(slotRow(slot), AnswerColumn);
  return read;
}

Notice readNotice(const AnswerWorkbook &read) {
  switch (read.outcome) {
  case ReadOutcome::Read:
    return {QString::fromUtf8(texts::MessageTitle), QString::fromUtf8(texts::ReadDone)};
  case ReadOutcome::WrongMarker:
    return {QString::fromUtf8(texts::WrongMarkerTitle), QString::fromUtf8(texts::WrongMarkerText)};
  case ReadOutcome::Unreadable:
    break;
  }
  // The third line is empty; the site address is wrapped by ltr with a space on each side.
  const QStringList lines{QString::fromUtf8(texts::UnreadableLine1), QString::fromUtf8(texts::UnreadableLine2),
                          QString(), QString::fromUtf8(texts::UnreadableLine4),
                          QLatin1Char(' ') + vorp::texts::ltr(QString::fromLatin1(addresses::SiteHome)) +
                              QLatin1Char(' ')};
  return {QString::fromUtf8(texts::UnreadableTitle), lines.join(QLatin1Char('\n'))};
}

// Read failures are returned as they are; when no Answer row has the code, one holding only the
// code is inserted.
Status ensureAnswerRow(store::Connection &c, const QString &code) {
  auto exists = store::codeExists(c, store::schema::table::Answer, code);
  if (!exists)
    return exists.status();
  if (*exists)
    return Status::success();
  return store::insertRow(c, store::schema::table::Answer, {{store::schema::field::Code, code}}).status();
}

namespace {
// The Answer fields of the slots as they are stored.
Result<store::Row> answerValues(const QStringList &answers) {
  // Example: 100 answers give "100 answers were read, N expected" with N = SlotCount, and nothing
  // is written.
  if (answers.size() != SlotCount)
    return Result<store::Row>::failure(
        QStringLiteral("%1 answers were read, %2 expected").arg(answers.size()).arg(SlotCount));
  store::Row values;
  for (int slot = 1; slot <= SlotCount; ++slot)
    values.insert(fieldOfSlot(slot), storedText(slot, answers.at(slot - 1)));
  return values;
}
} // namespace

Result<int> saveAsNewAdministration(store::Connection &c, const QString &code, const QStringList &answers,
                                    const QString &date, const QString &time, const std::optional<QString> &informant,
                                    const std::optional<QString> &relation) {
  auto values = answerValues(answers);
  if (!values)
    return values.failure();
  store::NewAdministration fresh;
  fresh.entry = store::EntryRoute::Workbook;
  fresh.date = date;
  fresh.time = time;
  fresh.informant = informant;
  fresh.relation = relation;
  fresh.answers = std::move(*values);
  return store::beginAdministration(c, code, fresh);
}

Status saveAnswerSlots(store::Connection &c, const QString &code, const QStringList &answers) {
  auto read = answerValues(answers);
  if (!read)
    return read.status();
  store::Row values = std::move(*read);

  // Reading the row, writing it and recording the entry route share one transaction; each early
  // return leaves before commit.
  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  auto row = store::firstByCode(c, store::schema::table::Answer, code);
  if (!row)
    return row.status();
  if (row->has_value()) {
    if (Status s = store::updateById(c, store::schema::table::Answer, store::rowId(**row), values); !s)
      return s;
  } else {
    // The row was there at selection; if it has gone since, the answers still get a home.
    values.insert(store::schema::field::Code, code);
    if (auto id = store::insertRow(c, store::schema::table::Answer, values); !id)
      return id.status();
  }
  if (Status s = store::recordLatestEntry(c, code, store::EntryRoute::Workbook); !s)
    return s;
  return tx.commit();
}

} // namespace vorp::workbook
