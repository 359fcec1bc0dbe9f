// Profile reader on arbitrary file contents: every read stays inside the
// caller's buffer, stores a terminated text and returns its length, and the
// one-pass read of several keys stores exactly what one call per key does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// All keys in one pass against one call per key, at one size: the same
// bytes in every buffer (guards included) and the same lengths.
void check_multi(const char* section, const char* const* keys, int count, int size,
                 const char* path) {
    const size_t room = (size_t)(size > 0 ? size : 0) + 1;
    std::string want((size_t)count * room, (char)0x5A);
    std::string got = want;
    std::vector<int> want_len((size_t)count), got_len((size_t)count, -1);
    std::vector<char*> bufs((size_t)count);
    for (int i = 0; i < count; i++) {
        want_len[(size_t)i] = GetPrivateProfileString(section, keys[i], "default",
                                                      &want[(size_t)i * room], size, path);
        bufs[(size_t)i] = &got[(size_t)i * room];
    }
    GetPrivateProfileStrings(section, keys, count, "default", bufs.data(), size, path,
                             got_len.data());
    if (got != want || got_len != want_len) abort();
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
    // Keys that are prefixes of one another, repeated, empty and absent.
    const char* many[] = {key.c_str(), "k", "", key.c_str(), "kk", nullptr, "k=", "="};
    for (const char* s : sections)
        for (int bufsize : {0, 2, 64, 20001}) check_multi(s, many, 8, bufsize, path);

    unlink(path);
    return 0;
}
