/*
 * Implements the record that a window edits: load reads the first Answer row of a code into
 * m_stored, setValue collects differences in m_changes, and commit writes only those, inserting
 * the row when there is none. When an entry route is set, the first commit with changes writes the
 * answers and the route inside one transaction. reload re-reads the row and puts pending changes
 * back on top. The free functions add missing Activity and Answer rows and test whether every item
 * holds an answer.
 */
#include "administration/AnswerRecord.h"
#include "administration/ItemPages.h"
#include "store/Schema.h"

namespace vorp::administration {

Result<AnswerRecord> AnswerRecord::load(store::Connection &c, const QString &code) {
  auto row = store::firstByCode(c, store::schema::table::Answer, code);
  if (!row)
    return row.failure();
  AnswerRecord r;
  r.m_code = code;
  // A missing row leaves m_id at 0, so hasRow() is false and the first commit inserts.
  if (row->has_value()) {
    r.m_stored = **row;
    r.m_id = store::rowId(r.m_stored);
  }
  return r;
}

QString AnswerRecord::value(const QString &field) const {
  auto it = m_changes.constFind(field);
  return it != m_changes.cend() ? *it : m_stored.value(field);
}

void AnswerRecord::setValue(const QString &field, const QString &value) {
  // Only a record with a row drops a change that equals the stored value; without a row m_stored
  // is empty, so setting an empty value must still stay pending for the insert to carry it.
  if (hasRow() && m_stored.value(field) == value)
    m_changes.remove(field);
  else
    m_changes.insert(field, value);
}

QStringList AnswerRecord::changedFields() const {
  QStringList f = m_changes.keys();
  f.sort();
  return f;
}

Status AnswerRecord::commit(store::Connection &c) {
  if (m_changes.isEmpty())
    return Status::success();
  // The route is written once per record; later commits write the row alone, outside any
  // transaction.
  const bool recordEntry = m_entry && !m_entryRecorded;
  std::optional<store::Transaction> tx;
  if (recordEntry) {
    tx.emplace(c);
    if (!tx->begun())
      return tx->begun();
  }
  std::optional<qint64> inserted;
  if (hasRow()) {
    if (auto s = store::updateById(c, store::schema::table::Answer, m_id, m_changes); !s)
      return s;
  } else {
    store::Row row = m_changes;
    row.insert(store::schema::field::Code, m_code);
    auto id = store::insertRow(c, store::schema::table::Answer, row);
    if (!id)
      return id.status();
    inserted = *id;
  }
  if (recordEntry) {
    if (auto s = store::recordLatestEntry(c, m_code, *m_entry); !s)
      return s;
    if (auto s = tx->commit(); !s)
      return s;
    m_entryRecorded = true;
  }
  // After an insert, m_stored is rebuilt with the code and new id, so later setValue comparisons
  // and updateById see the new row.
  if (inserted) {
    m_stored = m_changes;
    m_stored.insert(store::schema::field::Code, m_code);
    m_stored.insert(store::schema::field::ID, QString::number(*inserted));
    m_id = *inserted;
  }
  for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
    m_stored.insert(it.key(), it.value());
  // Changes are cleared only after every write succeeded, so any failure above returns with them
  // still pending.
  m_changes.clear();
  return Status::success();
}

Status AnswerRecord::reload(store::Connection &c) {
  auto fresh = load(c, m_code);
  if (!fresh)
    return fresh.status();
  // Assigning the fresh record replaces every member, so the pending changes, the route and its
  // recorded flag are saved first; replaying through setValue drops changes that now equal the
  // stored value.
  const store::Row pending = m_changes;
  const auto entry = m_entry;
  const bool recorded = m_entryRecorded;
  *this = std::move(fresh.value());
  m_entry = entry;
  m_entryRecorded = recorded;
  for (auto it = pending.cbegin(); it != pending.cend(); ++it)
    setValue(it.key(), it.value());
  return Status::success();
}

Status ensureAnswerRows(store::Connection &c, const QString &code) {
  store::Transaction tx(c);
  if (!tx.begun())
    return tx.begun();
  // Each table is checked and filled only where missing, so a second call inserts nothing.
  for (const char *table : {store::schema::table::Activity, store::schema::table::Answer}) {
    auto exists = store::codeExists(c, table, code);
    if (!exists)
      return exists.status();
    if (!*exists)
      if (auto id = store::insertRow(c, table, {{store::schema::field::Code, code}}); !id)
        return id.status();
  }
  return tx.commit();
}

Result<bool> latestIsComplete(store::Connection &c, const QString &code) {
  auto row = store::firstByCode(c, store::schema::table::Answer, code);
  if (!row)
    return row.failure();
  if (!row->has_value())
    return false;
  // A value holding only whitespace counts as unanswered; a code without an Answer row is also
  // incomplete.
  for (int item = FirstItem; item <= LastItem; ++item)
    if ((*row)->value(QString::number(item)).trimmed().isEmpty())
      return false;
  return true;
}

} // namespace vorp::administration
