#pragma once
// One subject's Answer row as a window edits it. Choices change the row in memory at once; a
// commit writes what changed since the last commit in one statement. Writing only the changed
// fields keeps a window from putting back stale values that another window (the answer sheet,
// opened from the main window while administration is open) has written in the meantime.

#include "store/Administrations.h"
#include "store/Database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vorp::administration {

class AnswerRecord {
public:
  AnswerRecord() = default;
  // Reads the first Answer row of the code. A subject without a row gives a record without a row,
  // which creates the row (with the code) at its first commit, so nothing typed is lost.
  static Result<AnswerRecord> load(store::Connection &c, const QString &code);

  const QString &code() const { return m_code; }
  bool hasRow() const { return m_id > 0; }
  qint64 id() const { return m_id; }

  // The value the user sees: the change not yet written, else the stored value.
  QString value(const QString &field) const;
  // Changes a field in memory; setting the stored value again undoes the change.
  void setValue(const QString &field, const QString &value);
  bool hasChanges() const { return !m_changes.isEmpty(); }
  QStringList changedFields() const;

  // How the window editing the record enters answers. The first commit that writes answers records it
  // as the latest administration's entry route, in one change with them.
  void setEntryRoute(store::EntryRoute entry) { m_entry = entry; }

  // Writes the changes in one statement. On failure they stay pending and the error says why
  // (for example that the row was deleted meanwhile).
  Status commit(store::Connection &c);
  // Re-reads the stored row; changes not yet written stay on top of it.
  Status reload(store::Connection &c);

private:
  QString m_code;
  qint64 m_id = 0;
  store::Row m_stored;
  store::Row m_changes;
  std::optional<store::EntryRoute> m_entry;
  bool m_entryRecorded = false;
};

// Makes sure the subject has an Activity and an Answer row, adding the missing ones with the code
// set, all in one transaction.
Status ensureAnswerRows(store::Connection &c, const QString &code);

// Whether the child's latest administration is complete: every problem item 1 to 112 holds an
// answer (item 56 by its first part, as the unanswered list counts it). Starting the checklist again
// for such a child is a choice between continuing it and beginning a new administration; for any
// other child it simply continues, as it always did.
Result<bool> latestIsComplete(store::Connection &c, const QString &code);

} // namespace vorp::administration
