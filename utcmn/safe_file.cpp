/*
 * Whole-file writes build a temporary file in the target folder, write it, give it its mode, flush
 * it and close it. The temporary file is then renamed over the name, or hard-linked to it when
 * replacing is off, and the folder is flushed. The path form opens the parent folder and hands off
 * to the descriptor form. Reads open without blocking, check that the file is regular and within
 * the limit, then read to end of file. The first failing step's errno is kept through later closes
 * and unlinks.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// write may take fewer bytes than asked, so the loop advances and retries; an interrupted call is
// retried, and any other error returns 0 with write's errno.
int WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 1;
}

mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is set to 0 and restored at once; a mask of
    // 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int Fail(int err) {
    errno = err;
    return 0;
}

}  // namespace

int WriteFileAtomicAt(int dirfd, const char* name, const void* data, size_t size, int replace) {
    // A slash would let name leave the folder dirfd holds, so only a single component is allowed.
    if (dirfd < 0 || !name || !*name || strchr(name, '/') || (size > 0 && !data)) {
        return Fail(EINVAL);
    }
    mode_t mode = NewFileMode();
    struct stat st;
    // The link itself is examined, so with replace 0 even a dangling link refuses, and only a
    // regular file passes on its permission bits.
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!replace) return Fail(EEXIST);
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    }

    // The temporary file is made in the folder the descriptor holds, whatever
    // its path has become since.
    char tmpl[64];
    snprintf(tmpl, sizeof tmpl, "/proc/self/fd/%d/.tezu12.XXXXXX", dirfd);
    int fd = mkostemp(tmpl, O_CLOEXEC);
    if (fd < 0) return 0;
    // This is the unique last component mkostemp filled in, used relative to dirfd by the calls
    // below.
    const char* tmp_name = strrchr(tmpl, '/') + 1;

    // Short-circuiting stops at the first failing step, whose errno is then saved. The fchmod is
    // needed because mkostemp creates the file 0600.
    int ok = WriteAll(fd, static_cast<const char*>(data), size) && fchmod(fd, mode) == 0 &&
             fsync(fd) == 0;
    int err = errno;
    // A close error only counts when nothing failed before it, so the earliest error is reported.
    if (close(fd) != 0 && ok) {
        ok = 0;
        err = errno;
    }
    if (ok) {
        if (replace) {
            ok = renameat(dirfd, tmp_name, dirfd, name) == 0;
            err = errno;
        } else {
            // link fails on an existing name, so nothing is ever overwritten.
            ok = linkat(dirfd, tmp_name, dirfd, name, 0) == 0;
            err = errno;
            // Once linked, the data live under name, so the temporary name is dropped whether or
            // not the link worked.
            unlinkat(dirfd, tmp_name, 0);
        }
    }
    if (!ok) {
        // In the link branch the temporary file is already gone; this unlink then fails, which is
        // harmless because err was saved.
        unlinkat(dirfd, tmp_name, 0);
        return Fail(err);
    }
    // The new name is durable once the folder is on disk too.
    fsync(dirfd);
    return 1;
}

int WriteFileAtomic(const char* path, const void* data, size_t size, int replace) {
    if (!path || !*path) return Fail(EINVAL);
    const char* slash = strrchr(path, '/');
    // "a.txt" gives folder "." and name "a.txt", "/etc" gives "/" and "etc", and "d/x" gives "d"
    // and "x". A trailing slash leaves an empty name, which the call below refuses with EINVAL.
    std::string dir = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    const char* name = slash ? slash + 1 : path;
    int dirfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return 0;
    int ok = WriteFileAtomicAt(dirfd, name, data, size, replace);
    int err = errno;
    close(dirfd);
    errno = err;
    return ok;
}

namespace {

// Reads the open file fd (closed here) as ReadFileAt describes.
int ReadOpenFile(int fd, std::string* out, size_t max) {
    struct stat st;
    int ok = 0;
    int err = 0;
    if (fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
    } else if (static_cast<unsigned long long>(st.st_size) > max) {
        err = EFBIG;
    } else {
        // Read straight into *out, sized for the whole file and the read
        // that finds its end; a file that grows meanwhile gets more room.
        size_t used = 0;
        // The extra byte is room for the read that returns 0. A 10-byte file gets size 11, one
        // read of 10, then a read of 0 into the last byte.
        out->resize(static_cast<size_t>(st.st_size) + 1);
        ok = 1;
        for (;;) {
            // Growth of 64 KiB happens only when the file grew past its fstat size.
            if (used == out->size()) out->resize(used + 65536);
            ssize_t n = read(fd, &(*out)[used], out->size() - used);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = 0;
                err = errno;
                break;
            }
            if (n == 0) break;
            used += static_cast<size_t>(n);
            if (used > max) {
                ok = 0;
                err = EFBIG;
                break;
            }
        }
        out->resize(used);
    }
    close(fd);
    if (!ok) {
        out->clear();
        errno = err;
    }
    return ok;
}

}  // namespace

int ReadFileAt(int dirfd, const char* name, std::string* out, size_t max) {
    out->clear();
    // O_NONBLOCK keeps a FIFO from hanging the open; fstat then refuses it as not regular.
    int fd = openat(dirfd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    return ReadOpenFile(fd, out, max);
}

int ReadFile(const char* path, std::string* out, size_t max) {
    out->clear();
    int fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    return ReadOpenFile(fd, out, max);
}
