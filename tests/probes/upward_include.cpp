// Must not compile: the store, below every window, reaching up to the main window.
#include "shell/ui/MainWindow.h"
