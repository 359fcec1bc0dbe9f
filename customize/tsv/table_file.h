// Whole-file reading and writing for the tables' text files: a read bounded
// in size, and a write that replaces the file in one step, so a crash leaves
// the old file or the new one, never a torn one. No X here.
#pragma once

#include <cstddef>
#include <string>

// Results of TableFileRead and TableFileWrite.
enum {
    TABLE_FILE_OK = 0,
    TABLE_FILE_OPEN = 1,         // the file cannot be opened (errno in *err)
    TABLE_FILE_NOT_REGULAR = 2,  // a folder, device or pipe, not a file
    TABLE_FILE_TOO_LONG = 3,     // longer than the bound
    TABLE_FILE_READ = 4,         // reading failed (errno in *err)
    TABLE_FILE_WRITE = 5,        // the new file could not be written or put in place (errno)
};

// Reads the regular file at path, at most max bytes, into *out (replaced).
// Returns TABLE_FILE_OK or a fault; *err (when not null) gets the errno of a
// failed call, else 0. *out is empty after a fault.
int TableFileRead(const char* path, size_t max, std::string* out, int* err);

// Writes len bytes of data as the file at path: into a new temporary file of
// unpredictable name in the same folder (created exclusively, so no link is
// followed), flushed to disk, then renamed over path. A file that was there
// keeps its permission bits; a new one gets 0666 less the umask. A link at
// path itself is replaced, its target left alone. On a fault nothing is left
// behind and path is untouched.
int TableFileWrite(const char* path, const char* data, size_t len, int* err);

// Short English description of a result, for standard error.
const char* TableFileFault(int result);
