// Key table text reader and writer. This file holds only ASCII literals: it is
// also built by the fuzzing toolchain, which has no EUC-JP execution charset.
#include "key_text.h"

#include <cstdint>
#include <cstring>

#include "ut_hex.h"

namespace {

enum { INDEX_VALUES = 2 * KEY_STATES, RESERVED_AFTER = 12, RESERVED_CHARS = 64 };

// Digit value of every byte, or -1.
struct HexTable {
    signed char v[256];
    HexTable() {
        for (int i = 0; i < 256; ++i) v[i] = -1;
        for (int i = 0; i < 10; ++i) v['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            v['a' + i] = static_cast<signed char>(10 + i);
            v['A' + i] = static_cast<signed char>(10 + i);
        }
    }
};
const HexTable kHex;

// Bytes skipped before a digit. NUL is the end of the text, and bytes of 0x80
// and above are never separators.
inline bool IsSeparator(unsigned char c) {
    return (c != 0 && c <= 32) || c == ',' || c == '#' || c == '/';
}

struct Reader {
    const unsigned char* p;
    const unsigned char* end;

    // One four-digit value; false at the end of the text or on a non-digit.
    bool Value(uint16_t* out) {
        // Compact text: four digits in a row, nothing to skip.
        if (end - p >= 4) {
            const int a = kHex.v[p[0]], b = kHex.v[p[1]], c = kHex.v[p[2]], d = kHex.v[p[3]];
            if ((a | b | c | d) >= 0) {
                *out = static_cast<uint16_t>((a << 12) | (b << 8) | (c << 4) | d);
                p += 4;
                return true;
            }
        }
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            while (p < end && IsSeparator(*p)) ++p;
            if (p == end) return false;
            int d = kHex.v[*p];
            if (d < 0) return false;  // also NUL
            v = (v << 4) | static_cast<unsigned>(d);
            ++p;
        }
        *out = static_cast<uint16_t>(v);
        return true;
    }

    // Two values: in compact text eight digits in a row are converted
    // together, otherwise each as by Value.
    bool Pair(uint16_t* a, uint16_t* b) {
        if (end - p >= 8 && aut_hex8(p, a, b)) {
            p += 8;
            return true;
        }
        return Value(a) && Value(b);
    }

    // Exactly n bytes, none of them the terminator.
    bool Skip(size_t n) {
        if (static_cast<size_t>(end - p) < n) return false;
        if (std::memchr(p, 0, n)) return false;
        p += n;
        return true;
    }
};

// The two lower-case digits of every byte value: a value is two copies.
constexpr char kDigits[] = "0123456789abcdef";
struct PairTable {
    char v[256][2];
    constexpr PairTable() : v() {
        for (int i = 0; i < 256; ++i) {
            v[i][0] = kDigits[i >> 4];
            v[i][1] = kDigits[i & 0xF];
        }
    }
};
constexpr PairTable kPairs;

inline char* PutValue(char* out, uint16_t v) {
    std::memcpy(out, kPairs.v[v >> 8], 2);
    std::memcpy(out + 2, kPairs.v[v & 0xFF], 2);
    return out + 4;
}

}  // namespace

int KeyIndexIsValid(const FKEYINDEX* index) {
    unsigned prev = 0;
    for (int s = 0; s < KEY_STATES; ++s) {
        if (index->st[s].start != prev || index->st[s].end < index->st[s].start) return 0;
        prev = index->st[s].end;
    }
    return prev <= KEY_TABLE_MAX ? 1 : 0;
}

int KeyTextRead(const char* text, size_t len, FKEYINDEX* index, FKEYASSIGNDATA* records) {
    if (!text) return 0;
    Reader r{reinterpret_cast<const unsigned char*>(text),
             reinterpret_cast<const unsigned char*>(text) + len};

    uint16_t values[INDEX_VALUES];
    for (int i = 0; i < INDEX_VALUES; ++i) {
        if (i == RESERVED_AFTER && !r.Skip(RESERVED_CHARS)) return 0;
        if (!r.Value(&values[i])) return 0;
    }
    FKEYINDEX parsed;
    for (int s = 0; s < KEY_STATES; ++s) {
        parsed.st[s].start = values[2 * s];
        parsed.st[s].end = values[2 * s + 1];
    }
    // Records are written by position, so an index out of shape must never reach them.
    if (!KeyIndexIsValid(&parsed)) return 0;
    *index = parsed;

    for (int s = 0; s < KEY_STATES; ++s) {
        for (unsigned pos = parsed.st[s].start; pos < parsed.st[s].end; ++pos) {
            FKEYASSIGNDATA& rec = records[pos];
            static_assert(KEY_SLOTS == 4, "the keys are read four at a time");
            if (r.end - r.p >= 16 && aut_hex16(r.p, rec.key)) {
                r.p += 16;
            } else if (!r.Pair(&rec.key[0], &rec.key[1]) || !r.Pair(&rec.key[2], &rec.key[3])) {
                return 0;
            }
            if (!r.Value(&rec.function)) return 0;
        }
    }
    return 1;
}

int set_current_sty_key_main(const char* text, FKEYINDEX* index, FKEYASSIGNDATA* records) {
    if (!text) return 0;
    return KeyTextRead(text, std::strlen(text), index, records);
}

int get_current_sty_key_main(const FKEYINDEX* index, const FKEYASSIGNDATA* records, char* buf) {
    buf[0] = '\0';
    if (!KeyIndexIsValid(index)) return 0;
    char* out = buf;
    for (int i = 0; i < INDEX_VALUES; ++i) {
        if (i == RESERVED_AFTER) {
            std::memset(out, 'f', RESERVED_CHARS);
            out += RESERVED_CHARS;
        }
        const FKEYSTATEINDEX& e = index->st[i / 2];
        out = PutValue(out, (i & 1) ? e.end : e.start);
    }
    for (int s = 0; s < KEY_STATES; ++s) {
        for (unsigned pos = index->st[s].start; pos < index->st[s].end; ++pos) {
            const FKEYASSIGNDATA& rec = records[pos];
            aut_put_hex16(rec.key, out);
            out = PutValue(out + 16, rec.function);
        }
    }
    *out = '\0';
    return static_cast<int>(out - buf);
}
