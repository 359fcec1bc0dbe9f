// Start-up of the customizer, in one run on the X display of $DISPLAY.
//
// 1. The start-up exchange through the X server, with the real stand-in
//    server (tezu12-imserver --init-user on a fresh users folder) and the
//    real customizer it starts. One cycle: SIGUSR1 makes the server send
//    start; the customizer maps its window and asks for the catalogue; the
//    reply fills the list and the customizer asks for the current style's
//    key and romaji tables; the reply loads them. On the server's report of
//    that reply the bench sends it SIGUSR2 and the server sends done on the
//    same connection, so the customizer handles done only after it has
//    loaded the tables; the cycle ends when the bench sees the customizer's
//    window unmapped. The server's --verbose lines give the order and the
//    size of every message.
//
//    Baselines, bare Xlib ping-pongs of the same messages: start client
//    message; the peer maps a window of the same size; two rounds of
//    property plus client message each way, with the byte sizes the real
//    exchange used; done; the peer unmaps.
//    - "same driver": the server side is a forked process driven exactly as
//      the server is (signals in, the same report lines out), so the cycle
//      carries the same measuring overhead; the target ratio is against it.
//    - "direct": the server side is this process, no signals or pipes.
//    The three take turns cycle by cycle. How the processes of one run share
//    the CPUs moves a run's ratio by as much as 0.3 on a two-CPU machine, so
//    the run is made of rounds that each start every process anew; the
//    result is the median of the rounds' ratios (target: at most 2), printed
//    with each round's ratio, the pooled medians and the steps.
//
// 2. Memory of the customizer once shown with the list filled and the tables
//    loaded (VmHWM and VmRSS of /proc/PID/status), against bare_motif, a bare
//    Motif program with the same widgets, started under the same locale; and
//    the last round's customizer again after all its start-ups.
//
// Usage: bench_startup [cycles [rounds]]   (cycles of each per round, default
// 100; rounds, default 5)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "aux_class.h"

namespace {

const char kProg[] = "bench_startup";
const int64_t kTimeoutNs = 20'000'000'000;  // any single wait

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Children and the temporary folder, ended and removed on every way out.
volatile pid_t server_pid = 0;       // tezu12-imserver (ends the customizer it started)
volatile pid_t relay_pid = 0;        // server side of the same-driver ping-pong
volatile pid_t relay_peer_pid = 0;   // its peer
volatile pid_t direct_peer_pid = 0;  // peer of the direct ping-pong
volatile pid_t bare_pid = 0;         // bare_motif
volatile pid_t* const kChildren[] = {&direct_peer_pid, &relay_pid, &relay_peer_pid, &bare_pid,
                                     &server_pid};
std::string temp_dir;
bool in_child = false;            // a forked helper: it ends alone and touches nothing else
const char* measuring = nullptr;  // the cycle under way, for failure messages

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

void EndChild(volatile pid_t* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    waitpid(*pid, nullptr, 0);
    *pid = 0;
}

void Cleanup() {
    for (volatile pid_t* pid : kChildren) EndChild(pid);
    if (!temp_dir.empty()) {
        nftw(temp_dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        temp_dir.clear();
    }
}

void OnInterrupt(int sig) {
    for (volatile pid_t* pid : kChildren) {
        if (*pid > 0) kill(*pid, SIGTERM);
    }
    _exit(128 + sig);
}

[[noreturn]] void Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Fail(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    fprintf(stderr, "%s: ", kProg);
    if (measuring) fprintf(stderr, "%s: ", measuring);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
    if (in_child) _exit(2);
    Cleanup();
    exit(1);
}

int OnXError(Display* dpy, XErrorEvent* e) {
    char text[128];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    fprintf(stderr, "%s: X error: %s (request %d, resource 0x%lx)\n", kProg, text, e->request_code,
            e->resourceid);
    return 0;
}

// Waits until fd is readable or the deadline passes; 1 readable, 0 not.
int WaitFd(int fd, int64_t deadline) {
    for (;;) {
        int64_t left = deadline - NowNs();
        if (left <= 0) return 0;
        struct pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left / 1'000'000 + 1));
        if (r > 0) return 1;
        if (r < 0 && errno != EINTR) Fail("poll: %s", strerror(errno));
    }
}

// Next event of dpy before the deadline; 0 when none came.
int NextEvent(Display* dpy, XEvent* ev, int64_t deadline) {
    while (!XPending(dpy)) {
        if (!WaitFd(ConnectionNumber(dpy), deadline)) return 0;
    }
    XNextEvent(dpy, ev);
    return 1;
}

// Lines a child writes on a pipe.
struct LineReader {
    int fd = -1;
    std::string pending;
    std::vector<std::string> lines;

    // Reads what is there; 0 at end of file.
    int Pump() {
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                pending.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) return 0;
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;
            Fail("read: %s", strerror(errno));
        }
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
        return 1;
    }

    // The next line before the deadline; fails otherwise.
    std::string Next(int64_t deadline, const char* what) {
        while (lines.empty()) {
            if (!WaitFd(fd, deadline)) Fail("timed out waiting for %s", what);
            if (!Pump() && lines.empty()) Fail("output ended while waiting for %s", what);
        }
        std::string line = lines.front();
        lines.erase(lines.begin());
        return line;
    }
};

// Runs child (an exec or a function that never returns) in a new process
// with its standard output on a non-blocking pipe.
pid_t SpawnWithOutput(const std::function<void()>& child, int* out_fd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe: %s", strerror(errno));
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) Fail("fork: %s", strerror(errno));
    if (pid == 0) {
        in_child = true;
        dup2(fds[1], 1);
        child();
        _exit(127);
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    *out_fd = fds[0];
    return pid;
}

pid_t SpawnProgram(const std::vector<std::string>& argv, int* out_fd) {
    return SpawnWithOutput(
        [&] {
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
        },
        out_fd);
}

// ---- memory ----

struct Memory {
    long hwm_kb = 0;
    long rss_kb = 0;
};

Memory ReadMemory(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* f = fopen(path, "r");
    if (!f) Fail("cannot read %s", path);
    Memory m;
    char line[256];
    while (fgets(line, sizeof line, f)) {
        sscanf(line, "VmHWM: %ld", &m.hwm_kb);
        sscanf(line, "VmRSS: %ld", &m.rss_kb);
    }
    fclose(f);
    if (m.hwm_kb <= 0 || m.rss_kb <= 0) Fail("no VmHWM or VmRSS in %s", path);
    return m;
}

// CPU time of pid so far, in clock ticks.
long long CpuTicks(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = fopen(path, "r");
    if (!f) Fail("cannot read %s", path);
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    // After the command name: state (field 3) ... utime (14), stime (15).
    const char* p = strrchr(buf, ')');
    unsigned long long utime = 0, stime = 0;
    if (!p ||
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
        Fail("cannot parse %s", path);
    return static_cast<long long>(utime + stime);
}

// Waits until pid has used no CPU for 200 ms (at most 5 s): its window is
// drawn and its events are handled.
void WaitIdle(pid_t pid) {
    long long last = CpuTicks(pid);
    int still = 0;
    for (int i = 0; i < 100 && still < 4; i++) {
        usleep(50'000);
        long long now = CpuTicks(pid);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

// ---- messages of the X side ----

enum { kStart = 1, kDraw = 2, kDone = 3, kSetValue = 4, kQuit = 99 };
enum { kProps = 63 };  // message properties 1 to 63 in turn, as the link rotates

struct Sizes {
    size_t req1 = 0, reply1 = 0, req2 = 0, reply2 = 0;
};

struct PingAtoms {
    Atom to_a = None, to_b = None;
    Atom a[kProps + 1] = {}, b[kProps + 1] = {};
};

void InternPingAtoms(Display* dpy, PingAtoms* atoms) {
    enum { kCount = 2 + 2 * kProps };
    char names[kCount][40];
    char* list[kCount];
    Atom out[kCount];
    snprintf(names[0], sizeof names[0], "TEZU_BENCH_TO_A");
    snprintf(names[1], sizeof names[1], "TEZU_BENCH_TO_B");
    for (int i = 1; i <= kProps; i++) {
        snprintf(names[1 + i], sizeof names[0], "TEZU_BENCH_A_%d", i);
        snprintf(names[1 + kProps + i], sizeof names[0], "TEZU_BENCH_B_%d", i);
    }
    for (int i = 0; i < kCount; i++) list[i] = names[i];
    if (!XInternAtoms(dpy, list, kCount, False, out)) Fail("cannot intern the ping-pong atoms");
    atoms->to_a = out[0];
    atoms->to_b = out[1];
    for (int i = 1; i <= kProps; i++) {
        atoms->a[i] = out[1 + i];
        atoms->b[i] = out[1 + kProps + i];
    }
}

void SendClient(Display* dpy, Window to, Atom type, long kind, long code, Atom property,
                Bool propagate) {
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy;
    ev.xclient.window = to;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[2] = code;
    ev.xclient.data.l[3] = kind;
    ev.xclient.data.l[4] = static_cast<long>(property);
    XSendEvent(dpy, to, propagate, NoEventMask, &ev);
}

// Reads property of window whole, as the customizer (keep) or the server
// (delete) does; returns its size, or -1.
long ReadProperty(Display* dpy, Window window, Atom property, Bool del) {
    Atom type = None;
    int format = 0;
    unsigned long nitems = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, property, 0, 0x7fffffff, del, AnyPropertyType, &type,
                           &format, &nitems, &after, &data) != Success ||
        !data)
        return -1;
    volatile unsigned char sink = data[nitems ? nitems - 1 : 0];
    (void)sink;
    XFree(data);
    return format == 8 && after == 0 ? static_cast<long>(nitems) : -1;
}

// The server side of a ping-pong: its window, atoms and next property.
struct PingServer {
    Display* a = nullptr;
    Window wa = None, wb = None;
    PingAtoms atoms;
    int acc = 1;
    Sizes sizes;
    std::vector<unsigned char> reply1, reply2;

    void Open(Window peer, const Sizes& s) {
        a = XOpenDisplay(nullptr);
        if (!a) Fail("cannot open the X display");
        XSetErrorHandler(OnXError);
        InternPingAtoms(a, &atoms);
        wa = XCreateSimpleWindow(a, DefaultRootWindow(a), 0, 0, 1, 1, 0, 0, 0);
        XSync(a, False);
        wb = peer;
        sizes = s;
        reply1.assign(s.reply1, 0x41);
        reply2.assign(s.reply2, 0x42);
    }

    void SendStart() {
        SendClient(a, wb, atoms.to_b, kStart, 0, None, False);
        XFlush(a);
    }

    void SendDone() {
        SendClient(a, wb, atoms.to_b, kDone, 0, None, False);
        XFlush(a);
    }

    // The reply to the first (code 1) or second (code 2) request of a start.
    void SendDraw(int code) {
        const std::vector<unsigned char>& bytes = code == 1 ? reply1 : reply2;
        Atom property = atoms.b[acc];
        XChangeProperty(a, wb, property, XA_STRING, 8, PropModeReplace, bytes.data(),
                        static_cast<int>(bytes.size()));
        SendClient(a, wb, atoms.to_b, kDraw, code, property, False);
        XFlush(a);
        acc = acc % kProps + 1;
    }

    // A request of the peer, read and deleted as the server does; its size
    // or -1. Other events: 0.
    long Request(const XEvent& ev) {
        if (ev.type != ClientMessage || ev.xclient.message_type != atoms.to_a) return 0;
        return ReadProperty(a, wa, static_cast<Atom>(ev.xclient.data.l[4]), True);
    }
};

// The peer, in a child process: the customizer's side of a ping-pong. Sends
// its window on to_parent and reads the server side's on from_parent.
[[noreturn]] void PeerMain(int from_parent, int to_parent, const Sizes& sizes) {
    Display* b = XOpenDisplay(nullptr);
    if (!b) _exit(2);
    XSetErrorHandler(OnXError);
    PingAtoms atoms;
    InternPingAtoms(b, &atoms);
    Window wb = XCreateSimpleWindow(b, DefaultRootWindow(b), 0, 0, 660, 365, 0, 0,
                                    WhitePixel(b, DefaultScreen(b)));
    XSync(b, False);
    Window wa = None;
    if (write(to_parent, &wb, sizeof wb) != sizeof wb ||
        read(from_parent, &wa, sizeof wa) != sizeof wa)
        _exit(2);
    std::vector<unsigned char> req1(sizes.req1, 0x31), req2(sizes.req2, 0x32);
    int acc = 1;
    auto send = [&](const std::vector<unsigned char>& bytes) {
        XChangeProperty(b, wa, atoms.a[acc], XA_STRING, 8, PropModeReplace, bytes.data(),
                        static_cast<int>(bytes.size()));
        SendClient(b, wa, atoms.to_a, kSetValue, 0, atoms.a[acc], True);
        XFlush(b);
        acc = acc % kProps + 1;
    };
    for (;;) {
        XEvent ev;
        XNextEvent(b, &ev);
        if (ev.type != ClientMessage || ev.xclient.message_type != atoms.to_b) continue;
        switch (ev.xclient.data.l[3]) {
            case kStart:
                send(req1);
                XMapWindow(b, wb);
                XFlush(b);
                break;
            case kDraw: {
                long want = ev.xclient.data.l[2] == 1 ? static_cast<long>(sizes.reply1)
                                                      : static_cast<long>(sizes.reply2);
                long got = ReadProperty(b, wb, static_cast<Atom>(ev.xclient.data.l[4]), False);
                if (got != want)
                    Fail("ping-pong peer: reply of %ld bytes, expected %ld", got, want);
                if (ev.xclient.data.l[2] == 1) send(req2);
                break;
            }
            case kDone:
                XUnmapWindow(b, wb);
                XFlush(b);
                break;
            case kQuit:
                XCloseDisplay(b);
                _exit(0);
        }
    }
}

// Starts a peer; *wb gets its window, *down the pipe to send it ours on.
pid_t ForkPeer(const Sizes& sizes, Window* wb, int* down) {
    int to_child[2], to_parent[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(to_parent, O_CLOEXEC) != 0)
        Fail("pipe: %s", strerror(errno));
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) Fail("fork: %s", strerror(errno));
    if (pid == 0) {
        in_child = true;
        PeerMain(to_child[0], to_parent[1], sizes);
    }
    close(to_child[0]);
    close(to_parent[1]);
    if (!WaitFd(to_parent[0], NowNs() + kTimeoutNs) ||
        read(to_parent[0], wb, sizeof *wb) != sizeof *wb)
        Fail("the ping-pong peer did not start");
    close(to_parent[0]);
    *down = to_child[1];
    return pid;
}

void EndPeer(PingServer* s, volatile pid_t* pid) {
    SendClient(s->a, s->wb, s->atoms.to_b, kQuit, 0, None, False);
    XFlush(s->a);
    int status = 0;
    waitpid(*pid, &status, 0);
    *pid = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("a ping-pong peer failed (status 0x%x)", static_cast<unsigned>(status));
}

// ---- the same-driver ping-pong's server side ----

int relay_signal_pipe[2] = {-1, -1};

void RelayOnSignal(int sig) {
    int saved = errno;
    char c = sig == SIGUSR1 ? 'u' : sig == SIGUSR2 ? 'd' : 't';
    ssize_t r = write(relay_signal_pipe[1], &c, 1);
    (void)r;
    errno = saved;
}

// Runs in a child with standard output on the bench's pipe: the server's
// loop, signals and report lines (see imserver/main.cpp) around a bare
// ping-pong server side.
[[noreturn]] void RelayMain(Window peer, int peer_down, const Sizes& sizes) {
    if (pipe2(relay_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) _exit(2);
    struct sigaction sa = {};
    sa.sa_handler = RelayOnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGUSR2, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    PingServer s;
    s.Open(peer, sizes);
    if (write(peer_down, &s.wa, sizeof s.wa) != sizeof s.wa) _exit(2);
    close(peer_down);
    printf("serving on window 0x%lx\n", s.wa);
    fflush(stdout);

    int requests = 0;  // of the current start
    int xfd = ConnectionNumber(s.a);
    for (;;) {
        while (XPending(s.a)) {
            XEvent ev;
            XNextEvent(s.a, &ev);
            long size = s.Request(ev);
            if (size == 0) continue;
            printf("request 2306 (0 strings, %ld bytes)\n", size);
            fflush(stdout);
            requests++;
            s.SendDraw(requests == 1 ? 1 : 2);
            printf("reply 2305 sent (%zu bytes)\n", requests == 1 ? sizes.reply1 : sizes.reply2);
            fflush(stdout);
        }
        // As the server: nothing between XPending and poll, or an event read
        // into Xlib's queue meanwhile would wait unseen.
        struct pollfd fds[2] = {{xfd, POLLIN, 0}, {relay_signal_pipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) _exit(2);
        char buf[64];
        ssize_t n;
        while ((n = read(relay_signal_pipe[0], buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; i++) {
                if (buf[i] == 'u') {
                    requests = 0;
                    s.SendStart();
                    printf("start sent to window 0x%lx\n", s.wb);
                    fflush(stdout);
                } else if (buf[i] == 'd') {
                    s.SendDone();
                    printf("done sent to window 0x%lx\n", s.wb);
                    fflush(stdout);
                } else {
                    XCloseDisplay(s.a);
                    _exit(0);
                }
            }
        }
    }
}

// ---- cycles driven through a server process ----

// Moments of one cycle, in ns from its start, as the server's side sees them:
// start sent, first request in, its reply out, second request in, its reply
// out, done out, window unmapped.
enum { kMoments = 7 };
const char* const kStepNames[kMoments] = {
    "start sent",
    "start -> catalogue request",
    "catalogue request -> reply",
    "catalogue reply -> tables request",
    "tables request -> reply",
    "tables reply -> done sent",
    "done sent -> window unmapped",
};
using Moments = std::vector<int64_t>;

// A server process (the real one or the relay) and the window it shows.
struct Driven {
    const char* name = "";
    volatile pid_t* server = nullptr;  // takes SIGUSR1 and SIGUSR2, prints the lines
    int strings1 = 0, strings2 = 0;    // string counts its request lines show
    Display* dpy = nullptr;            // watches the shown window
    Window shown = None;
    LineReader out;
    Sizes sizes;                     // of the last cycle
    Moments at = Moments(kMoments);  // of the last cycle
};

size_t ParseRequest(const std::string& line, int want_strings) {
    int code = 0, strings = 0;
    size_t bytes = 0;
    if (sscanf(line.c_str(), "request %d (%d strings, %zu bytes)", &code, &strings, &bytes) != 3 ||
        code != 2306 || strings != want_strings)
        Fail("expected a read request of %d strings, server said: %s", want_strings, line.c_str());
    return bytes;
}

size_t ParseReply(const std::string& line) {
    int code = 0;
    size_t bytes = 0;
    if (sscanf(line.c_str(), "reply %d sent (%zu bytes)", &code, &bytes) != 2 || code != 2305)
        Fail("expected a read reply, server said: %s", line.c_str());
    return bytes;
}

void ExpectPrefix(const std::string& line, const char* prefix) {
    if (line.compare(0, strlen(prefix), prefix) != 0)
        Fail("expected '%s...', server said: %s", prefix, line.c_str());
}

// Waits for the shown window to be mapped (want_map) or unmapped.
void WaitMapState(Driven* d, bool want_map, int64_t deadline) {
    XEvent ev;
    for (;;) {
        if (!NextEvent(d->dpy, &ev, deadline))
            Fail("timed out waiting for the window to be %s", want_map ? "mapped" : "unmapped");
        if (ev.xany.window != d->shown) continue;
        if (ev.type == DestroyNotify) Fail("the window was destroyed");
        if (want_map && ev.type == MapNotify) return;
        if (!want_map && ev.type == UnmapNotify) return;
    }
}

// One start-up cycle; returns its time in nanoseconds. with_window runs while
// the window is shown, filled and the tables loaded, before done.
int64_t Cycle(Driven* d, const std::function<void()>& with_window) {
    measuring = d->name;
    int64_t t0 = NowNs();
    int64_t deadline = t0 + kTimeoutNs;
    kill(*d->server, SIGUSR1);
    ExpectPrefix(d->out.Next(deadline, "start"), "start sent to window");
    d->at[0] = NowNs() - t0;
    Sizes s;
    s.req1 = ParseRequest(d->out.Next(deadline, "the catalogue request"), d->strings1);
    d->at[1] = NowNs() - t0;
    s.reply1 = ParseReply(d->out.Next(deadline, "the catalogue reply"));
    d->at[2] = NowNs() - t0;
    s.req2 = ParseRequest(d->out.Next(deadline, "the tables request"), d->strings2);
    d->at[3] = NowNs() - t0;
    s.reply2 = ParseReply(d->out.Next(deadline, "the tables reply"));
    d->at[4] = NowNs() - t0;
    if (with_window) {
        WaitMapState(d, true, deadline);
        with_window();
        deadline = NowNs() + kTimeoutNs;
    }
    kill(*d->server, SIGUSR2);
    ExpectPrefix(d->out.Next(deadline, "done"), "done sent to window");
    d->at[5] = NowNs() - t0;
    if (!with_window) WaitMapState(d, true, deadline);  // queued long ago
    WaitMapState(d, false, deadline);
    int64_t t1 = NowNs();
    d->at[6] = t1 - t0;
    // Every start-up carries the same messages; a change means a cycle went
    // another way (a request refused, a table missing).
    if (d->sizes.reply2 != 0 && (s.req1 != d->sizes.req1 || s.reply1 != d->sizes.reply1 ||
                                 s.req2 != d->sizes.req2 || s.reply2 != d->sizes.reply2))
        Fail("message sizes changed: %zu %zu %zu %zu, before %zu %zu %zu %zu", s.req1, s.reply1,
             s.req2, s.reply2, d->sizes.req1, d->sizes.reply1, d->sizes.req2, d->sizes.reply2);
    d->sizes = s;
    measuring = nullptr;
    return t1 - t0;
}

void WatchWindow(Driven* d, Window shown) {
    d->dpy = XOpenDisplay(nullptr);
    if (!d->dpy) Fail("cannot open the X display");
    d->shown = shown;
    XSelectInput(d->dpy, shown, StructureNotifyMask);
    XSync(d->dpy, False);
}

// Starts tezu12-imserver on a fresh users folder; it starts the customizer.
void StartServer(Driven* d, pid_t* customizer_pid) {
    char tmpl[] = "/tmp/tezu-bench-XXXXXX";
    if (!mkdtemp(tmpl)) Fail("mkdtemp: %s", strerror(errno));
    temp_dir = tmpl;
    std::vector<std::string> argv = {TEZU_SERVER_PATH, "--users-dir",  temp_dir + "/users",
                                     "--init-user",    "--customizer", TEZU_CUSTOMIZER_PATH,
                                     "--verbose"};
    server_pid = SpawnProgram(argv, &d->out.fd);
    d->server = &server_pid;
    d->strings1 = 33;  // the current style and the 30 catalogue slots, after file and section
    d->strings2 = 5;   // file, section and the three table keys

    int64_t deadline = NowNs() + kTimeoutNs;
    ExpectPrefix(d->out.Next(deadline, "the server"), "serving ");
    std::string started = d->out.Next(deadline, "the customizer's start");
    const char* pid_at = strstr(started.c_str(), "(pid ");
    int pid = 0;
    if (started.compare(0, 8, "started ") != 0 || !pid_at || sscanf(pid_at, "(pid %d)", &pid) != 1)
        Fail("expected the customizer started, server said: %s", started.c_str());
    *customizer_pid = pid;

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) Fail("cannot open the X display");
    Atom extwin = XInternAtom(dpy, AUX_CLASS_NAME AUX_EXTWIN_SUFFIX, False);
    Window customizer;
    while ((customizer = XGetSelectionOwner(dpy, extwin)) == None) {
        if (NowNs() > deadline) Fail("the customizer did not register");
        usleep(10'000);
    }
    XCloseDisplay(dpy);
    WatchWindow(d, customizer);
}

// Starts the relay and its peer.
void StartRelay(Driven* d, const Sizes& sizes) {
    Window wb = None;
    int down = -1;
    relay_peer_pid = ForkPeer(sizes, &wb, &down);
    relay_pid = SpawnWithOutput([&] { RelayMain(wb, down, sizes); }, &d->out.fd);
    close(down);
    d->server = &relay_pid;
    d->strings1 = d->strings2 = 0;
    ExpectPrefix(d->out.Next(NowNs() + kTimeoutNs, "the relay"), "serving ");
    WatchWindow(d, wb);
}

void EndRelay(Driven* d) {
    EndChild(&relay_pid);
    close(d->out.fd);
    // The relay is gone: tell the peer from a connection of our own.
    PingServer s;
    s.Open(d->shown, d->sizes);
    EndPeer(&s, &relay_peer_pid);
    XCloseDisplay(s.a);
    XCloseDisplay(d->dpy);
}

// ---- the direct ping-pong: this process is the server side ----

struct Direct {
    PingServer s;
    int mapped = 0;  // MapNotify and UnmapNotify of the peer's window in this cycle
    int unmapped = 0;
    Moments at = Moments(kMoments);
};

void StartDirect(Direct* p, const Sizes& sizes) {
    Window wb = None;
    int down = -1;
    direct_peer_pid = ForkPeer(sizes, &wb, &down);
    p->s.Open(wb, sizes);
    XSelectInput(p->s.a, wb, StructureNotifyMask);
    XSync(p->s.a, False);
    if (write(down, &p->s.wa, sizeof p->s.wa) != sizeof p->s.wa)
        Fail("cannot reach the ping-pong peer");
    close(down);
}

// Next event, noting the peer's window mapped and unmapped on the way.
void DirectEvent(Direct* p, XEvent* ev, int64_t deadline) {
    if (!NextEvent(p->s.a, ev, deadline)) Fail("timed out waiting for the ping-pong peer");
    if (ev->xany.window == p->s.wb && ev->type == MapNotify) p->mapped++;
    if (ev->xany.window == p->s.wb && ev->type == UnmapNotify) p->unmapped++;
}

void DirectRequest(Direct* p, size_t want, int64_t deadline) {
    XEvent ev;
    long got = 0;
    while (got == 0) {
        DirectEvent(p, &ev, deadline);
        got = p->s.Request(ev);
    }
    if (got != static_cast<long>(want))
        Fail("ping-pong request of %ld bytes, expected %zu", got, want);
}

int64_t DirectCycle(Direct* p) {
    measuring = "direct ping-pong";
    p->mapped = p->unmapped = 0;
    int64_t t0 = NowNs();
    int64_t deadline = t0 + kTimeoutNs;
    p->s.SendStart();
    p->at[0] = NowNs() - t0;
    DirectRequest(p, p->s.sizes.req1, deadline);
    p->at[1] = NowNs() - t0;
    p->s.SendDraw(1);
    p->at[2] = NowNs() - t0;
    DirectRequest(p, p->s.sizes.req2, deadline);
    p->at[3] = NowNs() - t0;
    p->s.SendDraw(2);
    p->at[4] = NowNs() - t0;
    p->s.SendDone();
    p->at[5] = NowNs() - t0;
    XEvent ev;
    while (p->mapped == 0 || p->unmapped == 0) DirectEvent(p, &ev, deadline);
    p->at[6] = NowNs() - t0;
    if (p->mapped != 1 || p->unmapped != 1)
        Fail("the ping-pong peer's window was mapped %d and unmapped %d times", p->mapped,
             p->unmapped);
    measuring = nullptr;
    return p->at[6];
}

// ---- the bare Motif program ----

Memory BareMotifMemory() {
    LineReader out;
    bare_pid = SpawnProgram({TEZU_BARE_MOTIF_PATH}, &out.fd);
    std::string line = out.Next(NowNs() + kTimeoutNs, "the bare Motif program");
    if (line != "ready") Fail("bare Motif program said: %s", line.c_str());
    WaitIdle(bare_pid);
    Memory m = ReadMemory(bare_pid);
    EndChild(&bare_pid);
    close(out.fd);
    return m;
}

// ---- report ----

double MedianMs(std::vector<int64_t> ns) {
    std::sort(ns.begin(), ns.end());
    size_t n = ns.size();
    double median = n % 2
                        ? static_cast<double>(ns[n / 2])
                        : (static_cast<double>(ns[n / 2 - 1]) + static_cast<double>(ns[n / 2])) / 2;
    return median / 1e6;
}

void PrintSeries(const char* name, const std::vector<int64_t>& ns) {
    double sum = 0;
    for (int64_t v : ns) sum += static_cast<double>(v);
    auto [lo, hi] = std::minmax_element(ns.begin(), ns.end());
    printf("  %-30s median %7.3f ms  mean %7.3f  min %7.3f  max %7.3f\n", name, MedianMs(ns),
           sum / static_cast<double>(ns.size()) / 1e6, static_cast<double>(*lo) / 1e6,
           static_cast<double>(*hi) / 1e6);
}

using Steps = std::vector<std::vector<int64_t>>;

void AddSteps(const Moments& at, Steps* steps) {
    for (int k = 0; k < kMoments; k++) (*steps)[k].push_back(at[k] - (k ? at[k - 1] : 0));
}

// One round: the server with a fresh customizer, the relay and its peer, the
// direct peer, all started anew; cycles of the three in turn, the order
// rotating, so that all three see the same load of the machine.
struct Round {
    std::vector<int64_t> real_ns, relay_ns, direct_ns;
    Steps real_steps = Steps(kMoments), relay_steps = Steps(kMoments),
          direct_steps = Steps(kMoments);
    Sizes sizes;
    Memory first, last;  // the customizer once shown, and after the round's start-ups
    int starts = 0;

    double Ratio() const { return MedianMs(real_ns) / MedianMs(relay_ns); }
};

void RunRound(int cycles, bool measure_memory, Round* round) {
    Driven real;
    real.name = "customizer and server";
    pid_t customizer_pid = 0;
    StartServer(&real, &customizer_pid);

    // The first start-up of the fresh customizer.
    Cycle(&real, [&] {
        if (!measure_memory) return;
        WaitIdle(customizer_pid);
        round->first = ReadMemory(customizer_pid);
    });
    round->sizes = real.sizes;
    if (round->sizes.reply2 < 4096)
        Fail("the tables reply has only %zu bytes: the tables did not travel", round->sizes.reply2);

    Driven relay;
    relay.name = "same-driver ping-pong";
    StartRelay(&relay, round->sizes);
    Direct direct;
    StartDirect(&direct, round->sizes);

    const int warmup = 3;
    for (int i = 0; i < warmup; i++) {
        Cycle(&real, nullptr);
        Cycle(&relay, nullptr);
        DirectCycle(&direct);
    }
    for (int i = 0; i < cycles; i++) {
        for (int j = 0; j < 3; j++) {
            switch ((i + j) % 3) {
                case 0:
                    round->real_ns.push_back(Cycle(&real, nullptr));
                    AddSteps(real.at, &round->real_steps);
                    break;
                case 1:
                    round->relay_ns.push_back(Cycle(&relay, nullptr));
                    AddSteps(relay.at, &round->relay_steps);
                    break;
                default:
                    round->direct_ns.push_back(DirectCycle(&direct));
                    AddSteps(direct.at, &round->direct_steps);
                    break;
            }
        }
    }
    EndPeer(&direct.s, &direct_peer_pid);
    XCloseDisplay(direct.s.a);
    EndRelay(&relay);

    Cycle(&real, [&] {
        if (!measure_memory) return;
        WaitIdle(customizer_pid);
        round->last = ReadMemory(customizer_pid);
    });
    round->starts = 2 + warmup + cycles;
    XCloseDisplay(real.dpy);
    EndChild(&server_pid);
    close(real.out.fd);
    Cleanup();
}

void Append(std::vector<int64_t>* to, const std::vector<int64_t>& from) {
    to->insert(to->end(), from.begin(), from.end());
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = argc > 1 ? atoi(argv[1]) : 100;
    int rounds = argc > 2 ? atoi(argv[2]) : 5;
    if (argc > 3 || cycles < 1 || rounds < 1) {
        fprintf(stderr, "usage: %s [cycles [rounds]]\n", kProg);
        return 2;
    }
    if (!getenv("DISPLAY") || !*getenv("DISPLAY")) {
        fprintf(stderr, "%s: needs an X display (scripts/bench.sh starts one)\n", kProg);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    signal(SIGINT, OnInterrupt);
    signal(SIGTERM, OnInterrupt);
    // The customizer and the bare program run under the same locale.
    unsetenv("LC_ALL");
    setenv("LANG", "ja_JP.eucJP", 1);
    XSetErrorHandler(OnXError);

    // A run's ratio depends on how the processes of that run happen to share
    // the CPUs; every round starts them anew, and the rounds' median ratio is
    // the result.
    std::vector<Round> all(static_cast<size_t>(rounds));
    for (int r = 0; r < rounds; r++) RunRound(cycles, r == 0 || r == rounds - 1, &all[r]);

    Memory bare = BareMotifMemory();
    Cleanup();

    std::vector<int64_t> real_ns, relay_ns, direct_ns;
    Steps real_steps(kMoments), relay_steps(kMoments), direct_steps(kMoments);
    std::vector<double> ratios;
    for (const Round& round : all) {
        Append(&real_ns, round.real_ns);
        Append(&relay_ns, round.relay_ns);
        Append(&direct_ns, round.direct_ns);
        for (int k = 0; k < kMoments; k++) {
            Append(&real_steps[k], round.real_steps[k]);
            Append(&relay_steps[k], round.relay_steps[k]);
            Append(&direct_steps[k], round.direct_steps[k]);
        }
        ratios.push_back(round.Ratio());
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    double ratio = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    const Sizes& sizes = all[0].sizes;

    printf("start-up exchange, per cycle (%d rounds of %d cycles of each, interleaved)\n", rounds,
           cycles);
    printf(
        "  messages: start; read request %zu B; catalogue reply %zu B; read request %zu B;\n"
        "            tables reply %zu B; done; window mapped and unmapped\n",
        sizes.req1, sizes.reply1, sizes.req2, sizes.reply2);
    PrintSeries("customizer + server", real_ns);
    PrintSeries("Xlib ping-pong, same driver", relay_ns);
    PrintSeries("Xlib ping-pong, direct", direct_ns);
    printf("  ratio to ping-pong, same driver, by round:");
    for (double r : ratios) printf(" %.2f", r);
    printf(
        "\n  ratio to ping-pong, same driver  %5.2f   (median of the rounds; target at most 2: "
        "%s)\n",
        ratio, ratio <= 2.0 ? "met" : "NOT met");
    printf("  ratio to ping-pong, same driver  %5.2f   (all cycles pooled)\n",
           MedianMs(real_ns) / MedianMs(relay_ns));
    printf("  ratio to ping-pong, direct       %5.2f   (all cycles pooled)\n",
           MedianMs(real_ns) / MedianMs(direct_ns));
    printf("  steps, medians in ms               customizer+server  same driver   direct\n");
    for (int k = 0; k < kMoments; k++)
        printf("    %-34s %8.3f %12.3f %9.3f\n", kStepNames[k], MedianMs(real_steps[k]),
               MedianMs(relay_steps[k]), MedianMs(direct_steps[k]));
    const Round& first = all.front();
    const Round& last = all.back();
    printf("memory after start-up, window shown and filled (kB)\n");
    printf("  %-24s VmHWM %7ld   VmRSS %7ld\n", "tezu12-customizer", first.first.hwm_kb,
           first.first.rss_kb);
    printf("  %-24s VmHWM %7ld   VmRSS %7ld\n", "bare Motif program", bare.hwm_kb, bare.rss_kb);
    printf("  %-24s VmHWM %7.2f   VmRSS %7.2f\n", "ratio",
           static_cast<double>(first.first.hwm_kb) / static_cast<double>(bare.hwm_kb),
           static_cast<double>(first.first.rss_kb) / static_cast<double>(bare.rss_kb));
    printf("  %-24s VmHWM %7ld   VmRSS %7ld   (first start-up of the last round's customizer)\n",
           "tezu12-customizer", last.first.hwm_kb, last.first.rss_kb);
    printf("  %-24s VmHWM %7ld   VmRSS %7ld   (after its %d start-ups)\n", "tezu12-customizer",
           last.last.hwm_kb, last.last.rss_kb, last.starts);
    return 0;
}
