#pragma once
#include "base/ProgramDir.h"
#include "base/Result.h"

namespace vorp::store {
// Three demonstration subjects (codes 1, 2, 3: a boy of 8 fully answered, a girl of 12 fully
// answered, a boy of 15 registered only) for screenshots and trying the program out. Refuses a
// register that already holds subjects.
Status addDemoSubjects(const ProgramDir &dir);
} // namespace vorp::store
