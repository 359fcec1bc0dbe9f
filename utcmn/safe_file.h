// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <string>

enum { SAFE_FILE_MAX = 8 * 1024 * 1024 };  // largest profile file read

// Writes size bytes of data as file name in the open folder dirfd so that
// name holds either its old content or the new one at every moment, whatever
// happens to the process: the data go to a temporary file of unpredictable
// name (mkstemp) in the same folder, which is flushed to disk (fsync) and
// renamed over name; then the folder is flushed. With replace 0 an existing
// name (even a dangling link) is kept and the result is 0 with errno EEXIST.
// A replaced regular file keeps its permission bits; a new file gets 0666
// less the umask. Returns 1, or 0 with errno set and no temporary file left.
int WriteFileAtomicAt(int dirfd, const char* name, const void* data, size_t size, int replace);

// The same for a path: its folder is opened and name is its last component.
int WriteFileAtomic(const char* path, const void* data, size_t size, int replace);

// Reads the regular file name in dirfd without following a link. Returns 1
// with *out the content; 0 with errno ENOENT when it does not exist (*out
// empty), or 0 with another errno (ELOOP a link, EINVAL not a regular file,
// EFBIG over max bytes, found before anything is read or as soon as a
// growing file passes it).
int ReadFileAt(int dirfd, const char* name, std::string* out, size_t max = SAFE_FILE_MAX);

// The same for a path chosen by the user: a link is followed.
int ReadFile(const char* path, std::string* out, size_t max = SAFE_FILE_MAX);
