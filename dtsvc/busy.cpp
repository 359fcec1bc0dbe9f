// Busy cursor: a watch cursor defined on every realized shell window of the
// application's widget tree, and undefined again. The change goes out with
// the next flush: the event loop flushes before it waits, and a reply the
// cursor waits for is only handled there.
#include "dtsvc.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/cursorfont.h>

namespace {

int busy_state = 0;
Display* cursor_display = nullptr;
Cursor watch_cursor = None;

void apply_cursor(Widget w, Cursor cursor) {
    // Gadgets and other windowless objects have neither a window nor popups.
    if (w == nullptr || !XtIsWidget(w) || w->core.being_destroyed) return;
    if (XtIsShell(w) && XtIsRealized(w)) {
        if (cursor != None)
            XDefineCursor(XtDisplay(w), XtWindow(w), cursor);
        else
            XUndefineCursor(XtDisplay(w), XtWindow(w));
    }
    // Dialog shells hang off their parents as popups, not as children.
    for (Cardinal i = 0; i < w->core.num_popups; i++) apply_cursor(w->core.popup_list[i], cursor);
    if (XtIsComposite(w)) {
        CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
        for (Cardinal i = 0; i < cw->composite.num_children; i++)
            apply_cursor(cw->composite.children[i], cursor);
    }
}

}  // namespace

void DtBusyOn(Widget shell) {
    busy_state = 1;
    if (shell == nullptr) return;
    Display* dpy = XtDisplay(shell);
    if (watch_cursor == None || cursor_display != dpy) {
        watch_cursor = XCreateFontCursor(dpy, XC_watch);
        cursor_display = dpy;
    }
    apply_cursor(shell, watch_cursor);
}

void DtBusyOff(Widget shell) {
    busy_state = 0;
    if (shell == nullptr) return;
    apply_cursor(shell, None);
}

int DtBusyIsOn() {
    return busy_state;
}
