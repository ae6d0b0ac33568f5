#pragma once
// Selecting a subject by code: the one lookup every window that asks for a code uses.
// The code is compared as exact text (no trimming, no numeric conversion) through a bound value.

#include "base/ProgramDir.h"
#include "store/Database.h"

#include <optional>

namespace vorp::subjects {

enum class SelectionOutcome { Selected, EmptyCode, NotFound, Failed };

struct Selection {
  SelectionOutcome outcome = SelectionOutcome::EmptyCode;
  store::Row subject; // the IDE row when selected
  QString error;      // when Failed: why the register could not be read
  bool ok() const { return outcome == SelectionOutcome::Selected; }
};

Selection selectByCode(store::Connection &subjects, const QString &code);
Selection selectByCode(const ProgramDir &dir, const QString &code);

} // namespace vorp::subjects
