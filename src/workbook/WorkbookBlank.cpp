/*
 * Builds the blank answer workbook with libxlsxwriter and gathers the texts it shows.
 * blankWorkbookQuestions turns the Question table into one text per answer slot and slotLabel
 * names each slot; writeTo lays out one right-to-left sheet of heading, legend, slot rows,
 * drop-down and hidden marker. writeBlankWorkbook builds the file in a temporary folder and copies
 * it over the target with writeWholeFile; its program-directory overload first refuses program
 * files, then reads the questions from the subject database.
 */
#include "workbook/WorkbookBlank.h"
#include "base/SafeFile.h"
#include "store/ProgramFiles.h"
#include "store/Schema.h"
#include "workbook/Texts.h"
#include "workbook/WorkbookLayout.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace vorp::workbook {

namespace {

// The item a slot belongs to (slots 56..62 are all item 56).
int itemOfSlot(int slot) {
  // Slots up to the first part keep their number, the parts all map to the first part's number,
  // and later slots shift back by the extra parts; with parts in slots 56..62, slot 63 gives 63 -
  // 6 = 57.
  if (slot <= FirstItem56Part)
    return slot;
  if (slot <= LastItem56Part)
    return FirstItem56Part;
  return slot - (LastItem56Part - FirstItem56Part);
}

constexpr auto FontName = "Tahoma";
constexpr lxw_row_t HeadRow = 0;
// libxlsxwriter counts rows and columns from 0, while AnswerColumn, MarkerColumn and slotRow are
// 1-based, hence every - 1.
constexpr lxw_col_t ColNumber = 0, ColQuestion = 1, ColAnswer = AnswerColumn - 1, ColLegendValue = 4, ColLegendText = 5;

// Lines a question needs in column B (about 70 characters fit on a line of its width).
constexpr double LineHeight = 15;
// Each paragraph counts at least one line: a 150-character question gives (150 + 69) / 70 = 3
// lines, an empty one still 1.
int linesOf(const QString &text) {
  int lines = 0;
  for (const QString &paragraph : text.split(QLatin1Char('\n')))
    lines += qMax<int>(1, int((paragraph.size() + 69) / 70));
  return lines;
}

// Each call adds a new format owned by the workbook; bold ones, used for headings, also get a
// background fill.
lxw_format *newFormat(lxw_workbook *wb, bool bold, bool wrap, uint8_t align) {
  lxw_format *f = workbook_add_format(wb);
  format_set_font_name(f, FontName);
  format_set_font_size(f, 11);
  format_set_reading_order(f, 2); // right to left
  format_set_align(f, align);
  format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(f, LXW_BORDER_THIN);
  if (bold) {
    format_set_bold(f);
    format_set_bg_color(f, 0xDDEBF7);
  }
  if (wrap)
    format_set_text_wrap(f);
  return f;
}

// Collects the first libxlsxwriter error so that one check at the end covers every call.
struct Errors {
  lxw_error first = LXW_NO_ERROR;
  void operator()(lxw_error e) {
    if (first == LXW_NO_ERROR && e != LXW_NO_ERROR)
      first = e;
  }
};

Status writeTo(const QString &file, const QStringList &questions) {
  const QByteArray fileName = QFile::encodeName(file);
  lxw_workbook *wb = workbook_new(fileName.constData());
  if (!wb)
    return Status::failure(QStringLiteral("the workbook could not be started"));
  Errors check;
  const QByteArray sheetName = QByteArray(SheetName);
  lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.constData());
  // workbook_close also frees the workbook, so it runs on this failure too.
  if (!ws) {
    workbook_close(wb);
    return Status::failure(QStringLiteral("the worksheet could not be added"));
  }
  lxw_format *head = newFormat(wb, true, true, LXW_ALIGN_CENTER);
  lxw_format *number = newFormat(wb, false, false, LXW_ALIGN_CENTER);
  lxw_format *question = newFormat(wb, false, true, LXW_ALIGN_RIGHT);
  lxw_format *answer = newFormat(wb, false, false, LXW_ALIGN_CENTER);
  format_set_font_size(answer, 14);
  format_set_bold(answer);

  worksheet_right_to_left(ws);
  check(worksheet_set_column(ws, ColNumber, ColNumber, 9, nullptr));
  check(worksheet_set_column(ws, ColQuestion, ColQuestion, 62, nullptr));
  check(worksheet_set_column(ws, ColAnswer, ColAnswer, 9, nullptr));
  check(worksheet_set_column(ws, ColAnswer + 1, ColAnswer + 1, 3, nullptr));
  check(worksheet_set_column(ws, ColLegendValue, ColLegendValue, 4, nullptr));
  check(worksheet_set_column(ws, ColLegendText, ColLegendText, 14, nullptr));

  check(worksheet_write_string(ws, HeadRow, ColNumber, texts::HeadNumber, head));
  check(worksheet_write_string(ws, HeadRow, ColQuestion, texts::HeadQuestion, head));
  check(worksheet_write_string(ws, HeadRow, ColAnswer, texts::HeadAnswer, head));
  // The meaning of 0, 1 and 2 beside the answers, so the printed sheet explains itself.
  check(worksheet_merge_range(ws, HeadRow, ColLegendValue, HeadRow, ColLegendText, texts::HeadAnswer, head));
  // Values 0, 1 and 2 go in the three rows under the heading, each beside its Choices text.
  for (int v = 0; v < 3; ++v) {
    check(worksheet_write_number(ws, lxw_row_t(HeadRow + 1 + v), ColLegendValue, v, number));
    check(worksheet_write_string(ws, lxw_row_t(HeadRow + 1 + v), ColLegendText, texts::Choices[size_t(v)], question));
  }

  // A slot's row is slotRow(slot) - 1; a missing question gives empty text, as QStringList::value
  // does out of range.
  for (int slot = 1; slot <= SlotCount; ++slot) {
    const auto row = lxw_row_t(slotRow(slot) - 1);
    check(worksheet_write_string(ws, row, ColNumber, slotLabel(slot).toUtf8().constData(), number));
    check(worksheet_write_string(ws, row, ColQuestion, questions.value(slot - 1).toUtf8().constData(), question));
    check(worksheet_write_blank(ws, row, ColAnswer, answer));
    // Spreadsheet programs do not grow a row for wrapped text on their own: give long questions room.
    if (const int lines = linesOf(questions.value(slot - 1)); lines > 1)
      check(worksheet_set_row(ws, row, LineHeight * lines + 2, nullptr));
  }

  // Only 0, 1 or 2, picked from a drop-down; an empty cell stays allowed (not answered yet).
  const char *choices[] = {"0", "1", "2", nullptr};
  // The list ends with nullptr as libxlsxwriter requires; ignore_blank lets a cell stay empty and
  // the stop type rejects any other typed value.
  lxw_data_validation dv = {};
  dv.validate = LXW_VALIDATION_TYPE_LIST;
  dv.value_list = const_cast<char **>(choices);
  dv.ignore_blank = LXW_VALIDATION_ON;
  dv.show_error = LXW_VALIDATION_ON;
  dv.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
  check(worksheet_data_validation_range(ws, lxw_row_t(slotRow(1) - 1), ColAnswer, lxw_row_t(slotRow(SlotCount) - 1),
                                        ColAnswer, &dv));

  // The marker, in a hidden column so that nobody types over it.
  lxw_row_col_options hidden = {};
  hidden.hidden = 1;
  check(worksheet_set_column_opt(ws, MarkerColumn - 1, MarkerColumn - 1, 12, nullptr, &hidden));
  check(worksheet_write_string(ws, lxw_row_t(MarkerRow - 1), lxw_col_t(MarkerColumn - 1), Marker, nullptr));

  worksheet_freeze_panes(ws, 1, 0);
  worksheet_set_paper(ws, 9); // A4
  worksheet_set_portrait(ws);
  worksheet_set_margins(ws, 0.4, 0.4, 0.5, 0.5);
  // One page wide, as many tall as needed; the heading repeats on each printed page and the footer
  // shows page number and page count, centred.
  worksheet_fit_to_pages(ws, 1, 0);
  check(worksheet_repeat_rows(ws, HeadRow, HeadRow));
  check(worksheet_print_area(ws, HeadRow, ColNumber, lxw_row_t(slotRow(SlotCount) - 1), ColLegendText));
  check(worksheet_set_footer(ws, "&C&P / &N"));
  worksheet_activate(ws);

  // The workbook is closed, so written and freed, before any error is reported; an earlier call's
  // error is preferred to the close's.
  const lxw_error closed = workbook_close(wb);
  if (check.first != LXW_NO_ERROR)
    return Status::failure(QString::fromUtf8(lxw_strerror(check.first)));
  if (closed != LXW_NO_ERROR)
    return Status::failure(QString::fromUtf8(lxw_strerror(closed)));
  return Status::success();
}

} // namespace

// Item 56's parts show the item number and the letter Item56Letters[slot - FirstItem56Part], index
// 0 to 6.
QString slotLabel(int slot) {
  const int item = itemOfSlot(slot);
  if (item != FirstItem56Part)
    return QString::number(item);
  return QStringLiteral("%1 %2").arg(item).arg(QString::fromUtf8(texts::Item56Letters[size_t(slot - FirstItem56Part)]));
}

Result<QStringList> blankWorkbookQuestions(store::Connection &subjects) {
  auto rows = store::selectAll(subjects, store::schema::table::Question);
  if (!rows)
    return rows.failure();
  // Only the first row for an item is kept, so duplicate rows never change its text.
  QHash<QString, QString> byItem;
  for (const store::Row &r : *rows)
    if (!byItem.contains(r.value(store::schema::field::QuestionItem)))
      byItem.insert(r.value(store::schema::field::QuestionItem), r.value(store::schema::field::QuestionText));
  QStringList out;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    const int item = itemOfSlot(slot);
    QString text;
    // Item 56's parts take fixed texts, the first prefixed by the stem on its own line; other
    // items look up their text by the item's answer field name.
    if (item == FirstItem56Part) {
      const int part = slot - FirstItem56Part;
      text = QString::fromUtf8(texts::Item56Texts[size_t(part)]).trimmed();
      if (part == 0)
        text = QString::fromUtf8(texts::Item56Stem) + QLatin1Char('\n') + text;
    } else {
      text = byItem.value(store::schema::answerField(item));
    }
    // Windows line breaks become single newlines so linesOf counts paragraphs right; an item
    // absent from the table gives empty text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out << text.trimmed();
  }
  return out;
}

Status writeBlankWorkbook(const QString &path, const QStringList &questions) {
  // libxlsxwriter writes by file name; build the workbook in a private folder and copy it into
  // place through a safe file so that an existing file is replaced only by a complete one.
  QTemporaryDir work;
  if (!work.isValid())
    return Status::failure(QStringLiteral("no temporary folder: %1").arg(work.errorString()));
  // The temporary folder and the built file are removed when work goes out of scope on return.
  const QString built = work.filePath(QStringLiteral("blank.xlsx"));
  if (Status s = writeTo(built, questions); !s)
    return s;
  QFile in(built);
  if (!in.open(QIODevice::ReadOnly))
    return Status::failure(in.errorString());
  const QByteArray bytes = in.readAll();
  return writeWholeFile(path, bytes);
}

Status writeBlankWorkbook(const ProgramDir &dir, const QString &path) {
  // The path is checked before the database is opened; the connection opened here is dropped on
  // return.
  if (auto s = store::refuseProgramFile(dir, path); !s)
    return s;
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.status();
  auto questions = blankWorkbookQuestions(*conn.value());
  if (!questions)
    return questions.status();
  return writeBlankWorkbook(path, *questions);
}

} // namespace vorp::workbook
