// Confinement of request paths to the user's folder. Every path a client
// names is outside input: it must be absolute and, once ".", ".." and
// symbolic links are resolved, lie inside the user's folder. A file that
// does not exist yet is resolved through its folder.
//
// Checking a name and opening it later leaves a gap in which a folder could
// be swapped for a link; so files are only ever reached through a descriptor
// of their folder that is checked again after it was opened.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

enum ConfineKind {
    CONFINE_FILE = 0,  // a file, existing or not (its folder must exist)
    CONFINE_DIR = 1,   // an existing folder, the user's folder included
};

struct ConfinedPath {
    std::string root;      // the user's folder, resolved when the path was checked
    std::string resolved;  // absolute, without links (a missing file: folder + name)
    std::string dir;       // the resolved folder that holds the file (CONFINE_DIR: resolved)
    std::string name;      // the file's name in dir (CONFINE_DIR: empty)
    bool exists;           // the file or folder exists now
};

// 1 when path lies below folder, or is folder itself and allow_equal is 1.
// Both are absolute and resolved; "/u/ab" is not inside "/u/a".
int PathInside(const std::string& folder, const std::string& path, int allow_equal);

// Resolves path and checks that it lies inside root (the user's folder,
// resolved here too). CONFINE_FILE: an existing path must be a regular file
// strictly inside root; a missing one needs an existing folder inside root
// (or root itself) and a last component other than "", "." and ".." that is
// not a link leading nowhere.
// CONFINE_DIR: an existing folder, root or inside it. Returns 1 with *out
// filled, or 0 with *why naming the reason; nothing is opened.
int ConfinePath(const char* root, const char* path, int kind, ConfinedPath* out, const char** why);

// Opens the folder of a checked path (O_DIRECTORY, not following a final
// link) and checks through the descriptor that it still lies inside the
// root the path was checked against. Returns the descriptor (close-on-exec),
// or -1 with *why.
int OpenConfinedDir(const ConfinedPath& cp, const char** why);

// Path of an open descriptor, as the kernel reports it; empty on failure.
std::string FdPath(int fd);

// A path that opens the same object as the descriptor (/proc/self/fd/N),
// for calls that take a path.
std::string FdOpenPath(int fd);

// The user's folder held open, so that a read can be confined by the kernel
// in one lookup instead of resolving names first.
class BeneathRoot {
public:
    explicit BeneathRoot(std::string root) : root_(std::move(root)) {}
    ~BeneathRoot();
    BeneathRoot(const BeneathRoot&) = delete;
    BeneathRoot& operator=(const BeneathRoot&) = delete;

    // Opens path for reading when it is root + "/" followed by plain
    // components only (none empty, "." or ".."): openat2 resolves it below
    // the folder (RESOLVE_BENEATH: no "..", absolute link or /proc link may
    // lead out), does not follow a final link, and the file must be a regular
    // file. Returns the descriptor (close-on-exec), or -1 whenever this way
    // does not apply or fails for any reason; the caller then takes the way
    // through ConfinePath, which also names the reason.
    int OpenForReading(const std::string& path);

private:
    // Holds the folder root names now open; false when it is not a folder.
    bool Refresh();

    std::string root_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool unsupported_ = false;  // the kernel has no openat2
};
