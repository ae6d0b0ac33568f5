// Compiles: what the store offers everything above it. Shows that the probes beside this one fail
// for the header they name, not for the way they are built.
#include "store/Database.h"
