// Process-wide objects of the application shell.
#pragma once

#include <X11/Intrinsic.h>

extern XtAppContext AppContext;  // the one application context
extern Widget first_window;      // top-level shell; its window is the aux window
extern const char* title;        // window title (EUC-JP)
