// Must not compile: the engine behind the store's connections is the store's alone.
#include "store/SqlAccess.h"
