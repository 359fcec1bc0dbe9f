// Profile reader on arbitrary file contents: every read stays inside the
// caller's buffer, stores a terminated text and returns its length, and the
// one-pass read of several keys stores exactly what one call per key does.
// The input is read as a stream over memory (the readers by path only open
// the file and hand its stream to these), so no file is written per input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "profile.h"

namespace {

const char kDefault[] = "default";
const int kKeys = 8;

// Buffers kept from one input to the next: fresh ones for every read would
// cost more than the reads.
std::vector<char> g_want, g_got;

char* room(std::vector<char>& keep, size_t n) {
    if (keep.size() < n) keep.resize(n);
    return keep.data();
}

bool same_key(const char* a, const char* b) {
    return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
}

// Reads of keys (the first `checked` of them, or all of them at the sizes of
// the one-pass read) in one section at one buffer size. Each single read gets a
// buffer of size bytes and one guard byte: it must leave the guard, store a
// terminated text and return its length. At the one-pass sizes, reading all
// keys in one pass must store the same bytes in every buffer (guards
// included) and return the same lengths. A key repeated takes the result of
// its first read: a read of the same stream, key and size gives the same.
void check_section(const char* section, const char* const* keys, int checked, FILE* fp, int size) {
    const bool one_pass = size != 1 && size != 5;
    const int count = one_pass ? kKeys : checked;
    const size_t each = (size_t)size + 1, all = (size_t)count * each;
    char* want = room(g_want, all);
    memset(want, 0x5A, all);
    int want_len[kKeys];
    for (int i = 0; i < count; i++) {
        char* buf = want + (size_t)i * each;
        int first = 0;
        while (!same_key(keys[first], keys[i])) first++;
        if (first < i) {
            memcpy(buf, want + (size_t)first * each, each);
            want_len[i] = want_len[first];
            continue;
        }
        rewind(fp);
        const int n = GetPrivateProfileStringFrom(section, keys[i], kDefault, buf, size, fp);
        if (buf[size] != 0x5A) abort();
        if (size == 0 ? n != 0 : n < 0 || n > size - 1 || strlen(buf) != (size_t)n) abort();
        want_len[i] = n;
    }
    if (!one_pass) return;

    char* got = room(g_got, all);
    memset(got, 0x5A, all);
    char* bufs[kKeys];
    int got_len[kKeys];
    for (int i = 0; i < count; i++) {
        bufs[i] = got + (size_t)i * each;
        got_len[i] = -1;
    }
    rewind(fp);
    GetPrivateProfileStringsFrom(section, keys, count, kDefault, bufs, size, fp, got_len);
    if (memcmp(got, want, all) != 0 || memcmp(got_len, want_len, sizeof want_len) != 0) abort();
}

}  // namespace

// Keeps the diagnostic line of over-long entries out of the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes choose the lengths of a section and a key name taken
    // from the bytes that follow (low three bits), and the buffer size and the
    // section read (the bits above): the fuzzer reaches every combination over
    // its inputs, and each input costs one round of reads. All of the input is
    // the file.
    std::string section = "S", key = "k";
    const int pick_size = size >= 1 ? (data[0] >> 3) % 6 : 5;
    const int pick_section = size >= 2 ? (data[1] >> 3) % 3 : 0;
    if (size >= 2) {
        size_t sl = data[0] % 8, kl = data[1] % 8;
        if (2 + sl + kl <= size) {
            section.assign(reinterpret_cast<const char*>(data) + 2, sl);
            key.assign(reinterpret_cast<const char*>(data) + 2 + sl, kl);
        }
    }

    // Read only: the stream never writes to the input.
    static uint8_t none;
    FILE* fp = fmemopen(size > 0 ? const_cast<uint8_t*>(data) : &none, size, "r");
    if (fp == nullptr) abort();

    // Read at every size: the chosen key, a plain one and the empty one. Also
    // read in one pass: a repeat, keys that begin others or hold "=", and
    // the null key (read as absent).
    const char* keys[kKeys] = {key.c_str(), "k", "", key.c_str(), "kk", nullptr, "k=", "="};
    // A buffer with room for any line of this input: a read storing more
    // than a line holds fails its guard.
    const int big = (int)size + 2;
    const int sizes[] = {0, 1, 2, 5, 64, big};
    const char* sections[] = {section.c_str(), "S", ""};
    check_section(sections[pick_section], keys, 3, fp, sizes[pick_size]);

    fclose(fp);
    return 0;
}
