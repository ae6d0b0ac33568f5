// vorp-shots [--from DIR] OUTDIR [NAME ...]: renders every window (or the named ones) to OUTDIR/NAME.png,
// on a fresh program directory holding the demonstration subjects, or on a copy of the data files of
// DIR (to picture a clinic's own subjects; DIR itself is never written). Run it under xvfb-run to see
// the windows as a user does; the offscreen platform works too.

#include "base/Skins.h"
#include "base/ui/Messages.h"
#include "base/ui/Prompts.h"
#include "shell/ui/Application.h"
#include "shell/ui/Features.h"
#include "shell/ui/MainWindow.h"
#include "shots/AllShots.h"
#include "store/DataFiles.h"
#include "store/DemoData.h"
#include "store/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// Windows opened for a picture must not wait on a message box or a prompt.
class SilentMessages : public vorp::ui::MessageService {
public:
  // Notices and messages go to stderr instead of a box, so no picture waits for a click.
  void timedNotice(QWidget *, const QString &t) override { std::fprintf(stderr, "notice: %s\n", qPrintable(t)); }
  void show(QWidget *, const QString &title, const QString &t, vorp::ui::Icon) override {
    std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(t));
  }
  // Each yes/no question is answered no.
  bool ask(QWidget *, const QString &, const QString &, vorp::ui::Icon) override { return false; }
  // Picks the last button; in continueOrBeginNew's list that is cancel. An empty list gives -1.
  int choose(QWidget *, const QString &, const QString &, const QStringList &buttons, vorp::ui::Icon) override {
    return static_cast<int>(buttons.size()) - 1;
  }
};
class DemoPrompts : public vorp::ui::PromptService {
public:
  // Each text prompt gets "1", the demonstration subject's code, so subject selection lands on
  // subject 1.
  std::optional<QString> text(QWidget *, const QString &, const QString &, const QString &) override {
    return QStringLiteral("1");
  }
  // Each file dialog returns an empty path.
  QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
  QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

// Runs the event loop for `ms` milliseconds so pending layouts, paints and timers take effect
// before a grab.
void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  vorp::shell::ui::setupApplication(app);
  vorp::shell::ui::installQtTranslation(app);
  QStringList args = app.arguments();
  args.removeFirst();
  QString from;
  // "--from" is taken only when a directory follows it. With args ["--from"], size 1, it is read
  // as OUTDIR instead.
  if (args.size() >= 2 && args.first() == QLatin1String("--from")) {
    args.removeFirst();
    from = args.takeFirst();
  }
  if (args.isEmpty()) {
    std::fprintf(stderr, "usage: vorp-shots [--from DIR] OUTDIR [NAME ...]\n");
    return 2;
  }
  const QString out = args.takeFirst();
  QDir().mkpath(out);
  // The temporary folder is removed when `tmp` leaves scope at the end of main, so DIR is only
  // read and the copies vanish.
  QTemporaryDir tmp;
  vorp::ProgramDir dir(tmp.path());
  bool copied = true;
  if (!from.isEmpty()) {
    for (const char *name :
         {vorp::store::schema::file::Subjects, vorp::store::schema::file::Settings, vorp::store::schema::file::Norms}) {
      const QString source = QDir(from).filePath(QLatin1String(name));
      // A missing source and a failed copy both count. Every file is still tried, so each failure
      // is printed.
      if (!QFile::exists(source) || !QFile::copy(source, dir.file(QLatin1String(name)))) {
        std::fprintf(stderr, "vorp-shots: cannot copy %s\n", qPrintable(source));
        copied = false;
      }
    }
  }
  // Demonstration subjects are added only without --from; with it, the copied subjects are
  // pictured.
  if (!copied || !vorp::store::ensureDataFiles(dir) || !vorp::skins::ensureFiles(dir) ||
      (from.isEmpty() && !vorp::store::addDemoSubjects(dir))) {
    std::fprintf(stderr, "vorp-shots: cannot prepare the demonstration data\n");
    return 1;
  }
  SilentMessages messages;
  DemoPrompts prompts;
  // The silent services are set before the features and the main window exist, so no window built
  // later can block on input.
  vorp::ui::setMessageService(&messages);
  vorp::ui::setPromptService(&prompts);
  vorp::shell::ui::installAllFeatures();
  vorp::ui::AppContext ctx;
  ctx.dir = dir;
  auto *main = new vorp::shell::ui::MainWindow(ctx);
  // The main window is kept alive if a shot closes it, and freed by the delete at the end.
  main->setAttribute(Qt::WA_DeleteOnClose, false);
  main->show();
  // Gives the main window 300 ms to lay out and paint before the first shot.
  settle(300);
  int failures = 0;
  for (const vorp::ui::Shot &shot : vorp::shots::allShots()) {
    // With names given, only those shots run; a name matching no shot gives no picture and no
    // error.
    if (!args.isEmpty() && !args.contains(shot.name))
      continue;
    // Each shot starts from a reset panel, not from what the previous shot left.
    main->panelReset();
    QWidget *w = shot.make(*main);
    if (!w) {
      std::fprintf(stderr, "%s: no window\n", qPrintable(shot.name));
      ++failures;
      continue;
    }
    w->show();
    w->raise();
    // 600 ms for the window to show and paint before grab().
    settle(600);
    const QString file = QDir(out).filePath(shot.name + QStringLiteral(".png"));
    if (!w->grab().save(file)) {
      std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(shot.name), qPrintable(file));
      ++failures;
    } else {
      std::printf("%s\n", qPrintable(file));
    }
    // Only windows apart from the main window are removed. One that is, contains or sits inside
    // the main window stays for the next shot.
    if (w != main && !w->isAncestorOf(main) && !main->isAncestorOf(w)) {
      w->hide();
      w->deleteLater();
    }
    settle(50);
  }
  delete main;
  vorp::ui::setMessageService(nullptr);
  vorp::ui::setPromptService(nullptr);
  // 0 only when every shot chosen was written. Usage errors give 2, and data preparation failures
  // give 1.
  return failures == 0 ? 0 : 1;
}
