// Help: pages shown by the desktop's web viewer through a request file.
#pragma once

#include <X11/Intrinsic.h>

enum { HELP_TOPIC_COUNT = 25 };

// Help topics by index, relative to the help base path.
extern const char* const helpFileName[HELP_TOPIC_COUNT];

extern int tezuhelp_available;  // 1 once help is prepared

// Prepares help once per process: reads the helpBasepath and helpLauncher
// resources of `w` and installs what removes the request file on every way
// out (exit, destruction of the shell of `w`, SIGHUP/SIGTERM, loss of the X
// connection). Creates no file. Help stays unavailable without HOME or without
// a launcher.
void TezuHelpInit(Widget w, const char* aux_class_name);

// Shows `page` (relative to the base path): writes the page's URL into the
// request file under $HOME/.dt/tmp, created at the first request, and starts
// the viewer. Does nothing while help is unavailable or the file cannot be
// made.
void TezuHelpInvoke(Widget w, const char* page);

// Opens help topic `index` (0 to HELP_TOPIC_COUNT - 1; others are ignored).
void HelpDialog(int index);

// Removes the request file; the next request makes a new one.
void TezuHelpCleanup();
// SIGHUP/SIGTERM: removes the request file and ends the process with status 1.
void TezuHelpSinalHandler(int sig);
// X I/O error: removes the request file; Xlib then ends the process.
int TezuHelpXIOErrorHandler(Display* dpy);

// Name of the request file ("" while there is none).
const char* TezuHelpRequestFile();
// Help base path as read from the resources.
const char* TezuHelpBasePath();
