// File existence test.
#include "ut_filelib.h"

#include <sys/stat.h>

#include <cerrno>

int find_file(const char* path) {
    if (path == nullptr) return 2;  // what the system reports for a bad address
    struct stat st;
    if (stat(path, &st) == 0) return S_ISREG(st.st_mode) ? 0 : 1;
    switch (errno) {
        case EFAULT:
            return 2;
        case EACCES:
            return 3;
        case EBADF:
            return 4;
        default:  // ENOENT and every other failure
            return 1;
    }
}
