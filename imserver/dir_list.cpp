/*
 * Lists the regular files in an open folder that match a glob. The pattern is checked first, the
 * folder is read through a duplicate of the caller's descriptor, each match is checked without
 * following links, and the names come back sorted.
 */
#include "dir_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

int ListDirectory(int dirfd, const char* pattern, std::vector<std::string>* names,
                  const char** why) {
    names->clear();
    if (!pattern || !*pattern || strchr(pattern, '/') || strlen(pattern) > DIR_PATTERN_MAX) {
        if (why) *why = "unusable pattern";
        return 0;
    }
    // fdopendir takes the descriptor over; give it a copy.
    int fd = dup(dirfd);
    DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0) close(fd);
        if (why) *why = "folder cannot be read";
        return 0;
    }
    // The duplicate shares dirfd's read position, so rewind in case an earlier reader left it past
    // the start.
    rewinddir(d);
    while (struct dirent* e = readdir(d)) {
        if (fnmatch(pattern, e->d_name, FNM_PERIOD) != 0) continue;
        struct stat st;
        if (fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        names->push_back(e->d_name);
    }
    closedir(d);
    std::sort(names->begin(), names->end());
    return 1;
}
