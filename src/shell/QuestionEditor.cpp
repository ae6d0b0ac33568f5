/*
 * Reads and writes the text of a problem item in the Question table of the subjects file, keyed by
 * the item number written as text. writeText checks the item's range and refuses the fixed item
 * before it opens the file. It then updates the rows with that code, and inserts a new row only
 * when the update changed none.
 */
#include "shell/QuestionEditor.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace vorp::shell::questions {

bool isEditable(int item) { return item != FixedItem; }

Result<QString> readText(const ProgramDir &dir, int item) {
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.failure();
  auto row = store::firstByCode(*conn.value(), store::schema::table::Question, QString::number(item));
  if (!row)
    return row.failure();
  // A lookup that succeeds but finds no row gives the empty text, not a failure.
  return row->has_value() ? (*row)->value(store::schema::field::QuestionText) : QString();
}

Status writeText(const ProgramDir &dir, int item, const QString &text) {
  if (item < 1 || item > store::schema::ItemCount)
    return Status::failure(QStringLiteral("there is no question %1").arg(item));
  if (!isEditable(item))
    return Status::failure(QStringLiteral("the text of question %1 is fixed").arg(item));
  auto conn = store::Connection::open(dir, store::schema::file::Subjects);
  if (!conn)
    return conn.status();
  store::Connection &c = *conn.value();
  const QString code = QString::number(item);
  auto changed =
      store::updateByCode(c, store::schema::table::Question, code, {{store::schema::field::QuestionText, text}});
  if (!changed)
    return changed.status();
  // A positive count means existing rows took the text. Zero means no row has this code yet, so
  // one is added with both the item number and the text.
  if (*changed > 0)
    return Status::success();
  return store::insertRow(c, store::schema::table::Question,
                          {{store::schema::field::QuestionItem, code}, {store::schema::field::QuestionText, text}})
      .status();
}

} // namespace vorp::shell::questions
