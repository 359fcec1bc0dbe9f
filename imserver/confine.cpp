#include "confine.h"

#include <fcntl.h>
#include <sys/stat.h>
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
        if (!PathInside(root_real, resolved, 0)) return Fail(why, "outside the user's folder");
        if (!S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
        size_t slash = resolved.rfind('/');
        out->root = root_real;
        out->resolved = resolved;
        out->dir = slash == 0 ? "/" : resolved.substr(0, slash);
        out->name = resolved.substr(slash + 1);
        out->exists = true;
        return 1;
    }
    if (errno != ENOENT) return Fail(why, "path cannot be resolved");
    if (kind == CONFINE_DIR) return Fail(why, "folder does not exist");

    // A file to be made: its folder must exist inside root.
    std::string p(path, len);
    size_t slash = p.rfind('/');
    std::string name = p.substr(slash + 1);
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

std::string FdOpenPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::string FdPath(int fd) {
    char buf[PATH_MAX];
    ssize_t n = readlink(FdOpenPath(fd).c_str(), buf, sizeof buf - 1);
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
    if (!PathInside(cp.root, FdPath(fd), 1)) {
        close(fd);
        Fail(why, "folder moved outside the user's folder");
        return -1;
    }
    return fd;
}
