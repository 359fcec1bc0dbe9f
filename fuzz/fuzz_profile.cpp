// Profile reader on arbitrary file contents: every read stays inside the
// caller's buffer, stores a terminated text and returns its length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "profile.h"

namespace {

void check_read(const char* section, const char* key, int size, const char* path) {
    // One guard byte after the buffer; size 0 gets a buffer of the guard only.
    char* buf = static_cast<char*>(malloc((size_t)size + 1));
    memset(buf, 0x5A, (size_t)size + 1);
    int n = GetPrivateProfileString(section, key, "default", buf, size, path);
    if (buf[size] != 0x5A) abort();
    if (size == 0) {
        if (n != 0) abort();
    } else {
        if (n < 0 || n > size - 1 || strlen(buf) != (size_t)n) abort();
    }
    free(buf);
}

}  // namespace

// Keeps the diagnostic line of over-long entries out of the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes choose the lengths of a section and a key name taken
    // from the bytes that follow; all of the input is the file.
    std::string section = "S", key = "k";
    if (size >= 2) {
        size_t sl = data[0] % 8, kl = data[1] % 8;
        if (2 + sl + kl <= size) {
            section.assign(reinterpret_cast<const char*>(data) + 2, sl);
            key.assign(reinterpret_cast<const char*>(data) + 2 + sl, kl);
        }
    }

    char path[] = "/tmp/fuzz_profileXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        if (w <= 0) break;
        done += (size_t)w;
    }
    close(fd);

    const char* sections[] = {section.c_str(), "S", ""};
    const char* keys[] = {key.c_str(), "k", ""};
    for (const char* s : sections)
        for (const char* k : keys)
            for (int bufsize : {0, 1, 2, 5, 64, 20001}) check_read(s, k, bufsize, path);

    unlink(path);
    return 0;
}
