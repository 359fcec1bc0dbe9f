#include "table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(int result, int* err, int code) {
    if (err) *err = code;
    return result;
}

// Writes all of data to fd; 0 with errno set on a fault.
int WriteAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return 0;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return 1;
}

// The folder part of path ("." when it has none).
std::string Folder(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

// Permission bits for the new file: those of the file it replaces, or the
// usual ones for a new file.
mode_t NewMode(const char* path) {
    struct stat st;
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

int TableFileRead(const char* path, size_t max, std::string* out, int* err) {
    out->clear();
    if (err) *err = 0;
    int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(TABLE_FILE_OPEN, err, errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        return Fail(TABLE_FILE_READ, err, e);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return TABLE_FILE_NOT_REGULAR;
    }
    if (static_cast<unsigned long long>(st.st_size) > max) {
        close(fd);
        return TABLE_FILE_TOO_LONG;
    }
    // Read one byte past the bound: the file may have grown since fstat.
    out->resize(max + 1);
    size_t got = 0;
    for (;;) {
        ssize_t n = read(fd, &(*out)[got], out->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            close(fd);
            out->clear();
            return Fail(TABLE_FILE_READ, err, e);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > max) {
            close(fd);
            out->clear();
            return TABLE_FILE_TOO_LONG;
        }
    }
    close(fd);
    out->resize(got);
    return TABLE_FILE_OK;
}

int TableFileWrite(const char* path, const char* data, size_t len, int* err) {
    if (err) *err = 0;
    const std::string folder = Folder(path);
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (*base == '\0') return Fail(TABLE_FILE_WRITE, err, EISDIR);
    std::string temp = folder + "/." + base + ".XXXXXX";
    mode_t mode = NewMode(path);
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return Fail(TABLE_FILE_WRITE, err, errno);
    int ok = fchmod(fd, mode) == 0 && WriteAll(fd, data, len) && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = 0;
        e = errno;
    }
    if (ok && rename(temp.c_str(), path) != 0) {
        ok = 0;
        e = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return Fail(TABLE_FILE_WRITE, err, e);
    }
    // The rename reaches the disk with the folder.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return TABLE_FILE_OK;
}

const char* TableFileFault(int result) {
    switch (result) {
        case TABLE_FILE_OK:
            return "ok";
        case TABLE_FILE_OPEN:
            return "cannot open the file";
        case TABLE_FILE_NOT_REGULAR:
            return "not a regular file";
        case TABLE_FILE_TOO_LONG:
            return "file too long";
        case TABLE_FILE_READ:
            return "cannot read the file";
        default:
            return "cannot write the file";
    }
}
