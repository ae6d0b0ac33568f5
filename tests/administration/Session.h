#pragma once
// A program directory with the recorders and a main window, driven as a user drives the program.

#include "shell/ui/MainWindow.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace vorp::test {

struct Session {
  ProgramDirFixture fx;
  MessageRecorder messages;
  PromptRecorder prompts;
  std::unique_ptr<shell::ui::MainWindow> main;

  explicit Session(Engine engine = Engine::Files) : fx(true, engine) {
    ui::AppContext ctx;
    ctx.dir = fx.dir();
    main = std::make_unique<shell::ui::MainWindow>(ctx);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->show();
  }

  QPushButton *menu(const QString &caption) const {
    for (auto *b : main->findChild<QWidget *>("menuColumn")->findChildren<QPushButton *>())
      if (b->text() == caption)
        return b;
    return nullptr;
  }

  QStringList timedTexts() const {
    QStringList out;
    for (const auto &m : messages.messages)
      if (m.kind == QLatin1String("timed"))
        out << m.text;
    return out;
  }
};

// Finds a child by object name and fails the test when it is missing.
template <class T> T *child(QObject *parent, const QString &name) {
  T *w = parent ? parent->findChild<T *>(name) : nullptr;
  if (!w)
    QTest::qFail(qPrintable(QStringLiteral("no %1").arg(name)), __FILE__, __LINE__);
  return w;
}

} // namespace vorp::test
