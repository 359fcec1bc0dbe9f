// The aux window link to the input method server over Xlib: registration of
// the customizer's window, receiving start, draw and done messages (client
// messages and properties), and sending messages to the server.
#pragma once

#include <X11/Xlib.h>

#include "aux_class.h"
#include "aux_codec.h"

// Names, atoms and windows of the link.
struct xaux_class_t {
    const char* classname;  // aux class name; every atom name begins with it
    int index;              // aux index, sent in every client message
    Display* display;       // connection of the registered window
    Window sowin;           // the server's window (owner of <class>_sowin), 0 until known
    Window extwin;          // our registered window, else 0
    Atom atom_classname;
    Atom atom_sowin;
    Atom atom_extwin;
    Atom atom_sx[AUX_ATOM_COUNT];  // server -> us: [0] client message type, [1..63] properties
    int sx_acc;                    // first server property registration looks for
    Atom atom_xs[AUX_ATOM_COUNT];  // us -> server: [0] client message type, [1..63] properties
    int xs_acc;                    // property of the next message sent, 1 to 63 in turn
};

// The process's link: AUX_CLASS_NAME, AUX_INDEX.
extern xaux_class_t xaux_class;

// Message handlers. The application points these at its own handlers before
// calling xaux_ext_init_classes, since registration may already run a start
// message the server left before we came up. Each returns the value handed
// back to the event loop; the defaults do nothing and return 0.
typedef int (*xaux_ext_start_proc)(xaux_class_t* link, aux_data_t* message);
typedef int (*xaux_ext_draw_proc)(xaux_class_t* link, aux_data_t* message);
typedef int (*xaux_ext_done_proc)();
extern xaux_ext_start_proc xaux_ext_Start;
extern xaux_ext_draw_proc xaux_ext_Draw;
extern xaux_ext_done_proc xaux_ext_Done;

// Interns the link's atoms, takes the <class>_extwin selection for window and
// runs the messages the server left on its window (properties 1, 2, ... up to
// the first missing one or the first whose handler returns 0). Installs an X
// error handler that reports a vanished server window (BadWindow) on standard
// error instead of ending the program. Returns 1, or 0 when another window
// already owns the selection or it cannot be taken.
int xaux_ext_init_classes(Display* display, xaux_class_t* link, Window window);

// Handles a client message for xaux_class: start (the server window is looked
// up again first), draw (reads the property it names from our window), done.
// Returns the handler's result, 0 when the message is not ours or of an
// unknown type.
int xaux_ext_process_client_message(Display* display, XClientMessageEvent* event);

// Reads and runs the message in property atom of window (our window or the
// server's). A property shorter than its header and the integers and strings
// its counts declare is dropped with a line on standard error. Returns the
// handler's result, 0 when nothing was run.
int xaux_ext_process_property_update(Display* display, Window window, Atom atom);

// Sends message (strings in the locale encoding) to the server: the property
// <class>_xs_<link->xs_acc> on the server window, then a client message
// naming it. A message with no integers and no strings is not sent. Returns 1
// when sent or nothing to send, 0 when it cannot be built (see
// aux_build_to_server) or there is no server. With a null message, frees the
// send buffer and returns 1.
int xaux_ext_SetValue(Display* display, xaux_class_t* link, aux_data_t* message);

// Sends a set-value message with im_id, ic_id (engine_msg.h) and xaux_class's
// index and name; strings are NUL-terminated locale text. Only reads its
// arguments (the signature is that of EngineSendFn). Result as
// xaux_ext_SetValue; 0 also before registration.
int notify_data_to_engine(int* integers, int integer_count, char** strings, int string_count);
