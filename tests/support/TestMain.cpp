#include "support/TestMain.h"
#include "shell/SingleInstance.h"
#include "support/Cli.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace vorp::test {
namespace {
struct Entry {
  const char *name;
  Factory make;
};
std::vector<Entry> &registry() {
  static std::vector<Entry> r;
  return r;
}
} // namespace
int registerClass(const char *name, Factory f) {
  registry().push_back({name, std::move(f)});
  return static_cast<int>(registry().size());
}

namespace {
QHash<QString, ChildMain> &children() {
  static QHash<QString, ChildMain> c;
  return c;
}
const char *ChildOption = "--vorp-test-child";
} // namespace

int registerChild(const char *name, ChildMain f) {
  children().insert(QString::fromUtf8(name), std::move(f));
  return static_cast<int>(children().size());
}

std::unique_ptr<QProcess> startChild(const QString &name, const QStringList &args) {
  auto p = std::make_unique<QProcess>();
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(ChildOption), name} + args);
  if (!p->waitForStarted(10000))
    qWarning("the child %s did not start: %s", qPrintable(name), qPrintable(p->errorString()));
  return p;
}

// Holds FOLDER as the running program does, says "held" (or "refused"), and keeps it until its
// stdin closes: another program open on the same folder.
int holdFolder(const QStringList &args) {
  shell::SingleInstance guard(args.value(0));
  std::printf(guard.acquired() ? "held\n" : "refused\n");
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
  }
  return 0;
}
VORP_TEST_CHILD("hold-folder", holdFolder)

// Holds FILE's write lock as another program's long change would ("exclusive": the whole file, as
// such a change does while it commits, so that nobody may even read it), says "locked", and lets
// go when its stdin closes.
int holdWriteLock(const QStringList &args) {
  sqlite3 *db = nullptr;
  sqlite3_open_v2(args.value(0).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  const char *begin = args.value(1) == QLatin1String("exclusive") ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
  if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
    return 1;
  std::printf("locked\n");
  std::fflush(stdout);
  char line[16];
  while (std::fgets(line, sizeof line, stdin)) {
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
VORP_TEST_CHILD("hold-write-lock", holdWriteLock)

bool readLineFrom(QProcess &p, const QByteArray &expected, int ms) {
  while (!p.canReadLine())
    if (!p.waitForReadyRead(ms))
      return false;
  return p.readLine().trimmed() == expected;
}

// Runs the child named on the command line, when it is one.
int runChild(int argc, char **argv, bool &wasChild) {
  wasChild = argc >= 3 && std::strcmp(argv[1], ChildOption) == 0;
  if (!wasChild)
    return 0;
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(3);
  const auto f = children().value(QString::fromLocal8Bit(argv[2]));
  if (!f) {
    std::fprintf(stderr, "no test child named %s\n", argv[2]);
    return 2;
  }
  return f(args);
}
} // namespace vorp::test

int main(int argc, char **argv) {
  // Started by startCliProcess(): this run is vorp-cli, in a process of its own.
  if (!qEnvironmentVariableIsEmpty(vorp::test::CliProcessVariable))
    return vorp::test::runAsCli(argc, argv);
  bool wasChild = false;
  const int childExit = vorp::test::runChild(argc, argv, wasChild);
  if (wasChild)
    return childExit;
  QApplication app(argc, argv);
  vorp::test::setupTestApplication(app);
  int failed = 0, ran = 0;
  // VORP_TEST_LOG_DIR: each test class writes its own log there (NAME.txt), for runs whose console
  // output is not kept, such as the Windows build's under Wine.
  const QString logDir = qEnvironmentVariable("VORP_TEST_LOG_DIR");
  for (auto &e : vorp::test::registry()) {
    auto obj = e.make();
    ++ran;
    QStringList args;
    for (int i = 0; i < argc; ++i)
      args << QString::fromLocal8Bit(argv[i]);
    if (!logDir.isEmpty())
      args << QStringLiteral("-o") << QDir(logDir).filePath(QString::fromLatin1(e.name) + QStringLiteral(".txt,txt"));
    if (QTest::qExec(obj.get(), args) != 0) {
      ++failed;
      std::fprintf(stderr, "FAILED: %s\n", e.name);
    }
  }
  std::printf("%d passed, %d failed\n", ran - failed, failed);
  return failed == 0 ? 0 : 1;
}
