#include "administration/ui/Committing.h"
#include "administration/Texts.h"
#include "administration/ui/Widgets.h"
#include "base/ui/Messages.h"

namespace vorp::administration::ui {

bool commitReporting(QWidget *owner, AnswerRecord &record, store::Connection &c) {
  // A register held elsewhere or a lost connection to the server is said as such and may be
  // retried; the answers stay pending either way and go with the next commit.
  const Status s = vorp::ui::retryWhileUnavailable(owner, [&] { return record.commit(c); });
  if (!s)
    vorp::ui::error(owner, t(texts::ErrorTitle), t(texts::AnswersNotSaved).arg(vorp::ui::failureText(s)));
  return s.ok();
}

bool commitBeforeClosing(QWidget *owner, AnswerRecord &record, store::Connection &c) {
  return commitReporting(owner, record, c) ||
         vorp::ui::askYesNo(owner, t(texts::QuestionTitle), t(texts::CloseWithoutSaving), vorp::ui::Icon::Warning);
}

} // namespace vorp::administration::ui
