/*
 * Keeps paths from clients inside a user's folder. ConfinePath resolves a path with realpath and
 * accepts it only when the result lies inside the resolved root; for a file yet to be made, its
 * resolved folder must lie there. It fills a ConfinedPath with the root, folder and leaf name.
 * OpenConfinedDir then opens that folder and checks again, through /proc/self/fd, where the
 * descriptor really points. BeneathRoot holds a descriptor of its root and opens files for reading
 * by a relative path resolved only beneath it.
 */
#include "confine.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(const char** why, const char* text) {
    if (why) *why = text;
    return 0;
}

bool Resolve(const std::string& path, std::string* out) {
    char buf[PATH_MAX];
    if (!realpath(path.c_str(), buf)) return false;
    *out = buf;
    return true;
}

}  // namespace

// Compares text only: folder "/home/a" holds "/home/a/x" but not "/home/ab", since the byte after
// the prefix must be '/' and something must follow it.
int PathInside(const std::string& folder, const std::string& path, int allow_equal) {
    if (folder.empty() || folder[0] != '/' || path.empty()) return 0;
    if (path == folder) return allow_equal;
    if (folder == "/") return path[0] == '/';
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

int ConfinePath(const char* root, const char* path, int kind, ConfinedPath* out, const char** why) {
    std::string root_real;
    if (!root || !Resolve(root, &root_real)) return Fail(why, "the user's folder does not exist");
    if (!path || !*path) return Fail(why, "empty path");
    size_t len = strlen(path);
    if (len >= PATH_MAX) return Fail(why, "path too long");
    if (path[0] != '/') return Fail(why, "path not absolute");

    std::string resolved;
    struct stat st;
    if (Resolve(path, &resolved)) {
        if (stat(resolved.c_str(), &st) != 0) return Fail(why, "path cannot be examined");
        if (kind == CONFINE_DIR) {
            if (!S_ISDIR(st.st_mode)) return Fail(why, "not a folder");
            if (!PathInside(root_real, resolved, 1)) return Fail(why, "outside the user's folder");
            out->root = root_real;
            out->resolved = resolved;
            out->dir = resolved;
            out->name.clear();
            out->exists = true;
            return 1;
        }
        // A file must lie strictly below root, so the root itself never passes here.
        if (!PathInside(root_real, resolved, 0)) return Fail(why, "outside the user's folder");
        if (!S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
        size_t slash = resolved.rfind('/');
        out->root = root_real;
        out->resolved = resolved;
        // For "/x", slash is 0 and the folder is "/".
        out->dir = slash == 0 ? "/" : resolved.substr(0, slash);
        out->name = resolved.substr(slash + 1);
        out->exists = true;
        return 1;
    }
    // realpath also gives ENOENT when a middle folder is missing; that case fails below when the
    // folder is resolved.
    if (errno != ENOENT) return Fail(why, "path cannot be resolved");
    if (kind == CONFINE_DIR) return Fail(why, "folder does not exist");

    // A file to be made: its folder must exist inside root.
    std::string p(path, len);
    size_t slash = p.rfind('/');
    std::string name = p.substr(slash + 1);
    // A path ending in '/' leaves an empty name and is refused.
    if (name.empty() || name == "." || name == "..") return Fail(why, "no file name");
    std::string dir_real;
    if (!Resolve(slash == 0 ? std::string("/") : p.substr(0, slash), &dir_real)) {
        return Fail(why, "folder does not exist");
    }
    if (stat(dir_real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(why, "not a folder");
    if (!PathInside(root_real, dir_real, 1)) return Fail(why, "outside the user's folder");
    std::string resolved_name = dir_real == "/" ? "/" + name : dir_real + "/" + name;
    // Something is there that realpath could not follow: a link leading nowhere.
    if (lstat(resolved_name.c_str(), &st) == 0) return Fail(why, "link that leads nowhere");
    out->root = root_real;
    out->resolved = resolved_name;
    out->dir = dir_real;
    out->name = name;
    out->exists = false;
    return 1;
}

std::string FdOpenPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string FdPath(int fd) {
    char buf[PATH_MAX];
    ssize_t n = readlink(FdOpenPath(fd).c_str(), buf, sizeof buf - 1);
    // An empty result is never accepted by PathInside, so OpenConfinedDir refuses a folder whose
    // path cannot be read.
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

int OpenConfinedDir(const ConfinedPath& cp, const char** why) {
    if (cp.root.empty() || cp.dir.empty()) {
        Fail(why, "path not checked");
        return -1;
    }
    int fd = open(cp.dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        Fail(why, "folder cannot be opened");
        return -1;
    }
    // Checks where the open descriptor points, so a folder swapped after ConfinePath is still
    // caught.
    if (!PathInside(cp.root, FdPath(fd), 1)) {
        close(fd);
        Fail(why, "folder moved outside the user's folder");
        return -1;
    }
    return fd;
}

BeneathRoot::~BeneathRoot() {
    if (fd_ >= 0) close(fd_);
}

bool BeneathRoot::Refresh() {
    struct stat st;
    if (stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_) return true;
    // The folder is new, or root names another one now.
    if (fd_ >= 0) close(fd_);
    fd_ = open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat held;
    // Comparing the opened descriptor with the earlier stat catches a root replaced between the
    // two calls.
    if (fd_ < 0 || fstat(fd_, &held) != 0 || held.st_dev != st.st_dev || held.st_ino != st.st_ino) {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return false;
    }
    dev_ = held.st_dev;
    ino_ = held.st_ino;
    return true;
}

int BeneathRoot::OpenForReading(const std::string& path) {
#ifdef SYS_openat2
    if (unsupported_ || root_.empty() || root_[0] != '/' || path.size() <= root_.size() + 1 ||
        path.compare(0, root_.size(), root_) != 0 || path[root_.size()] != '/') {
        return -1;
    }
    const std::string rel = path.substr(root_.size() + 1);
    // Refuses empty, "." and ".." components, so "a//b" and a trailing '/' fail. "a/b" splits into
    // "a" and "b", and the loop ends once start passes rel.size().
    for (size_t start = 0; start <= rel.size();) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        const size_t n = end - start;
        if (n == 0 || (n == 1 && rel[start] == '.') ||
            (n == 2 && rel[start] == '.' && rel[start + 1] == '.')) {
            return -1;
        }
        start = end + 1;
    }
    if (!Refresh()) return -1;
    struct open_how how = {};
    // O_NONBLOCK stops the open of a FIFO from waiting for a writer; anything not regular is
    // closed below.
    how.flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // The kernel refuses any resolution that leaves fd_ or passes a magic link, and O_NOFOLLOW
    // refuses a final link.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = static_cast<int>(syscall(SYS_openat2, fd_, rel.c_str(), &how, sizeof how));
    if (fd < 0) {
        // Once the kernel lacks openat2, later calls return -1 without trying the system call
        // again.
        if (errno == ENOSYS) unsupported_ = true;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
#else
    (void)path;
    return -1;
#endif
}
