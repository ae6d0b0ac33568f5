#pragma once
// Each test executable is the set of QtTest classes in its folder. A class registers itself with
// VORP_TEST_CLASS(Name) at the end of its file; the shared main runs them all (arguments such as
// -v2 or a function name are passed to every class).
//
// A test that needs a second, real process (two programs on one folder, a process killed half-way)
// registers what that process does with VORP_TEST_CHILD(name, function) and starts the test
// executable itself as that child with startChild(); the shared main then runs only the child.

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vorp::test {
using Factory = std::function<std::unique_ptr<QObject>()>;
int registerClass(const char *name, Factory f);

using ChildMain = std::function<int(const QStringList &args)>;
int registerChild(const char *name, ChildMain f);
// Starts this test executable as the child `name` with `args`; stdin and stdout are the pipes of
// the returned process (stderr goes to the test's own). Returns once the process has started.
std::unique_ptr<QProcess> startChild(const QString &name, const QStringList &args);
// Reads the child's next line and compares it (waits at most `ms` for it).
bool readLineFrom(QProcess &p, const QByteArray &expected, int ms = 10000);
// The child "hold-folder FOLDER" holds FOLDER as the running program does, prints "held", and keeps
// it until its stdin is closed. The child "hold-write-lock FILE [exclusive]" holds a data file's
// write lock (with "exclusive", the whole file: nobody may read it either), prints "locked", and
// keeps it until its stdin is closed.
} // namespace vorp::test

#define VORP_TEST_CLASS(Class)                                                                                         \
  static const int vorp_test_registered_##Class =                                                                      \
      ::vorp::test::registerClass(#Class, [] { return std::unique_ptr<QObject>(new Class); });

#define VORP_TEST_CHILD(name, function)                                                                                \
  static const int vorp_test_child_##function = ::vorp::test::registerChild(name, function);
