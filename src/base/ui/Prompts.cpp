/*
 * Routes every text and file prompt through one replaceable PromptService: prompts() returns the
 * service given to setPromptService, or the built-in RealPrompts when none is set. promptText
 * wraps that service's text prompt so that cancelling gives the empty text. RealPrompts shows the
 * right-to-left QInputDialog built by createTextPrompt and the Qt file dialogs, converting the
 * program's pipe-style file filters first.
 */
#include "base/ui/Prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <memory>

namespace vorp::ui {
namespace {

// Filters are written as the program has always written them ("Description |*.ext", pairs joined
// by "|"); the Qt dialog wants "Description (*.ext)", joined by ";;".
QString dialogFilter(const QString &filter) {
  // A filter with no "|", or one already in Qt's "(...)" form, is passed on unchanged.
  if (!filter.contains(QLatin1Char('|')) || filter.contains(QLatin1Char('(')))
    return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts are read as description and pattern pairs, and an odd last part with no pattern is
  // dropped. For example, "Text |*.txt;*.csv|All |*.*" becomes "Text (*.txt *.csv);;All (*.*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(),
                                         QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
  return out.join(QStringLiteral(";;"));
}

} // namespace

QInputDialog *createTextPrompt(QWidget *owner, const QString &title, const QString &label, const QString &initial) {
  auto *d = new QInputDialog(owner);
  d->setWindowTitle(title);
  d->setLabelText(label);
  d->setTextValue(initial);
  d->setLayoutDirection(Qt::RightToLeft);
  return d;
}

namespace {

class RealPrompts final : public PromptService {
public:
  std::optional<QString> text(QWidget *owner, const QString &title, const QString &label,
                              const QString &initial) override {
    // The caller owns the dialog that createTextPrompt returns, so unique_ptr deletes it after
    // exec on both the accepted and the cancelled path.
    std::unique_ptr<QInputDialog> d(createTextPrompt(owner, title, label, initial));
    if (d->exec() != QDialog::Accepted)
      return std::nullopt;
    return d->textValue();
  }
  QString openFile(QWidget *owner, const QString &caption, const QString &dir, const QString &filter) override {
    return QFileDialog::getOpenFileName(owner, caption, dir, dialogFilter(filter));
  }
  QString saveFile(QWidget *owner, const QString &caption, const QString &path, const QString &filter) override {
    return QFileDialog::getSaveFileName(owner, caption, path, dialogFilter(filter));
  }
};

RealPrompts s_real;
// Not owned here; setPromptService(nullptr) goes back to the real dialogs.
PromptService *s_current = nullptr;

} // namespace

PromptService &prompts() { return s_current ? *s_current : s_real; }
void setPromptService(PromptService *service) { s_current = service; }

QString promptText(QWidget *owner, const QString &title, const QString &label, const QString &initial) {
  return prompts().text(owner, title, label, initial).value_or(QString());
}

} // namespace vorp::ui
