// Must not compile: the server's address is read by the store alone, and said through it.
#include "base/ProgramDir.h"

bool onServer(const vorp::ProgramDir &dir) { return !dir.server().isEmpty(); }
