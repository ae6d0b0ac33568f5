#pragma once
// Selecting a subject by code: the one lookup every window that asks for a code uses.
// The code is compared as exact text (no trimming, no numeric conversion) through a bound value.

#include "base/ProgramDir.h"
#include "base/Result.h"
#include "store/Database.h"

#include <optional>

namespace vorp::subjects {

enum class SelectionOutcome { Selected, EmptyCode, NotFound };

struct Selection {
  SelectionOutcome outcome = SelectionOutcome::EmptyCode;
  store::Row subject; // the IDE row when selected
  bool selected() const { return outcome == SelectionOutcome::Selected; }
};

// Fails only when the register could not be read (with the store's failure: a busy register keeps
// its holder for the window to name).
Result<Selection> selectByCode(store::Connection &subjects, const QString &code);
Result<Selection> selectByCode(const ProgramDir &dir, const QString &code);

} // namespace vorp::subjects
