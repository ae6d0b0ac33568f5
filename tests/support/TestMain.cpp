#include "support/TestMain.h"
#include "support/Cli.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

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
} // namespace vorp::test

int main(int argc, char **argv) {
  // Started by startCliProcess(): this run is vorp-cli, in a process of its own.
  if (!qEnvironmentVariableIsEmpty(vorp::test::CliProcessVariable))
    return vorp::test::runAsCli(argc, argv);
  QApplication app(argc, argv);
  vorp::test::setupTestApplication(app);
  int failed = 0, ran = 0;
  for (auto &e : vorp::test::registry()) {
    auto obj = e.make();
    ++ran;
    if (QTest::qExec(obj.get(), argc, argv) != 0) {
      ++failed;
      std::fprintf(stderr, "FAILED: %s\n", e.name);
    }
  }
  std::printf("%d passed, %d failed\n", ran - failed, failed);
  return failed == 0 ? 0 : 1;
}
