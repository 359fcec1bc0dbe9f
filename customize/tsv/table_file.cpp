/*
 * Wraps the safe_file helpers for the table files. TableFileRead and TableFileWrite turn a failed
 * call into a TABLE_FILE_* result by reading errno after the call, and TableFileFault gives the
 * English line for a result.
 */
#include "table_file.h"

#include <cerrno>

#include "safe_file.h"

namespace {

// Stores code in *err when err is given and passes result through, so a fault can be returned in
// one statement.
int Fail(int result, int* err, int code) {
    if (err) *err = code;
    return result;
}

}  // namespace

int TableFileRead(const char* path, size_t max, std::string* out, int* err) {
    if (err) *err = 0;
    if (ReadFile(path, out, max)) return TABLE_FILE_OK;
    // Only the read and open faults put errno in *err; the not-regular and too-long results leave
    // it 0.
    switch (errno) {
        case EINVAL:
            return TABLE_FILE_NOT_REGULAR;
        case EFBIG:
            return TABLE_FILE_TOO_LONG;
        case EIO:
            return Fail(TABLE_FILE_READ, err, errno);
        default:
            return Fail(TABLE_FILE_OPEN, err, errno);
    }
}

int TableFileWrite(const char* path, const char* data, size_t len, int* err) {
    if (err) *err = 0;
    if (WriteFileAtomic(path, data, len, 1)) return TABLE_FILE_OK;
    return Fail(TABLE_FILE_WRITE, err, errno);
}

// Any value other than the read results, TABLE_FILE_WRITE included, gets the write text.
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
