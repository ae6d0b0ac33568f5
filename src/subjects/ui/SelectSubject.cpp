#include "subjects/ui/SelectSubject.h"
#include "base/Digits.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "subjects/SubjectSelection.h"
#include "subjects/Texts.h"

namespace vorp::subjects::ui {

std::optional<store::Row> selectWithMessages(QWidget *owner, const ProgramDir &dir, const QString &code) {
  // A code typed with a Persian keyboard is the same code: the files hold Latin digits.
  const auto s = selectByCode(dir, digits::toLatin(code));
  if (!s) {
    // A register held by another program is named as such, in the window's words.
    vorp::ui::error(owner, QString::fromUtf8(texts::ErrorTitle), vorp::ui::failureText(s));
    return std::nullopt;
  }
  switch (s->outcome) {
  case SelectionOutcome::Selected:
    return s->subject;
  case SelectionOutcome::EmptyCode:
    vorp::ui::timedNotice(owner, QString::fromUtf8(texts::MustEnterCode));
    break;
  case SelectionOutcome::NotFound:
    vorp::ui::timedNotice(owner, QString::fromUtf8(texts::NoSuchSubject));
    break;
  }
  return std::nullopt;
}

std::optional<store::Row> promptAndSelect(QWidget *owner, const ProgramDir &dir, const QString &title,
                                          const QString &label) {
  const QString code = vorp::ui::promptText(owner, title.isNull() ? QString::fromUtf8(texts::CodePromptTitle) : title,
                                            label.isNull() ? QString::fromUtf8(texts::CodePromptLabel) : label);
  return selectWithMessages(owner, dir, code);
}

} // namespace vorp::subjects::ui
