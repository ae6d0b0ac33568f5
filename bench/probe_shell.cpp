// Start-up probe for bench_shell: `probe_shell main DIR` runs the program's real start-up on DIR and
// ends at the first paint of the main window; `probe_shell bare` shows a bare Qt window the same way.

#include "shell/ui/Application.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QLabel>

namespace {
class QuitOnFirstPaint : public QObject {
public:
  explicit QuitOnFirstPaint(bool wantMain) : m_wantMain(wantMain) {}
  bool eventFilter(QObject *o, QEvent *e) override {
    // The main window's own area may be covered entirely by its panels, so the first paint of
    // anything inside it counts.
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      QWidget *window = static_cast<QWidget *>(o)->window();
      if (!m_wantMain || qobject_cast<vorp::shell::ui::MainWindow *>(window))
        // exit(), not quit(): quit() first asks every window to close, and the main window answers
        // a close with the exit window instead.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
    return false;
  }

private:
  bool m_wantMain;
};
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool main = args.value(1) == QLatin1String("main");
  QuitOnFirstPaint quit(main);
  app.installEventFilter(&quit);
  if (!main) {
    QLabel bare(QStringLiteral("bare"));
    bare.resize(400, 300);
    bare.show();
    return app.exec();
  }
  vorp::shell::ui::setupApplication(app);
  vorp::ui::AppContext ctx;
  ctx.dir = vorp::ProgramDir(args.value(2));
  return vorp::shell::ui::runProgram(app, ctx);
}
