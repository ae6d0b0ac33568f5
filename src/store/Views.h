#pragma once
// A view of a child's scores, profile or report: the child's rows it is made from read, and the
// view's entry in the audit trail, as one. On a server the register owner's function that returns
// the rows writes the entry in the same statement, so that no login records a view of a child it
// did not read (nor, through its own rows, a view it did not make); in a folder the rows are read
// and the entry is written by endView().

#include "store/Audit.h"
#include "store/Database.h"

#include <QList>
#include <optional>

namespace vorp::store {

// The child's rows, each table's in the order they were added; empty when no child has the code.
struct ViewedRecord {
  QList<Row> subjects;        // IDE: the first is the child's (its particulars, scores, interpretation)
  QList<Row> answers;         // Answer
  QList<Row> competence;      // Activity
  QList<Row> administrations; // Administration: the earlier ones, and the latest's mark
  bool found() const { return !subjects.isEmpty(); }
  // The parts of the record beside the child's row, for a read that needs only some of them (in a
  // folder each is a statement of its own; a server's view gives the whole record in one).
  enum Part : unsigned { Answers = 1, Competence = 2, Administrations = 4, Whole = 7 };
  // The first row of a table's list, or nothing.
  static std::optional<Row> first(const QList<Row> &rows) {
    return rows.isEmpty() ? std::nullopt : std::optional<Row>(rows.first());
  }
};

// Reads the child's record for a view (ViewScores, ViewProfile or ViewReport). On a server whose
// owner set up the view's function it records the view as it reads (nothing for a code no child
// has); elsewhere nothing is recorded until endView().
Result<ViewedRecord> readForView(Connection &c, AuditedAction view, const QString &code,
                                 unsigned parts = ViewedRecord::Whole);

// The same rows read for a change of the child's record, recording nothing.
Result<ViewedRecord> readChildRecord(Connection &c, const QString &code, unsigned parts = ViewedRecord::Whole);

// Ends a view read with readForView(): what became of it. In a folder its entry is written here
// (gathered with the connection's other views, or at once with `now`); on a server the read wrote
// the view's entry, and only a view refused or failed after it is an entry of its own. A view
// refused before anything was read (the child's particulars choose no norms) is ended here
// without a read.
Status endView(Connection &c, AuditedAction view, const QString &code, AuditOutcome outcome, bool now);

} // namespace vorp::store
