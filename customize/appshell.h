// Process-wide objects of the application shell.
#pragma once

#include <X11/Intrinsic.h>

extern XtAppContext AppContext;  // the one application context
extern Widget first_window;      // top-level shell; its window is the aux window
extern const char* title;        // window title (EUC-JP)

// The customizer's fallback resources (null-terminated), for
// XtVaAppInitialize. The font list is one font set of 14-pixel fonts: the
// misc fixed fonts of a stock X font path first, the desktop's interface font
// where it (or our alias folder) is there, and any 14-pixel font for the other
// charsets a UTF-8 locale asks for (Korean and Chinese), so that no charset
// is missing.
extern String tezu_fallback_resources[];
