/*
 * Links this process to the input method server over X. Registration takes the <class>_extwin
 * selection for our window and runs messages the server already left on its window. Incoming
 * client messages and property updates are decoded in process_property and passed to the
 * replaceable xaux_ext_Start, Draw and Done handlers. Outgoing messages are written by
 * xaux_ext_SetValue as a property on the server window, followed by a client message naming that
 * property. Calls share a grow-only send buffer and string list, plus the window ids the error
 * handler uses to report a vanished server once and clear link->sowin. xaux_ext_init_classes must
 * run first: the receive and send paths refuse work while extwin or display is unset.
 */
#include "xlink.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <X11/Xatom.h>

#include "aux_conv.h"
#include "engine_msg.h"

// Starts unregistered, with a null display and both windows 0. sx_acc and xs_acc begin at 1
// because index 0 of each atom array is the client message type, not a property.
xaux_class_t xaux_class = {AUX_CLASS_NAME, AUX_INDEX, nullptr, 0, 0, 0, 0, 0, {}, 1, {}, 1};

namespace {

// Each default returns 0, so before the application replaces them, registration runs only the
// first leftover message: the loop in xaux_ext_init_classes stops on a 0 result.
int default_start(xaux_class_t*, aux_data_t*) {
    return 0;
}
int default_draw(xaux_class_t*, aux_data_t*) {
    return 0;
}
int default_done() {
    return 0;
}

// Send buffer: kept between messages, grows only.
unsigned char* send_buf = nullptr;
// Capacity of send_buf; both are passed by address to aux_build_to_server and freed only by
// xaux_ext_SetValue with a null message.
size_t send_size = 0;

// String list for notify_data_to_engine: kept, grows only.
aux_string_t* notify_list = nullptr;
// Entries notify_list can hold; it is reallocated only when a message carries more strings than
// any earlier one.
int notify_cap = 0;

// The link whose server window the error handler watches, and the window the
// last message went to (errors arrive after the send).
xaux_class_t* watched_link = nullptr;
Window last_target = 0;
// The last window already reported; a BadWindow for a different window prints again.
Window reported = 0;
// Handler in force before ours; every error we do not claim goes to it, so other X errors keep
// their old handling.
XErrorHandler previous_handler = nullptr;
// Installed once per process, even when several links register; a second install would make
// previous_handler point at link_error_handler itself, and an unclaimed error would then recurse.
bool handler_installed = false;

int link_error_handler(Display* display, XErrorEvent* error) {
    // Claims only BadWindow on the watched server window or the last send target, so errors on any
    // other resource still reach the previous handler.
    if (error->error_code == BadWindow && error->resourceid != 0 &&
        ((watched_link && error->resourceid == watched_link->sowin) ||
         error->resourceid == last_target)) {
        // One line per window: a send fails twice (property and event).
        if (error->resourceid != reported) {
            fprintf(stderr, "aux: input method server window 0x%lx is gone\n", error->resourceid);
            reported = error->resourceid;
        }
        // Clearing sowin makes the next xaux_ext_SetValue ask for the selection owner again
        // instead of writing to the dead window.
        if (watched_link && watched_link->sowin == error->resourceid) watched_link->sowin = 0;
        return 0;
    }
    return previous_handler ? previous_handler(display, error) : 0;
}

// The server is whichever window owns the <class>_sowin selection; with no owner this stores None
// (0), which callers treat as no server.
void look_up_server(Display* display, xaux_class_t* link) {
    link->sowin = XGetSelectionOwner(display, link->atom_sowin);
}

// Looks the server up again before the handler runs, so a restarted server's new window is the one
// later replies go to.
int run_start(Display* display, xaux_class_t* link, int im, int ic, int aux_index) {
    aux_data_t rec = {};
    rec.type = AUX_START;
    rec.im = im;
    rec.ic = ic;
    rec.aux_index = aux_index;
    rec.aux_name = link->classname;
    rec.aux_name_length = static_cast<int>(strlen(link->classname));
    look_up_server(display, link);
    return xaux_ext_Start(link, &rec);
}

int process_property(Display* display, xaux_class_t* link, Window window, Atom atom) {
    // Only our window or the known server window is read; any other window returns 0 without a
    // request.
    if (window == 0 || (window != link->extwin && window != link->sowin)) return 0;
    Atom type = None;
    int format = 0;
    unsigned long nitems = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads the whole property (offset 0, up to 0x7fffffff longs) and leaves it in place on the
    // window.
    if (XGetWindowProperty(display, window, atom, 0, 0x7fffffff, False, AnyPropertyType, &type,
                           &format, &nitems, &after, &data) != Success) {
        return 0;
    }
    if (type == None || !data) {
        if (data) XFree(data);
        return 0;
    }
    // Format 32 data comes back as longs, not as the bytes on the wire.
    if (format != 8 && format != 16) {
        fprintf(stderr, "aux protocol error; property of format %d dropped\n", format);
        XFree(data);
        return 0;
    }
    // Byte count of the data, for example 10 items of format 16 give 20 bytes.
    size_t size = nitems * static_cast<size_t>(format / 8);
    AuxWireMsg wire;
    if (!decode_from_server(data, size, &wire)) {
        fprintf(stderr, "aux protocol error; malformed property of %zu bytes dropped\n", size);
        XFree(data);
        return 0;
    }
    int result = 0;
    // Start and done run only when the message names our class atom; any other type goes through
    // aux_data_from_wire with our index and name before reaching Draw.
    if (wire.head.type == AUX_START || wire.head.type == AUX_DONE) {
        if (wire.head.class_atom == static_cast<uint32_t>(link->atom_classname)) {
            result = wire.head.type == AUX_START
                         ? run_start(display, link, wire.head.im, wire.head.ic, wire.head.aux_index)
                         : xaux_ext_Done();
        }
    } else {
        aux_data_t rec;
        if (aux_data_from_wire(&wire, link->index, link->classname, &rec)) {
            result = xaux_ext_Draw(link, &rec);
            // The record is released as soon as Draw returns.
            aux_data_release(&rec);
        }
    }
    XFree(data);
    return result;
}

int intern_atoms(Display* display, xaux_class_t* link) {
    // kCount covers the class, sowin and extwin names, then the sx names, then the xs names; with
    // AUX_ATOM_COUNT of 64 that is 131 names of at most 159 characters.
    enum { kCount = 3 + 2 * AUX_ATOM_COUNT, kLen = 160 };
    static char names[kCount][kLen];
    char* list[kCount];
    Atom atoms[kCount];
    const char* cn = link->classname;
    // A name cut off at kLen fails the whole interning, so no atom is ever interned under a
    // truncated name.
    int ok = snprintf(names[0], kLen, "%s", cn) < kLen &&
             snprintf(names[1], kLen, "%s%s", cn, AUX_SOWIN_SUFFIX) < kLen &&
             snprintf(names[2], kLen, "%s%s", cn, AUX_EXTWIN_SUFFIX) < kLen;
    for (int i = 0; i < AUX_ATOM_COUNT && ok; i++) {
        ok = aux_atom_name(names[3 + i], kLen, cn, AUX_SX_SUFFIX, i) &&
             aux_atom_name(names[3 + AUX_ATOM_COUNT + i], kLen, cn, AUX_XS_SUFFIX, i);
    }
    if (!ok) return 0;
    for (int i = 0; i < kCount; i++) list[i] = names[i];
    // A single round trip; with only_if_exists False, missing atoms are created, so both sides get
    // the same ids whichever starts first.
    if (!XInternAtoms(display, list, kCount, False, atoms)) return 0;
    link->atom_classname = atoms[0];
    link->atom_sowin = atoms[1];
    link->atom_extwin = atoms[2];
    for (int i = 0; i < AUX_ATOM_COUNT; i++) {
        link->atom_sx[i] = atoms[3 + i];
        link->atom_xs[i] = atoms[3 + AUX_ATOM_COUNT + i];
    }
    return 1;
}

}  // namespace

xaux_ext_start_proc xaux_ext_Start = default_start;
xaux_ext_draw_proc xaux_ext_Draw = default_draw;
xaux_ext_done_proc xaux_ext_Done = default_done;

int xaux_ext_init_classes(Display* display, xaux_class_t* link, Window window) {
    if (!display || !link || !link->classname || !intern_atoms(display, link)) return 0;
    link->sx_acc = 1;
    link->xs_acc = 1;
    link->sowin = 0;
    link->extwin = window;
    link->display = display;
    if (!handler_installed) {
        previous_handler = XSetErrorHandler(link_error_handler);
        handler_installed = true;
    }

    // Another client already owns the selection: we give up and leave the window alone.
    if (XGetSelectionOwner(display, link->atom_extwin) != None) {
        link->extwin = 0;
        return 0;
    }
    XSetSelectionOwner(display, link->atom_extwin, window, CurrentTime);
    // XSetSelectionOwner has no reply, so ownership is read back; when it was not taken, the
    // caller's window is destroyed here and must not be used afterwards.
    if (XGetSelectionOwner(display, link->atom_extwin) != window) {
        XDestroyWindow(display, window);
        link->extwin = 0;
        return 0;
    }
    // The error handler watches this link's server window only once we own the selection.
    watched_link = link;

    Window server = XGetSelectionOwner(display, link->atom_sowin);
    if (server != None) {
        link->sowin = server;
        // sx_acc was set to 1 above; the loop stops at the first property that is missing,
        // malformed or whose handler returns 0.
        for (int i = link->sx_acc; i < AUX_ATOM_COUNT; i++) {
            if (!process_property(display, link, server, link->atom_sx[i])) break;
        }
    }
    return 1;
}

int xaux_ext_process_client_message(Display* display, XClientMessageEvent* event) {
    xaux_class_t* link = &xaux_class;
    if (!event || link->extwin == 0 || event->window != link->extwin || event->format != 32 ||
        event->message_type != link->atom_sx[0] ||
        static_cast<Atom>(event->data.l[0]) != link->atom_classname) {
        return 0;
    }
    // data.l[1] packs im in the high 16 bits and ic in the low 16, for example 0x00030007 gives im
    // 3 and ic 7; xaux_ext_SetValue packs it the same way.
    int im = static_cast<int>((event->data.l[1] >> 16) & 0xFFFF);
    int ic = static_cast<int>(event->data.l[1] & 0xFFFF);
    int aux_index = static_cast<int>(event->data.l[2]);
    switch (event->data.l[3]) {
        case AUX_START:
            return run_start(display, link, im, ic, aux_index);
        case AUX_DRAW: {
            // Only our message properties are read.
            Atom atom = static_cast<Atom>(event->data.l[4]);
            // The loop starts at 1 because atom_sx[0] is the client message type, not a message
            // property.
            for (int i = 1; i < AUX_ATOM_COUNT; i++) {
                if (link->atom_sx[i] == atom) {
                    return process_property(display, link, link->extwin, atom);
                }
            }
            fprintf(stderr, "aux protocol error; draw names property %lu, not a message property\n",
                    static_cast<unsigned long>(atom));
            return 0;
        }
        case AUX_DONE:
            return xaux_ext_Done();
        default:
            return 0;
    }
}

int xaux_ext_process_property_update(Display* display, Window window, Atom atom) {
    return process_property(display, &xaux_class, window, atom);
}

int xaux_ext_SetValue(Display* display, xaux_class_t* link, aux_data_t* message) {
    if (!message) {
        free(send_buf);
        send_buf = nullptr;
        send_size = 0;
        return 1;
    }
    size_t len = aux_build_to_server(message, static_cast<uint32_t>(link->atom_classname),
                                     &send_buf, &send_size);
    // A length of 0 means the message could not be built; an empty message is still built before
    // this check.
    if (len == 0) return 0;
    if (message->integer_count == 0 && message->string_count == 0) return 1;

    // The request carrying the property must fit the X server's limit.
    long max_request = XExtendedMaxRequestSize(display);
    // XExtendedMaxRequestSize gives 0 without big requests; both sizes count 4-byte units, so with
    // 65535 units a message may have at most 262140 - 64 = 262076 bytes, the 64 leaving room for
    // the request header.
    if (max_request == 0) max_request = XMaxRequestSize(display);
    if (len > INT_MAX || len + 64 > static_cast<size_t>(max_request) * 4) {
        fprintf(stderr, "aux protocol error; message of %zu bytes too large, not sent\n", len);
        return 0;
    }
    // sowin is 0 when the server was never found or the error handler cleared it after its window
    // vanished.
    if (!link->sowin) look_up_server(display, link);
    if (!link->sowin) {
        fprintf(stderr, "aux: no input method server; message dropped\n");
        return 0;
    }

    Atom property = link->atom_xs[link->xs_acc];
    // Set before the requests, because their BadWindow errors arrive later and are matched against
    // this value.
    last_target = link->sowin;
    XChangeProperty(display, link->sowin, property, XA_STRING, 8, PropModeReplace, send_buf,
                    static_cast<int>(len));

    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = link->sowin;
    event.xclient.message_type = link->atom_xs[0];
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(link->atom_classname);
    event.xclient.data.l[1] = ((message->im & 0xFFFFL) << 16) | (message->ic & 0xFFFFL);
    event.xclient.data.l[2] = link->index;
    event.xclient.data.l[3] = AUX_SETVALUE;
    event.xclient.data.l[4] = static_cast<long>(property);
    // With an empty event mask, the event goes to the client that created the server window.
    XSendEvent(display, link->sowin, True, NoEventMask, &event);
    // Flushed here so the server sees the message without waiting for the event loop's next flush.
    XFlush(display);

    // Cycles xs_acc through 1 to AUX_ATOM_COUNT - 1, never 0; with 64, 63 gives 63 % 63 + 1 = 1,
    // and 1 gives 2.
    link->xs_acc = link->xs_acc % (AUX_ATOM_COUNT - 1) + 1;
    return 1;
}

int notify_data_to_engine(int* integers, int integer_count, char** strings, int string_count) {
    if (!xaux_class.display || !xaux_class.extwin) {
        fprintf(stderr, "aux: link not registered; message dropped\n");
        return 0;
    }
    if (string_count < 0 || string_count > AUX_WIRE_MAX_COUNT || (string_count > 0 && !strings)) {
        fprintf(stderr, "aux protocol error; bad string count %d in a message to send\n",
                string_count);
        return 0;
    }
    if (string_count > notify_cap) {
        // Grows to exactly string_count entries; if realloc fails, the old list and notify_cap
        // stay valid.
        void* p = realloc(notify_list, sizeof(aux_string_t) * static_cast<size_t>(string_count));
        if (!p) {
            fprintf(stderr, "aux: out of memory; message not sent\n");
            return 0;
        }
        notify_list = static_cast<aux_string_t*>(p);
        notify_cap = string_count;
    }
    for (int i = 0; i < string_count; i++) {
        // A null string is sent as an empty one.
        const char* s = strings[i] ? strings[i] : "";
        size_t n = strlen(s);
        if (n > INT_MAX) return 0;
        notify_list[i].length = static_cast<int>(n);
        // Borrows the caller's string without copying; it is read only during this call's send.
        notify_list[i].ptr = s;
    }
    aux_data_t message = {};
    message.type = AUX_SETVALUE;
    // The ids come from engine_msg.h, not from the link.
    message.im = im_id;
    message.ic = ic_id;
    message.aux_index = xaux_class.index;
    message.aux_name = xaux_class.classname;
    message.aux_name_length = static_cast<int>(strlen(xaux_class.classname));
    message.integer_count = integer_count;
    message.integer_list = integers;
    message.string_count = string_count;
    message.string_list = notify_list;
    return xaux_ext_SetValue(xaux_class.display, &xaux_class, &message);
}
