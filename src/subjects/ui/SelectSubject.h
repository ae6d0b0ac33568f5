#pragma once
#include "base/ProgramDir.h"
#include "store/Database.h"

#include <QString>
#include <optional>

class QWidget;

namespace vorp::subjects::ui {

// Asks for a code with a prompt (title and label given; the default wording is
// "Enter Code " / " Plese Insert Code "), then selects the subject. The two messages ("must enter",
// "no such person") appear as timed notices; a register that cannot be read is reported as an
// error. Returns the subject's IDE row, or nothing.
std::optional<store::Row> promptAndSelect(QWidget *owner, const ProgramDir &dir, const QString &title = QString(),
                                          const QString &label = QString());

// The same for a code the window already has (a code box of its own).
std::optional<store::Row> selectWithMessages(QWidget *owner, const ProgramDir &dir, const QString &code);

} // namespace vorp::subjects::ui
