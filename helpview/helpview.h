// Help: pages shown by the desktop's web viewer through a request file.
#pragma once

#include <X11/Intrinsic.h>

enum { HELP_TOPIC_COUNT = 25 };

// Help topics by index, relative to the help base path.
extern const char* const helpFileName[HELP_TOPIC_COUNT];

extern int tezuhelp_available;  // 1 once help is prepared

// Prepares help once per process: reads the helpBasepath and helpLauncher
// resources of `w`, creates the request file under $HOME/.dt/tmp and installs
// the handlers that remove it. Help stays unavailable without HOME, without a
// launcher, or when the file cannot be created.
void TezuHelpInit(Widget w, const char* aux_class_name);

// Shows `page` (relative to the base path): rewrites the request file with the
// page's URL and starts the viewer. Does nothing while help is unavailable.
void TezuHelpInvoke(Widget w, const char* page);

// Opens help topic `index` (0 to HELP_TOPIC_COUNT - 1; others are ignored).
void HelpDialog(int index);

// Removes the request file when help is available.
void TezuHelpCleanup();
// SIGHUP/SIGTERM: removes the request file and ends the process with status 1.
void TezuHelpSinalHandler(int sig);
// X I/O error: removes the request file; Xlib then ends the process.
int TezuHelpXIOErrorHandler(Display* dpy);

// Name of the request file ("" while help is unavailable).
const char* TezuHelpRequestFile();
// Help base path as read from the resources.
const char* TezuHelpBasePath();
