// Width conversions on arbitrary bytes, with exactly the buffer sizes their
// contracts promise: hkcvt writes at most 2 * len bytes, Z2H at most
// 2 * strlen(src) + 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ut_codeconv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const int len = (int)size;

    // hkcvt reads len bytes of a source that need not be terminated.
    char* src = static_cast<char*>(malloc(size ? size : 1));
    if (size) memcpy(src, data, size);
    for (int mode = 0; mode <= 1; mode++) {
        char* dst = static_cast<char*>(malloc(size ? 2 * size : 1));
        int n = hkcvt(mode, src, len, dst);
        if (n < 0 || n > 2 * len || n % 2 != 0) abort();
        free(dst);
    }
    free(src);

    // Z2H on the input as a terminated string.
    char* str = static_cast<char*>(malloc(size + 1));
    if (size) memcpy(str, data, size);
    str[size] = 0;
    size_t slen = strlen(str);
    char* out = static_cast<char*>(malloc(2 * slen + 1));
    int n = Z2H(str, out);
    if (n < 0 || (size_t)n > 2 * slen || strlen(out) != (size_t)n) abort();
    free(out);
    free(str);
    return 0;
}
