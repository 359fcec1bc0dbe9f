// Xt event handler for the aux link. Register it on the top-level shell as a
// non-maskable handler (client messages are non-maskable events).
#pragma once

#include <X11/Intrinsic.h>

// Hands ClientMessage events to xaux_ext_process_client_message and ignores
// every other event.
void xaux_ext_event_handler(Widget widget, XtPointer client_data, XEvent* event,
                            Boolean* continue_to_dispatch);
