#pragma once
// Each test executable is the set of QtTest classes in its folder. A class registers itself with
// VORP_TEST_CLASS(Name) at the end of its file; the shared main runs them all (arguments such as
// -v2 or a function name are passed to every class).

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace vorp::test {
using Factory = std::function<std::unique_ptr<QObject>()>;
int registerClass(const char *name, Factory f);
} // namespace vorp::test

#define VORP_TEST_CLASS(Class)                                                                                         \
  static const int vorp_test_registered_##Class =                                                                      \
      ::vorp::test::registerClass(#Class, [] { return std::unique_ptr<QObject>(new Class); });
