/*
 * Passes client messages from Xt dispatch to the aux link and ignores every other event.
 */
#include "xlink_xt.h"

#include "xlink.h"

void xaux_ext_event_handler(Widget, XtPointer, XEvent* event, Boolean*) {
    if (event->type != ClientMessage) return;
    xaux_ext_process_client_message(event->xany.display, &event->xclient);
}
