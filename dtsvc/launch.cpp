// Help page launcher: the desktop action where it exists, else a plain URL
// opener. The viewer is started through an intermediate child that exits at
// once, so the viewer is adopted by init and no zombie is left behind.
#include "dtsvc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A null path makes DtActionAvailable return 0, so the plain launcher is used.
const char* dtsvc_action_path = "/usr/dt/bin/dtaction";

namespace {

// stat follows symbolic links; a directory passes access X_OK but is rejected by S_ISREG.
int is_executable_file(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// Runs program with argv, detached. Only async-signal-safe calls after fork.
int spawn_detached(const char* program, const char* const argv[]) {
    // The intermediate child forks the viewer and exits at once, so the wait below is brief; a 1
    // result means the viewer was forked, and a failing execv in the grandchild goes unseen.
    pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) {
        pid_t viewer = fork();
        if (viewer == 0) {
            execv(program, const_cast<char* const*>(argv));
            _exit(1);
        }
        _exit(viewer < 0 ? 1 : 0);
    }
    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int DtActionAvailable() {
    return dtsvc_action_path != nullptr && is_executable_file(dtsvc_action_path);
}

int DtFindLauncher(const char* launcher, char* out, int size) {
    if (launcher == nullptr || launcher[0] == '\0' || out == nullptr || size <= 0) return 0;
    // A name containing a slash is taken as a path and PATH is not searched; a path that does not
    // fit in out returns 0.
    if (strchr(launcher, '/') != nullptr) {
        if (!is_executable_file(launcher) || static_cast<int>(strlen(launcher)) >= size) return 0;
        snprintf(out, size, "%s", launcher);
        return 1;
    }
    const char* path = getenv("PATH");
    if (path == nullptr) return 0;
    while (*path != '\0') {
        const char* end = strchr(path, ':');
        size_t len = end ? static_cast<size_t>(end - path) : strlen(path);
        // Empty PATH entries, such as the one between "::", are skipped rather than taken as the
        // current directory.
        if (len > 0) {
            int n = snprintf(out, size, "%.*s/%s", static_cast<int>(len), path, launcher);
            // n < size rejects a candidate that snprintf had to cut short.
            if (n > 0 && n < size && is_executable_file(out)) return 1;
        }
        if (end == nullptr) break;
        path = end + 1;
    }
    // On failure out is left empty rather than holding the last candidate tried.
    out[0] = '\0';
    return 0;
}

int DtHelpLauncherAvailable(const char* launcher) {
    char found[1024];
    return DtActionAvailable() || DtFindLauncher(launcher, found, sizeof found);
}

int DtShowHelpPage(const char* request_file, const char* url, const char* launcher) {
    if (DtActionAvailable()) {
        if (request_file == nullptr) return 0;
        // argv[0] is the short name while execv gets the full dtsvc_action_path.
        const char* args[] = {"dtaction", "SDtWebClient", request_file, nullptr};
        return spawn_detached(dtsvc_action_path, args);
    }
    char found[1024];
    if (url == nullptr || !DtFindLauncher(launcher, found, sizeof found)) return 0;
    const char* args[] = {found, url, nullptr};
    return spawn_detached(found, args);
}
