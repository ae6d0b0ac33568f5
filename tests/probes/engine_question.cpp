// Must not compile: above the store, nothing asks which engine holds the register; what depends
// on it is a store operation that works on either.
#include "base/ProgramDir.h"

bool onServer(const vorp::ProgramDir &dir) { return dir.onServer(); }
