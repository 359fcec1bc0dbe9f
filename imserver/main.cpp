// tezu12-imserver: a stand-in input method server for the customizer. It
// owns the server selection of the aux link, starts and shows the
// customizer, and serves its requests on the files of one user's folder.
//
// Signals only write a byte into a pipe; the main loop waits on the X
// connection and that pipe and does the work.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aux_class.h"
#include "aux_codec.h"
#include "im_wire.h"
#include "json_log.h"
#include "server_core.h"
#include "style_maker.h"

namespace {

const char kProg[] = "tezu12-imserver";
const char kDefaultUsersDir[] = "/var/locale/ja/zeroridide/users";
// Ids of the input method and context the server uses for its start messages.
const int kIm = 1;
const int kIc = 1;

// Command-line settings. ParseArgs fills them; main then makes users_dir absolute and fills user
// from the login name when it is empty.
struct Options {
    std::string users_dir = kDefaultUsersDir;
    std::string user;
    std::string customizer;
    std::string log_path;
    std::string display;
    bool show = false;
    bool init_user = false;
    bool exit_after_done = false;
    bool verbose = false;
};

void Usage(FILE* f) {
    fprintf(
        f,
        "usage: %s [options]\n"
        "  --users-dir DIR    root of the users' folders (default %s)\n"
        "  --user NAME        user whose folder is served (default: the login name)\n"
        "  --customizer PATH  customizer to start (at once, and on a start when none runs)\n"
        "  --show             send start at once (and again on SIGUSR1)\n"
        "  --init-user        create the user's folder, settings and shipped styles when missing\n"
        "  --log FILE         append one JSON line per message to FILE\n"
        "  --exit-after-done  end after the first done message\n"
        "  --display NAME     X display (default $DISPLAY)\n"
        "  --verbose          report on standard output\n"
        "signals: SIGUSR1 sends start, SIGUSR2 sends done (hides the customizer's window)\n",
        kProg, kDefaultUsersDir);
}

// 0 to run, 1 help shown, 2 bad arguments.
int ParseArgs(int argc, char** argv, Options* o) {
    // Options are read left to right. A repeated value option keeps its last value, and a value
    // option with nothing after it returns 2.
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // value consumes the next argument by advancing i, so the loop skips it; any argument,
        // even one starting with --, is taken as the value.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                fprintf(stderr, "%s: %s needs a value\n", kProg, a.c_str());
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (a == "--users-dir") {
            if (!value(&o->users_dir)) return 2;
        } else if (a == "--user") {
            if (!value(&o->user)) return 2;
        } else if (a == "--customizer") {
            if (!value(&o->customizer)) return 2;
        } else if (a == "--log") {
            if (!value(&o->log_path)) return 2;
        } else if (a == "--display") {
            if (!value(&o->display)) return 2;
        } else if (a == "--show") {
            o->show = true;
        } else if (a == "--init-user") {
            o->init_user = true;
        } else if (a == "--exit-after-done") {
            o->exit_after_done = true;
        } else if (a == "--verbose") {
            o->verbose = true;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 1;
        } else {
            fprintf(stderr, "%s: unknown option %s\n", kProg, a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    return 0;
}

// The login name as the customizer finds it.
std::string LoginName() {
    // getlogin is tried first; when it gives nothing, the name comes from the password entry of
    // the real user id, and it is empty when neither is known.
    const char* login = getlogin();
    if (!login || !*login) {
        const struct passwd* pw = getpwuid(getuid());
        login = pw ? pw->pw_name : nullptr;
    }
    return login ? login : "";
}

// Absolute, without trailing slashes.
std::string AbsoluteDir(std::string dir) {
    // A relative dir is joined to the current folder, e.g. "data/" under /home/x gives
    // "/home/x/data". An empty dir stays empty, and a getcwd failure returns empty too, which main
    // reports as unusable. The trim keeps one byte, so "/" stays "/".
    if (!dir.empty() && dir[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return std::string();
        dir = std::string(cwd) + "/" + dir;
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// OnSignal writes to this pipe and Run reads from it without blocking; main creates both ends
// before any handler is set.
int sig_pipe[2] = {-1, -1};

// Writes one byte per signal: 'u' for start, 'd' for done, 'c' for a child, and 't' for every
// other handled signal. errno is saved because write may change it under the interrupted code. The
// pipe is nonblocking, so when it is full the byte is lost.
void OnSignal(int sig) {
    int saved = errno;
    char c = sig == SIGUSR1 ? 'u' : sig == SIGUSR2 ? 'd' : sig == SIGCHLD ? 'c' : 't';
    ssize_t r = write(sig_pipe[1], &c, 1);
    (void)r;
    errno = saved;
}

// The customizer's window as last looked up; None when unknown.
Window customizer_window = None;

// Returning 0 keeps the process running after any X error, where Xlib's default handler would end
// it.
int OnXError(Display* dpy, XErrorEvent* e) {
    // A vanished customizer: look its window up again before the next send.
    if (e->error_code == BadWindow && e->resourceid == customizer_window) {
        customizer_window = None;
    }
    char text[128];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    fprintf(stderr, "%s: X error ignored: %s (resource 0x%lx, request %d)\n", kProg, text,
            e->resourceid, e->request_code);
    return 0;
}

// Owns the X connection, the log file and the customizer it started. Open must succeed before Run,
// and Shutdown runs afterwards either way to release whatever Open set up.
class Server {
public:
    Server(const Options& o, const std::string& folder) : opt_(o), core_(folder) {}

    bool Open();
    int Run();
    void Shutdown();

private:
    void Log(const std::string& line);
    void Report(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // The owner of the customizer's selection, looked up once and then kept
    // until the selection changes hands (XFixes notifies us; without XFixes
    // each start looks it up again), a BadWindow names it, or the customizer
    // this server started ends.
    Window Customizer() {
        if (customizer_window == None) customizer_window = XGetSelectionOwner(dpy_, atom_extwin_);
        return customizer_window;
    }
    void SendClient(Window target, int type, Atom property);
    void Show();
    void SendDone();
    void SendDraw(const ImMessage& msg);
    void Spawn();
    void Reap();
    void Drop(const char* why, size_t bytes);
    void OnClientMessage(const XClientMessageEvent& ev);
    void OnRequest(const unsigned char* data, size_t size);

    Options opt_;
    ImServerCore core_;
    Display* dpy_ = nullptr;
    Window win_ = 0;
    // The link's class atom, carried in every message sent and checked on every one received.
    Atom atom_class_ = 0;
    Atom atom_sowin_ = 0;
    Atom atom_extwin_ = 0;
    // sx_ are the server-to-customizer atoms. sx_[0] is the client message type, and 1 to
    // AUX_ATOM_COUNT-1 are reply properties; sx_[1] also holds a start left on win_.
    Atom sx_[AUX_ATOM_COUNT] = {};
    // xs_ are the customizer-to-server atoms: xs_[0] is the client message type, and the others
    // name request properties on win_.
    Atom xs_[AUX_ATOM_COUNT] = {};
    int owner_event_ = -1;     // XFixes selection notify event type; -1 without XFixes
    int sx_acc_ = 1;           // next reply property, 1 to 63 in turn
    bool start_left_ = false;  // a start waits on our window for the customizer
    // Pid of the customizer this server started; 0 when none runs.
    pid_t child_ = 0;
    FILE* log_ = nullptr;
    bool quit_ = false;
};

// Flushed after every line, so the log is whole up to the last message if the process ends.
void Server::Log(const std::string& line) {
    if (!log_) return;
    fputs(line.c_str(), log_);
    fputc('\n', log_);
    fflush(log_);
}

void Server::Report(const char* fmt, ...) {
    if (!opt_.verbose) return;
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fputc('\n', stdout);
    fflush(stdout);
}

// Steps run in order: log, display and reply limit, atoms, XFixes, and only then the server
// selection, so an earlier failure takes no selection. Any failure returns false after a message
// on stderr.
bool Server::Open() {
    if (!opt_.log_path.empty()) {
        // "ae" appends and sets close-on-exec, so a customizer started later does not inherit the
        // log.
        log_ = fopen(opt_.log_path.c_str(), "ae");
        if (!log_) {
            fprintf(stderr, "%s: cannot open log %s: %s\n", kProg, opt_.log_path.c_str(),
                    strerror(errno));
            return false;
        }
    }
    dpy_ = XOpenDisplay(opt_.display.empty() ? nullptr : opt_.display.c_str());
    if (!dpy_) {
        fprintf(stderr, "%s: cannot open the X display\n", kProg);
        return false;
    }
    XSetErrorHandler(OnXError);
    // Replies are built no larger than one request of this display carries.
    long max_request = XExtendedMaxRequestSize(dpy_);
    // 0 means the display has no big-requests extension, so the core request limit applies.
    if (max_request == 0) max_request = XMaxRequestSize(dpy_);
    core_.SetReplyLimit(ImReplyLimit(max_request));

    // Three fixed names, then AUX_ATOM_COUNT names for each direction, all interned in one round
    // trip.
    enum { kCount = 3 + 2 * AUX_ATOM_COUNT, kLen = 160 };
    static char names[kCount][kLen];
    char* list[kCount];
    Atom atoms[kCount];
    snprintf(names[0], kLen, "%s", AUX_CLASS_NAME);
    snprintf(names[1], kLen, "%s%s", AUX_CLASS_NAME, AUX_SOWIN_SUFFIX);
    snprintf(names[2], kLen, "%s%s", AUX_CLASS_NAME, AUX_EXTWIN_SUFFIX);
    for (int i = 0; i < AUX_ATOM_COUNT; i++) {
        aux_atom_name(names[3 + i], kLen, AUX_CLASS_NAME, AUX_SX_SUFFIX, i);
        aux_atom_name(names[3 + AUX_ATOM_COUNT + i], kLen, AUX_CLASS_NAME, AUX_XS_SUFFIX, i);
    }
    for (int i = 0; i < kCount; i++) list[i] = names[i];
    if (!XInternAtoms(dpy_, list, kCount, False, atoms)) {
        fprintf(stderr, "%s: cannot intern the link's atoms\n", kProg);
        return false;
    }
    atom_class_ = atoms[0];
    atom_sowin_ = atoms[1];
    atom_extwin_ = atoms[2];
    for (int i = 0; i < AUX_ATOM_COUNT; i++) {
        sx_[i] = atoms[3 + i];
        xs_[i] = atoms[3 + AUX_ATOM_COUNT + i];
    }

    int event_base = 0;
    int error_base = 0;
    // Without XFixes, owner_event_ stays -1 and Show looks the owner up again on every start.
    if (XFixesQueryExtension(dpy_, &event_base, &error_base)) {
        XFixesSelectSelectionInput(dpy_, DefaultRootWindow(dpy_), atom_extwin_,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        owner_event_ = event_base + XFixesSelectionNotify;
    }

    // Refuses to start while any window holds the server selection, rather than taking it over.
    if (XGetSelectionOwner(dpy_, atom_sowin_) != None) {
        fprintf(stderr, "%s: another input method server runs on this display\n", kProg);
        return false;
    }
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    XStoreName(dpy_, win_, kProg);
    // Reading the owner back tells whether the selection was really taken.
    XSetSelectionOwner(dpy_, atom_sowin_, win_, CurrentTime);
    if (XGetSelectionOwner(dpy_, atom_sowin_) != win_) {
        fprintf(stderr, "%s: cannot take the server selection\n", kProg);
        return false;
    }
    XFlush(dpy_);
    Report("serving %s on window 0x%lx", core_.UserFolder().c_str(), win_);
    return true;
}

// Sends a 32-bit client message of type sx_[0] holding the class atom, im and ic packed as 16 bits
// each, AUX_INDEX, the message type, and the property holding the body (None for start and done).
// e.g. im 1 and ic 1 give 0x00010001.
void Server::SendClient(Window target, int type, Atom property) {
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy_;
    ev.xclient.window = target;
    ev.xclient.message_type = sx_[0];
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(atom_class_);
    ev.xclient.data.l[1] = (static_cast<long>(kIm & 0xFFFF) << 16) | (kIc & 0xFFFF);
    ev.xclient.data.l[2] = AUX_INDEX;
    ev.xclient.data.l[3] = type;
    ev.xclient.data.l[4] = static_cast<long>(property);
    XSendEvent(dpy_, target, False, NoEventMask, &ev);
    XFlush(dpy_);
}

void Server::Show() {
    // Owner-change events that were sent but not yet read would leave a stale window, so they are
    // drained and the cache reset before the lookup.
    if (owner_event_ < 0) {
        customizer_window = None;
    } else {
        // Take in a change of owner that has arrived but not been read yet.
        XEventsQueued(dpy_, QueuedAfterReading);
        XEvent ev;
        while (XCheckTypedEvent(dpy_, owner_event_, &ev)) customizer_window = None;
    }
    Window ext = Customizer();
    if (ext != None) {
        SendClient(ext, AUX_START, None);
        Log(JsonControlLine("start", kIm, kIc));
        Report("start sent to window 0x%lx", ext);
        return;
    }
    // No customizer yet: it runs the start left on our window when it registers.
    std::vector<unsigned char> bytes;
    // The start body goes into sx_[1] on our own window; start_left_ makes the next request delete
    // it.
    ImEncodeControl(AUX_START, static_cast<uint32_t>(atom_class_), AUX_INDEX, kIm, kIc, &bytes);
    XChangeProperty(dpy_, win_, sx_[1], XA_STRING, 8, PropModeReplace, bytes.data(),
                    static_cast<int>(bytes.size()));
    XFlush(dpy_);
    start_left_ = true;
    Log(JsonControlLine("start", kIm, kIc));
    Report("start left on the server window");
    // Forks only when none of our customizers runs, so repeated starts do not start a second one.
    if (!opt_.customizer.empty() && child_ == 0) Spawn();
}

void Server::SendDone() {
    Window ext = Customizer();
    if (ext == None) {
        fprintf(stderr, "%s: no customizer to send done to\n", kProg);
        return;
    }
    SendClient(ext, AUX_DONE, None);
    Log(JsonControlLine("done", kIm, kIc));
    Report("done sent to window 0x%lx", ext);
}

// Encodes the reply, checks it against the limit set in Open, writes the body to the next reply
// property on the customizer's window, and only then sends the client message naming that
// property.
void Server::SendDraw(const ImMessage& msg) {
    std::vector<unsigned char> bytes;
    const char* why = "";
    if (!ImEncodeDraw(msg, static_cast<uint32_t>(atom_class_), AUX_INDEX, &bytes, &why)) {
        fprintf(stderr, "%s: reply %d not sent: %s\n", kProg, msg.ints.empty() ? -1 : msg.ints[0],
                why);
        return;
    }
    if (bytes.size() > core_.ReplyLimit()) {
        fprintf(stderr, "%s: reply of %zu bytes too large for the X server; not sent\n", kProg,
                bytes.size());
        return;
    }
    Window ext = Customizer();
    if (ext == None) {
        fprintf(stderr, "%s: no customizer; reply dropped\n", kProg);
        return;
    }
    Atom property = sx_[sx_acc_];
    XChangeProperty(dpy_, ext, property, XA_STRING, 8, PropModeReplace, bytes.data(),
                    static_cast<int>(bytes.size()));
    SendClient(ext, AUX_DRAW, property);
    // Cycles through 1 to AUX_ATOM_COUNT-1 and never reaches 0, the message type; e.g. with 64
    // atoms, 63 becomes 63 % 63 + 1 = 1.
    sx_acc_ = sx_acc_ % (AUX_ATOM_COUNT - 1) + 1;
    // The log line converts every string: built only when there is a log.
    AuxWireMsg wire;
    // The encoded bytes are decoded back, so the logged line shows what was actually sent.
    if (log_ && decode_from_server(bytes.data(), bytes.size(), &wire)) {
        Log(JsonMessageLine("out", "draw", wire));
    }
    Report("reply %d sent (%zu bytes)", msg.ints[0], bytes.size());
}

void Server::Spawn() {
    // DISPLAY is set in this process before fork so the child connects to the same display; the
    // users folder is passed as a one-line -xrm resource.
    if (!opt_.display.empty()) setenv("DISPLAY", opt_.display.c_str(), 1);
    std::string xrm = "*usersDirectory: " + opt_.users_dir;
    pid_t pid = fork();
    if (pid < 0) {
        fprintf(stderr, "%s: cannot start %s: %s\n", kProg, opt_.customizer.c_str(),
                strerror(errno));
        return;
    }
    if (pid == 0) {
        // Handlers are reset before exec. Until then a signal would still write into the pipe
        // shared with this server, and an ignored SIGPIPE would otherwise survive exec.
        signal(SIGUSR1, SIG_DFL);
        signal(SIGUSR2, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        execl(opt_.customizer.c_str(), opt_.customizer.c_str(), "-xrm", xrm.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    child_ = pid;
    Report("started %s (pid %d)", opt_.customizer.c_str(), static_cast<int>(pid));
}

// Collects every ended child without blocking, since one 'c' byte may stand for several. Only the
// customizer this server started clears child_ and the cached window, so a later start forks
// again.
void Server::Reap() {
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        if (pid != child_) continue;
        child_ = 0;
        customizer_window = None;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            fprintf(stderr, "%s: %s could not be run\n", kProg, opt_.customizer.c_str());
        }
        Report("customizer ended (status 0x%x)", static_cast<unsigned>(status));
    }
}

void Server::Drop(const char* why, size_t bytes) {
    fprintf(stderr, "%s: message dropped: %s\n", kProg, why);
    Log(JsonDroppedLine(why, bytes));
}

// Checks in turn: our window and request type, 32-bit format, our class, a set-value type, and a
// property among xs_[1] onward. Messages for other windows or types are ignored silently; the rest
// are logged as dropped.
void Server::OnClientMessage(const XClientMessageEvent& ev) {
    if (ev.window != win_ || ev.message_type != xs_[0]) return;
    if (ev.format != 32) return Drop("client message of a wrong format", 0);
    if (static_cast<Atom>(ev.data.l[0]) != atom_class_) {
        return Drop("client message of a foreign class", 0);
    }
    if (ev.data.l[3] != AUX_SETVALUE) return Drop("client message of an unknown type", 0);
    Atom property = static_cast<Atom>(ev.data.l[4]);
    bool ours = false;
    for (int i = 1; i < AUX_ATOM_COUNT; i++) ours = ours || xs_[i] == property;
    if (!ours) return Drop("client message naming no message property", 0);

    Atom type = None;
    int format = 0;
    unsigned long nitems = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads the whole property and deletes it in the same request, so each request is taken once.
    if (XGetWindowProperty(dpy_, win_, property, 0, 0x7fffffff, True, AnyPropertyType, &type,
                           &format, &nitems, &after, &data) != Success) {
        return Drop("message property cannot be read", 0);
    }
    if (type == None || !data) {
        if (data) XFree(data);
        return Drop("message property missing", 0);
    }
    // after != 0 means the property was longer than what was read; only a whole 8-bit property is
    // decoded.
    if (format != 8 || after != 0) {
        XFree(data);
        return Drop("message property not of 8-bit format", nitems);
    }
    OnRequest(data, nitems);
    XFree(data);
}

// Decodes and logs the request, hands it to the core, then acts on the outcome in order: notes,
// replies, then done.
void Server::OnRequest(const unsigned char* data, size_t size) {
    AuxWireMsg wire;
    ImMessage msg;
    const char* why = "";
    if (!ImDecodeRequest(data, size, static_cast<uint32_t>(atom_class_), &wire, &msg, &why)) {
        return Drop(why, size);
    }
    if (log_) Log(JsonMessageLine("in", "setvalue", wire));
    Report("request %d (%zu strings, %zu bytes)", msg.ints.empty() ? -1 : msg.ints[0],
           msg.strings.size(), size);
    if (start_left_) {
        // The customizer is up and has run it.
        XDeleteProperty(dpy_, win_, sx_[1]);
        start_left_ = false;
    }
    ImOutcome out;
    core_.Handle(msg, &out);
    for (const ImNote& n : out.notes) {
        Log(JsonNoteLine(n));
        // Refusals always reach stderr; plain notes do so only with --verbose.
        if (n.refused || opt_.verbose) {
            fprintf(stderr, "%s: %s %d%s%s: %s\n", kProg, n.refused ? "refused" : "note", n.code,
                    n.path.empty() ? "" : " ", n.path.c_str(), n.text.c_str());
        }
    }
    for (const ImMessage& r : out.replies) SendDraw(r);
    if (out.done) {
        SendDone();
        if (opt_.exit_after_done) quit_ = true;
    }
}

// Handles queued X events first, then waits in poll on the X socket and the signal pipe, and does
// each signal's work here rather than in the handler. Returns 1 when poll or the connection fails
// or the server selection is lost, and 0 once quit_ is set.
int Server::Run() {
    // The customizer is started at once; it shows itself on the first start.
    if (opt_.show) {
        Show();
    } else if (!opt_.customizer.empty() && Customizer() == None) {
        Spawn();
    }
    int xfd = ConnectionNumber(dpy_);
    while (!quit_) {
        while (!quit_ && XPending(dpy_)) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == ClientMessage) {
                OnClientMessage(ev.xclient);
            } else if (ev.type == owner_event_) {
                // owner_event_ is -1 without XFixes and then never matches; with XFixes, any
                // notice about the customizer's selection (new owner, window gone, client closed)
                // clears the cache.
                customizer_window = None;  // the customizer's selection changed hands
            } else if (ev.type == SelectionClear && ev.xselectionclear.selection == atom_sowin_) {
                fprintf(stderr, "%s: another server took the server selection\n", kProg);
                return 1;
            }
        }
        if (quit_) break;
        // XPending has flushed our requests. No Xlib call may come between
        // it and poll: any of them (XFlush too) can read events into Xlib's
        // queue, where poll does not see them, and the server would sleep on
        // a request that has already arrived.
        struct pollfd fds[2] = {{xfd, POLLIN, 0}, {sig_pipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            fprintf(stderr, "%s: poll: %s\n", kProg, strerror(errno));
            return 1;
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            fprintf(stderr, "%s: X connection lost\n", kProg);
            return 1;
        }
        char buf[64];
        ssize_t n;
        // The pipe is nonblocking, so the loop ends once it is empty; several signals may be read
        // in one pass and are handled in order.
        while ((n = read(sig_pipe[0], buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; i++) {
                if (buf[i] == 'u') Show();
                if (buf[i] == 'd') SendDone();
                if (buf[i] == 'c') Reap();
                if (buf[i] == 't') quit_ = true;
            }
        }
    }
    return 0;
}

void Server::Shutdown() {
    if (core_.PendingFiles() > 0) {
        fprintf(stderr, "%s: writes without a commit dropped at exit\n", kProg);
    }
    // End the customizer this server started, and only that one.
    if (child_ > 0) {
        kill(child_, SIGTERM);
        // After SIGTERM, checks up to 100 times at 20 ms intervals (about two seconds) for the
        // child to end, then sends SIGKILL and waits without limit.
        for (int i = 0; i < 100 && child_ > 0; i++) {
            if (waitpid(child_, nullptr, WNOHANG) == child_) child_ = 0;
            if (child_ > 0) usleep(20000);
        }
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            child_ = 0;
        }
    }
    if (dpy_) {
        if (win_) XDestroyWindow(dpy_, win_);
        XCloseDisplay(dpy_);
        dpy_ = nullptr;
    }
    if (log_) {
        fclose(log_);
        log_ = nullptr;
    }
}

}  // namespace

// Parses options, checks the users folder and user name, creates the folder when asked, sets up
// the signal pipe and handlers, then runs the server. Exits with 2 for unusable arguments and 1
// for failures while starting or running.
int main(int argc, char** argv) {
    Options opt;
    int parsed = ParseArgs(argc, argv, &opt);
    if (parsed == 1) return 0;
    if (parsed == 2) return 2;

    // The files and the link text are EUC-JP (EUC-JP-MS) under every locale;
    // the locale matters only to the customizer it starts, which inherits it.
    setlocale(LC_ALL, "");
    opt.users_dir = AbsoluteDir(opt.users_dir);
    // The folder is put into a one-line -xrm resource in Spawn, so a newline in it is refused.
    if (opt.users_dir.empty() || opt.users_dir.find('\n') != std::string::npos) {
        fprintf(stderr, "%s: unusable users folder\n", kProg);
        return 2;
    }
    if (opt.user.empty()) opt.user = LoginName();
    const std::string login = LoginName();
    // Serving a user other than the login name is allowed, but it is reported, since the
    // customizer reads the login name's settings.
    if (opt.user != login) {
        fprintf(stderr,
                "%s: warning: serving the folder of user '%s', but the customizer looks for the "
                "settings of the login name '%s' (%s/%s/tezu12.conf) and will not find these\n",
                kProg, opt.user.c_str(), login.c_str(), opt.users_dir.c_str(), login.c_str());
    }
    if (!UserNameOk(opt.user.c_str())) {
        fprintf(stderr, "%s: unusable user name '%s'\n", kProg, opt.user.c_str());
        return 2;
    }
    // Avoids a double slash when the users folder is the root: "/" with user u gives "/u", and
    // "/var/x" gives "/var/x/u".
    std::string folder = opt.users_dir == "/" ? "/" + opt.user : opt.users_dir + "/" + opt.user;
    if (opt.init_user) {
        std::string why;
        if (!InitUserFolder(opt.users_dir, opt.user, &why)) {
            fprintf(stderr, "%s: --init-user: %s\n", kProg, why.c_str());
            return 1;
        }
    }

    // Created before the handlers so that no handler writes to -1. It is nonblocking so a handler
    // never waits and Run can drain it, and close-on-exec so the customizer does not inherit it.
    if (pipe2(sig_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        fprintf(stderr, "%s: pipe: %s\n", kProg, strerror(errno));
        return 1;
    }
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGUSR2, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // With SA_NOCLDSTOP, only children that end send SIGCHLD, not ones that stop or continue.
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &sa, nullptr);
    // A write to a closed pipe or socket then fails with EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    Server server(opt, folder);
    int status = 1;
    if (server.Open()) status = server.Run();
    // Runs after a failed Open as well, releasing whatever it did set up.
    server.Shutdown();
    return status;
}
