// Byte-string helpers for NUL-terminated EUC-JP text.
#include "ut_strlib.h"

#include "ut_codeconv.h"

size_t aut_strlen(const char* s) {
    size_t n = 0;
    while (s[n] != 0) n++;
    return n;
}

char* aut_strcpy(char* dst, const char* src) {
    size_t i = 0;
    // The do-while copies the terminator as well.
    do {
        dst[i] = src[i];
    } while (src[i++] != 0);
    return dst;
}

char* aut_strncpy(char* dst, const char* src, size_t n) {
    size_t i = 0;
    for (; i < n && src[i] != 0; i++) dst[i] = src[i];
    for (; i < n; i++) dst[i] = 0;
    return dst;
}

char* aut_strlcpy(char* dst, const char* src, size_t size) {
    if (size == 0) return dst;
    size_t i = 0;
    // The i + 1 < size test saves the last byte for the terminator: "hello" with size 4 gives
    // "hel".
    for (; i + 1 < size && src[i] != 0; i++) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

char* aut_strcat(char* dst, const char* src) {
    aut_strcpy(dst + aut_strlen(dst), src);
    return dst;
}

int aut_strcmp(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p != 0 && *p == *q) {
        p++;
        q++;
    }
    // Bytes compare unsigned, so EUC bytes above 0x7F sort after ASCII.
    return (int)*p - (int)*q;
}

int aut_strncmp(const char* a, const char* b, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (size_t i = 0; i < n; i++) {
        if (p[i] != q[i]) return (int)p[i] - (int)q[i];
        // Both strings ended at the same place, so the rest of n is not examined.
        if (p[i] == 0) break;
    }
    return 0;
}

static int ascii_lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int aut_strnicmp(const char* a, const char* b, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (size_t i = 0; i < n; i++) {
        int x = ascii_lower(p[i]);
        int y = ascii_lower(q[i]);
        if (x != y) return x - y;
        // Both bytes are 0 here, so both strings ended equal.
        if (x == 0) break;
    }
    return 0;
}

void* aut_memcpy(void* dst, const void* src, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    for (size_t i = 0; i < n; i++) d[i] = s[i];
    return dst;
}

void* aut_memset(void* dst, int value, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    for (size_t i = 0; i < n; i++) d[i] = (unsigned char)value;
    return dst;
}

char* aut_itoa(int value, char* dst) {
    // The magnitude is taken unsigned so that INT_MIN has one too.
    unsigned int mag = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
    // Ten digits hold the magnitude of INT_MIN, 2147483648. The sign, those digits and the
    // terminator make the 12 bytes dst needs.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = (char)('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    int o = 0;
    if (value < 0) dst[o++] = '-';
    while (n > 0) dst[o++] = digits[--n];
    dst[o] = 0;
    return dst;
}

int aut_iskanji(unsigned char c) {
    // 0x80 itself counts as single-byte.
    return c > 0x80 ? 1 : 0;
}

void cnvNoToZenstr(char* dst, int number) {
    char digits[12];
    aut_itoa(number, digits);
    // In mode 0, hkcvt writes two EUC bytes per character and no terminator, so the terminator is
    // added here: 42 gives 4 bytes, then dst[4] = 0.
    int n = hkcvt(0, digits, (int)aut_strlen(digits), dst);
    dst[n] = 0;
}
