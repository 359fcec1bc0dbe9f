// Help launcher. A page is shown by writing its URL into a private request
// file and handing that file (or the URL) to the desktop's viewer.
//
// The request file is made at the first help request, not at start-up, so a
// customizer that never shows help (or ends at once because another one is
// registered) leaves nothing behind. It is created exclusively with a random
// name and kept open; each request rewrites it through that descriptor, so a
// name swapped for a link by someone else is never followed. It is removed on
// every way out: exit, the shell's destruction, SIGHUP/SIGTERM and the loss of
// the X connection.
#include "helpview.h"

#include "appshell.h"
#include "dtsvc.h"

#include <X11/StringDefs.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const helpFileName[HELP_TOPIC_COUNT] = {
    "pr_1.html",
    "pr_2.html",
    "pr_dic.html",
    "pr_1.html#input",
    "pr_1.html#kosei",
    "pr_1.html#hanzen",
    "pr_2.html#kouho",
    "pr_dic.html#shosai",
    "cu_index.html",
    "cu_index.html#add",
    "cu_index.html#name",
    "cu_index.html#key",
    "cu_index.html#henkou_1",
    "cu_index.html#henkou_3",
    "cu_index.html",
    "cu_index.html#roma",
    "cu_index.html#tokusyu",
    "cu_index.html",
    "cu_index.html",
    "pr_2.html#comment",
    "pr_2.html#keikoku",
    "cu_index.html#conv",
    "cu_index.html#henkou_2",
    "cu_index.html#henkou_4",
    "cu_index.html#sinki",
};

int tezuhelp_available = 0;

namespace {

char help_basepath[1024] = "";
char help_launcher[1024] = "";
char help_home[256] = "";
char request_template[256] = "";  // "<HOME>/.dt/tmp/<leaf>.XXXXXX"
// Read by the signal handler: only ever holds a complete name or "".
char request_file[256] = "";
int request_fd = -1;

struct HelpResources {
    String basepath;
    String launcher;
};

XtResource help_resources[] = {
    {const_cast<char*>("helpBasepath"), const_cast<char*>("HelpBasepath"), XtRString,
     sizeof(String), XtOffsetOf(HelpResources, basepath), XtRString,
     const_cast<char*>("file:/usr/lib/im/locale/ja/zeroridide/help/")},
    {const_cast<char*>("helpLauncher"), const_cast<char*>("HelpLauncher"), XtRString,
     sizeof(String), XtOffsetOf(HelpResources, launcher), XtRString, const_cast<char*>("xdg-open")},
};

void read_resources(Widget w) {
    while (XtParent(w) != nullptr) w = XtParent(w);
    HelpResources res = {nullptr, nullptr};
    XtGetApplicationResources(w, &res, help_resources, XtNumber(help_resources), nullptr, 0);
    snprintf(help_basepath, sizeof help_basepath, "%s", res.basepath ? res.basepath : "");
    snprintf(help_launcher, sizeof help_launcher, "%s", res.launcher ? res.launcher : "");
}

int make_private_dir(const char* path) {
    if (mkdir(path, 0700) == 0) return 1;
    struct stat st;
    return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int make_request_dirs() {
    char dir[sizeof request_template];
    return snprintf(dir, sizeof dir, "%s/.dt", help_home) < static_cast<int>(sizeof dir) &&
           make_private_dir(dir) &&
           snprintf(dir, sizeof dir, "%s/.dt/tmp", help_home) < static_cast<int>(sizeof dir) &&
           make_private_dir(dir);
}

void block_exit_signals(sigset_t* old) {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    sigprocmask(SIG_BLOCK, &block, old);
}

// Creates a fresh request file from request_template, making its folders
// where missing; at most 10 tries.
int create_request_file() {
    if (!make_request_dirs()) return 0;
    sigset_t old;
    block_exit_signals(&old);
    int fd = -1;
    char name[sizeof request_file];
    for (int tries = 0; tries < 10 && fd < 0; tries++) {
        memcpy(name, request_template, sizeof name);
        fd = mkostemp(name, O_CLOEXEC);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) {
        if (request_fd >= 0) close(request_fd);
        request_fd = fd;
        memcpy(request_file, name, sizeof request_file);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return fd >= 0;
}

// The request file as it stands, or a new one when there is none yet or it
// was removed behind our back.
int request_file_ready() {
    struct stat st;
    if (request_fd >= 0 && fstat(request_fd, &st) == 0 && st.st_nlink > 0) return 1;
    return create_request_file();
}

void cleanup_at_exit() {
    TezuHelpCleanup();
}

void cleanup_on_destroy(Widget, XtPointer, XtPointer) {
    TezuHelpCleanup();
}

int write_all(int fd, const char* data, size_t len) {
    off_t at = 0;
    while (len > 0) {
        ssize_t n = pwrite(fd, data, len, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        data += n;
        at += n;
        len -= static_cast<size_t>(n);
    }
    return 1;
}

}  // namespace

void TezuHelpInit(Widget w, const char* aux_class_name) {
    if (tezuhelp_available || w == nullptr || aux_class_name == nullptr) return;
    read_resources(w);

    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') return;
    if (!DtHelpLauncherAvailable(help_launcher)) return;

    const char* dot = strrchr(aux_class_name, '.');
    const char* leaf = dot ? dot + 1 : aux_class_name;
    if (leaf[0] == '\0' || strchr(leaf, '/') != nullptr) return;
    if (snprintf(help_home, sizeof help_home, "%s", home) >= static_cast<int>(sizeof help_home) ||
        snprintf(request_template, sizeof request_template, "%s/.dt/tmp/%s.XXXXXX", home, leaf) >=
            static_cast<int>(sizeof request_template))
        return;
    tezuhelp_available = 1;

    // Whichever way the process ends, the request file goes with it.
    static int cleanup_registered = 0;
    if (!cleanup_registered) cleanup_registered = atexit(cleanup_at_exit) == 0;
    Widget shell = w;
    while (XtParent(shell) != nullptr) shell = XtParent(shell);
    XtAddCallback(shell, XtNdestroyCallback, cleanup_on_destroy, nullptr);
    XSetIOErrorHandler(TezuHelpXIOErrorHandler);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = TezuHelpSinalHandler;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void TezuHelpInvoke(Widget, const char* page) {
    if (!tezuhelp_available || page == nullptr) return;
    char line[sizeof help_basepath + 256];
    int len = snprintf(line, sizeof line, "%s%s\n", help_basepath, page);
    if (len < 0 || len >= static_cast<int>(sizeof line)) return;

    if (!request_file_ready()) return;
    if (ftruncate(request_fd, 0) != 0 || !write_all(request_fd, line, len)) return;

    line[len - 1] = '\0';  // the URL without its line end
    DtShowHelpPage(request_file, line, help_launcher);
}

void HelpDialog(int index) {
    if (index < 0 || index >= HELP_TOPIC_COUNT) return;
    TezuHelpInvoke(first_window, helpFileName[index]);
}

void TezuHelpCleanup() {
    if (!tezuhelp_available) return;
    sigset_t old;
    block_exit_signals(&old);
    if (request_file[0] != '\0') unlink(request_file);
    request_file[0] = '\0';
    if (request_fd >= 0) close(request_fd);
    request_fd = -1;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TezuHelpSinalHandler(int) {
    // Async-signal-safe only.
    if (tezuhelp_available && request_file[0] != '\0') unlink(request_file);
    _exit(1);
}

int TezuHelpXIOErrorHandler(Display*) {
    TezuHelpCleanup();
    return 0;
}

const char* TezuHelpRequestFile() {
    return tezuhelp_available ? request_file : "";
}

const char* TezuHelpBasePath() {
    return help_basepath;
}
