#pragma once
// Finding subjects by the first letters of a name or group, as a clinician types them: typed and
// stored text are compared folded (base/PersianFold.h), so "علی" finds a child registered as "علي"
// and "علی ر" finds "علیرضا". The stored names are never changed; the folded forms live in a
// search table of the program's own beside the subjects, indexed, kept in step by the store's
// writes and brought back in step when another program (an older copy of this one) changed the
// subjects without it.

#include "store/Database.h"

namespace vorp::store {

// Which field must begin with the text; Any: the first name, the last name or the group.
enum class SearchField { Any, FirstName, LastName, Group };

struct FoundSubject {
  qint64 id = 0;
  QString code;
  QString firstName;
  QString lastName;
  QString group;
  QString age;
};

// Where a page of matches ended, to ask for the next one; a default cursor is the start.
struct SearchCursor {
  QString key; // the folded value the last match was ordered by
  qint64 id = 0;
};

struct FoundSubjects {
  QList<FoundSubject> subjects;
  SearchCursor next;
};

// The subjects whose field begins with `text` (both folded), at most `limit`, after `after`. One
// field's matches come in the order of that field (folded), then of registration; Any's matches,
// and every subject when the text folds to nothing, in order of registration.
Result<FoundSubjects> findSubjects(Connection &c, const QString &text, SearchField which, int limit,
                                   const SearchCursor &after = {});

} // namespace vorp::store
