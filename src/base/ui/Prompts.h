#pragma once
// Every prompt of the program (text input, open and save file dialogs) goes through here, so that
// tests can answer them without a modal dialog.

#include <QString>
#include <optional>

class QInputDialog;
class QWidget;

namespace vorp::ui {

class PromptService {
public:
  virtual ~PromptService() = default;
  // A text prompt; std::nullopt when cancelled.
  virtual std::optional<QString> text(QWidget *owner, const QString &title, const QString &label,
                                      const QString &initial) = 0;
  // The chosen file, or the empty text when cancelled.
  virtual QString openFile(QWidget *owner, const QString &caption, const QString &dir, const QString &filter) = 0;
  virtual QString saveFile(QWidget *owner, const QString &caption, const QString &path, const QString &filter) = 0;
};

// The text prompt the real service shows, built but not yet shown; the contact sheet pictures it too.
QInputDialog *createTextPrompt(QWidget *owner, const QString &title, const QString &label, const QString &initial);

PromptService &prompts();
void setPromptService(PromptService *service);

// A text prompt where cancelling yields the empty text, as the code prompts treat it.
QString promptText(QWidget *owner, const QString &title, const QString &label, const QString &initial = QString());

} // namespace vorp::ui
