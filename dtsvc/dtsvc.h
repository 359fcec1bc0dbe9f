// Desktop services used by the windows: the busy (watch) cursor and the
// launcher that shows a help page in the desktop's web viewer.
#pragma once

#include <X11/Intrinsic.h>

// Watch cursor on the realized shell widgets in the tree of `shell` (the
// shell itself and every dialog popped up beneath it); plain on/off.
void DtBusyOn(Widget shell);
void DtBusyOff(Widget shell);
// 1 while the watch cursor is on.
int DtBusyIsOn();

// The desktop action launcher; tests point it elsewhere.
extern const char* dtsvc_action_path;

// 1 when the desktop action launcher exists and is executable.
int DtActionAvailable();

// Resolves `launcher` (a path, or a name searched on PATH) to an executable
// file. Returns 1 and the path in out (size bytes), or 0.
int DtFindLauncher(const char* launcher, char* out, int size);

// 1 when a help page can be shown: the desktop action, or `launcher`.
int DtHelpLauncherAvailable(const char* launcher);

// Shows a help page without waiting for the viewer: the desktop action
// "SDtWebClient" on `request_file` where that launcher exists, else
// `launcher` with `url`. The viewer runs detached, so no child is left to
// reap. Returns 1 when the viewer process was started.
int DtShowHelpPage(const char* request_file, const char* url, const char* launcher);
