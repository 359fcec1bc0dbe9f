// UCS-2 to EUC-JP conversion through the generated block tables.
#include "codeconv.h"

#include <cstddef>

namespace {

// Table value of ucs, or 0 when ucs lies outside the five blocks.
inline uint32_t table_code(uint16_t ucs) {
    if (ucs >= 0x4E00) {
        if (ucs <= 0x9FFF) return pUCSTable19th[ucs - 0x4E00];
        if (ucs >= 0xFF00) return pUCSTable20th[ucs - 0xFF00];
        return 0;
    }
    if (ucs >= 0x3000) return ucs <= 0x33FF ? pUCSTable18th[ucs - 0x3000] : 0;
    if (ucs >= 0x2000) return ucs <= 0x267F ? pUCSTable17th[ucs - 0x2000] : 0;
    return ucs <= 0x045F ? pUCSTable16th[ucs - 0x0080] : 0;
}

inline uint32_t convert(uint16_t ucs, uint16_t defaultChar) {
    if (ucs < 0x80) return ucs;
    uint32_t code = table_code(ucs);
    return code != 0 ? code : defaultChar;
}

inline int code_len(uint32_t code) {
    if (code & 0xFF000000u) return 4;
    if (code & 0x00FF0000u) return 3;
    if (code & 0x0000FF00u) return 2;
    return 1;
}

}  // namespace

uint32_t code_ucs2euc(uint16_t ucs, uint16_t defaultChar) {
    return convert(ucs, defaultChar);
}

int getMultiBytesLen(uint32_t code) {
    return code_len(code);
}

void setMultiBytes(char* dst, uint32_t code) {
    int n = code_len(code);
    for (int i = 0; i < n; ++i) dst[i] = static_cast<char>(code >> (8 * (n - 1 - i)));
}

// ucs2euc works from a flat table of every code point, derived once from the
// block tables.  An entry holds a code ready for two stores: bits 0-15 the
// first two bytes in output order (the second 0 for a one-byte code), bits
// 16-23 the last byte, bits 24-25 the length less one.  Storing bits 0-15 at
// the output position and then bits 16-23 at position + length - 1 yields the
// code's bytes, plus for a one-byte code a spare byte just past it.  Entry 0
// stands for the default character, kExact marks U+0000.
namespace {

const uint32_t kExact = 0x80000000u;

const uint32_t* packed_table() {
    static uint32_t table[0x10000];
    static const bool built = [] {
        for (uint32_t u = 0; u <= 0xFFFF; ++u) {
            uint32_t code = u < 0x80 ? u : table_code(static_cast<uint16_t>(u));
            int n = code_len(code);
            if (u == 0) {
                table[u] = kExact;
            } else if (code != 0) {
                uint32_t b0 = code >> (8 * (n - 1)) & 0xFF;
                uint32_t b1 = n >= 2 ? code >> (8 * (n - 2)) & 0xFF : 0;
                uint32_t last = code & 0xFF;
                table[u] = b0 | b1 << 8 | last << 16 | static_cast<uint32_t>(n - 1) << 24;
            }
        }
        return true;
    }();
    (void)built;
    return table;
}

// Stores the code of ucs exactly; returns its length, or 0 after storing a
// terminating 0.
inline int put_exact(char* dst, uint16_t ucs, uint16_t defaultChar) {
    uint32_t code = convert(ucs, defaultChar);
    setMultiBytes(dst, code);
    return code == 0 ? 0 : code_len(code);
}

}  // namespace

// A destination with no room (dstMax < 1) receives nothing: a converter that
// wrote without bound could overrun any buffer it is handed.
int ucs2euc(const uint16_t* src, int srcLen, char* dst, int dstMax, uint16_t defaultChar) {
    if (src == nullptr) return 0;
    if (srcLen < 1) {
        size_t n = 0;
        while (src[n] != 0) ++n;
        if (n >= 0x7FFFFFFF) return 0;
        srcLen = static_cast<int>(n) + 1;
    }
    const uint32_t* table = packed_table();

    if (dst == nullptr) {
        // Bytes the conversion would store, up to and including the first
        // character that converts to 0.
        long total = 0;
        for (int i = 0; i < srcLen; ++i) {
            uint32_t e = table[src[i]];
            if (static_cast<int32_t>(e) > 0) {
                total += (e >> 24) + 1;
                continue;
            }
            uint32_t code = convert(src[i], defaultChar);
            total += code_len(code);
            if (code == 0) break;
        }
        return total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(total);
    }

    if (dstMax < 1) return 0;
    int count = 0;
    int i = 0;
    // Fast runs: characters [i, i + m) fit with three bytes to spare, so no
    // per-character room test and no branch on the length.  The spare byte a
    // one-byte code leaves just past itself is always overwritten by the next
    // character: a run stops short of the last source character, and the
    // three bytes to spare guarantee that the character after the run is
    // stored (exactly, by the loop below or the next run).
    for (;;) {
        long room = static_cast<long>(dstMax) - count - 3;
        long m = static_cast<long>(srcLen) - i - 1;
        if (room / 3 < m) m = room / 3;
        if (m <= 0) break;
        const uint16_t* p = src + i;
        const uint16_t* end = p + m;
        char* out = dst + count;
        for (; p < end; ++p) {
            uint32_t e = table[*p];
            if (static_cast<int32_t>(e) > 0) {
                uint32_t n1 = e >> 24;
                out[0] = static_cast<char>(e);
                out[1] = static_cast<char>(e >> 8);
                out[n1] = static_cast<char>(e >> 16);
                out += n1 + 1;
            } else {
                int n = put_exact(out, *p, defaultChar);
                if (n == 0) return static_cast<int>(out - dst);
                out += n;
            }
        }
        i += static_cast<int>(m);
        count = static_cast<int>(out - dst);
    }
    for (; i < srcLen; ++i) {
        uint32_t code = convert(src[i], defaultChar);
        int n = code_len(code);
        if (n > dstMax - count) break;
        setMultiBytes(dst + count, code);
        if (code == 0) break;  // terminator stored, not counted
        count += n;
    }
    return count;
}
