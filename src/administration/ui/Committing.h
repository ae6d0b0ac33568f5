#pragma once
#include "administration/AnswerRecord.h"

class QWidget;

namespace vorp::administration::ui {

// Writes the record's changes; a failure is shown with its reason and the changes stay pending.
// True when nothing is left unwritten.
bool commitReporting(QWidget *owner, AnswerRecord &record, store::Connection &c);

// For a window about to close: writes the changes; when that fails, says why and asks whether to
// close anyway (and lose them). True when the window may close.
bool commitBeforeClosing(QWidget *owner, AnswerRecord &record, store::Connection &c);

} // namespace vorp::administration::ui
