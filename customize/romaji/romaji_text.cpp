// Romaji table text reader and writer. This file reads outside input (style
// files, the server) and is also built by the fuzzing tools: keep it free of
// non-ASCII literals.
#include "romaji_text.h"

#include <cstring>

#include "ut_hex.h"

namespace {

// Digit value of each byte, 0xFF for bytes that are not hexadecimal digits.
struct HexTable {
    unsigned char v[256];
    constexpr HexTable() : v() {
        for (int i = 0; i < 256; ++i) v[i] = 0xFF;
        for (int i = 0; i < 10; ++i) v['0' + i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 6; ++i) {
            v['a' + i] = static_cast<unsigned char>(10 + i);
            v['A' + i] = static_cast<unsigned char>(10 + i);
        }
    }
};
constexpr HexTable kHex;
constexpr char kDigits[] = "0123456789abcdef";

// Sequential reader of fixed-width fields.
struct Cursor {
    const unsigned char* p;
    const unsigned char* end;

    size_t Left() const { return static_cast<size_t>(end - p); }

    // A field of width digits. Cut short by the end of the text it takes the
    // digits present; no digits or a non-hexadecimal digit make it invalid.
    // Always moves past the whole field (or to the end of the text).
    bool Field(int width, unsigned int& value) {
        const size_t n = Left() < static_cast<size_t>(width) ? Left() : static_cast<size_t>(width);
        unsigned int v = 0;
        unsigned int bad = (n == 0) ? 0x80 : 0;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char d = kHex.v[p[i]];
            bad |= d;
            v = (v << 4) | (d & 0x0F);
        }
        p += n;
        if (bad & 0x80) {
            value = 0;
            return false;
        }
        value = v;
        return true;
    }

    // A 32-bit field: two 16-bit halves, each 0 when invalid.
    unsigned int Word() {
        unsigned int hi = 0, lo = 0;
        Field(4, hi);
        Field(4, lo);
        return (hi << 16) | lo;
    }

    // Exactly four digits, which the caller has checked are present.
    unsigned int Four() {
        const unsigned char a = kHex.v[p[0]], b = kHex.v[p[1]], c = kHex.v[p[2]], d = kHex.v[p[3]];
        p += 4;
        if ((a | b | c | d) & 0x80) return 0;
        return (static_cast<unsigned int>(a) << 12) | (static_cast<unsigned int>(b) << 8) |
               (static_cast<unsigned int>(c) << 4) | d;
    }

    unsigned int Two() {
        const unsigned char a = kHex.v[p[0]], b = kHex.v[p[1]];
        p += 2;
        if ((a | b) & 0x80) return 0;
        return (static_cast<unsigned int>(a) << 4) | b;
    }
};

void Reject(tag_RomaKanaInfo* info) {
    std::memset(info, 0, sizeof(*info));
    info->flags = RK_FLAG_CASE_FOLD;
}

// The two lower-case digits of every byte value.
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

// width digits (2, 4 or 8) of v, two at a time.
char* Put(char* out, unsigned int v, int width) {
    for (int i = width - 2; i >= 0; i -= 2) {
        std::memcpy(out + i, kPairs.v[v & 0xFF], 2);
        v >>= 8;
    }
    return out + width;
}

}  // namespace

unsigned short S2H(const char* text, int n) {
    if (text == nullptr || n <= 0 || text[0] == '\0') return 0xFFFF;
    unsigned int v = 0;
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        const unsigned char d = kHex.v[static_cast<unsigned char>(text[i])];
        if (d == 0xFF) return 0xFFFF;
        v = (v << 4) | d;
    }
    return static_cast<unsigned short>(v);
}

namespace {

// Sort group of an entry's first character: below 0x20 first, then each
// class 0x20-0x7F in turn, then everything above.
int FirstGroup(uint16_t c) {
    if (c < RK_INDEX_FIRST) return 0;
    if (c < RK_INDEX_FIRST + RK_INDEX_WORDS) return 1 + (c - RK_INDEX_FIRST);
    return 1 + RK_INDEX_WORDS;
}

// True when the index words are the ones the engine keeps for these entries:
// the entries come in the order of their first characters' groups, and each
// class's word holds the position after every entry that sorts before the
// class and the number of entries starting with its character. A word that
// is off makes lookups miss entries, and an insertion or removal (which
// shifts the words by the entry's first character) moves it further off.
bool IndexMatches(const tag_RomaKanaInfo& t) {
    uint32_t below = 0, per[RK_INDEX_WORDS] = {};
    int last = 0;
    for (uint32_t i = 0; i < t.count; ++i) {
        const int g = FirstGroup(t.chars[t.pairs[i].offset]);
        if (g < last) return false;
        last = g;
        if (g == 0)
            ++below;
        else if (g <= RK_INDEX_WORDS)
            ++per[g - 1];
    }
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        if (t.index[k] != ((below << 16) | per[k])) return false;
        below += per[k];
    }
    return true;
}

int Parse(const char* text, size_t len, tag_RomaKanaInfo* info) {
    std::memset(info, 0, sizeof(*info));
    if (text == nullptr) {
        Reject(info);
        return 0;
    }
    const void* nul = std::memchr(text, '\0', len);
    if (nul != nullptr) len = static_cast<size_t>(static_cast<const char*>(nul) - text);

    Cursor in{reinterpret_cast<const unsigned char*>(text),
              reinterpret_cast<const unsigned char*>(text) + len};
    unsigned int count = in.Word();
    if (count > RK_MAX_ENTRIES) count = RK_MAX_ENTRIES;
    info->count = count;
    info->flags = in.Word();
    for (int k = 0; k < RK_INDEX_WORDS; ++k) info->index[k] = in.Word();

    // Pairs and characters must be wholly inside the text.
    if (in.Left() < static_cast<size_t>(count) * 8) {
        Reject(info);
        return 0;
    }
    unsigned int next = 0;
    for (unsigned int i = 0; i < count; ++i) {
        tag_RomaKanaPair& p = info->pairs[i];
        const unsigned int offset = in.Four();
        const unsigned int rl = in.Two();
        const unsigned int kl = in.Two();
        if (rl < 1 || rl > RK_MAX_ROMA || kl > RK_MAX_KANA || (i > 0 && offset != next) ||
            offset + rl + kl > RK_MAX_CHARS) {
            Reject(info);
            return 0;
        }
        p.offset = static_cast<uint16_t>(offset);
        p.romaLen = static_cast<uint8_t>(rl);
        p.kanaLen = static_cast<uint8_t>(kl);
        next = offset + rl + kl;
    }
    if (count > 0) {
        const unsigned int first = info->pairs[0].offset;
        const size_t chars = next - first;
        if (in.Left() < chars * 4) {
            Reject(info);
            return 0;
        }
        uint16_t* dst = &info->chars[first];
        size_t i = 0;
        for (; i + 4 <= chars && aut_hex16(in.p, &dst[i]); i += 4) in.p += 16;
        for (; i + 2 <= chars; i += 2) {
            if (aut_hex8(in.p, &dst[i], &dst[i + 1])) {
                in.p += 8;
            } else {
                dst[i] = static_cast<uint16_t>(in.Four());
                dst[i + 1] = static_cast<uint16_t>(in.Four());
            }
        }
        if (i < chars) dst[i] = static_cast<uint16_t>(in.Four());
    }
    if (!IndexMatches(*info)) {
        Reject(info);
        return 0;
    }
    return 1;
}

}  // namespace

int RmjTextRead(const char* text, size_t len, tag_RomaKanaInfo* info) {
    if (info == nullptr) return 0;
    const int ok = Parse(text, len, info);
    RmjTableChanged();  // the block was rewritten, accepted or not
    return ok;
}

int RmjTextRead(const char* text, tag_RomaKanaInfo* info) {
    return RmjTextRead(text, text ? std::strlen(text) : 0, info);
}

int RmjTextWrite(const tag_RomaKanaInfo* info, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    if (info == nullptr || info->count > RK_MAX_ENTRIES) return 0;
    const unsigned int count = info->count;
    size_t chars = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const tag_RomaKanaPair& p = info->pairs[i];
        if (p.offset + p.romaLen + p.kanaLen > RK_MAX_CHARS) return 0;
        chars += p.romaLen + p.kanaLen;
    }
    const size_t need = 8 + 8 + 8 * RK_INDEX_WORDS + 8 * static_cast<size_t>(count) + 4 * chars;
    if (need + 1 > size) return 0;

    char* out = buffer;
    out = Put(out, info->count, 8);
    out = Put(out, info->flags, 8);
    for (int k = 0; k < RK_INDEX_WORDS; ++k) out = Put(out, info->index[k], 8);
    for (unsigned int i = 0; i < count; ++i) {
        const tag_RomaKanaPair& p = info->pairs[i];
        out = Put(out, p.offset, 4);
        out = Put(out, p.romaLen, 2);
        out = Put(out, p.kanaLen, 2);
    }
    for (unsigned int i = 0; i < count; ++i) {
        const tag_RomaKanaPair& p = info->pairs[i];
        const uint16_t* src = &info->chars[p.offset];
        const int n = p.romaLen + p.kanaLen;
        int k = 0;
        for (; k + 4 <= n; k += 4, out += 16) aut_put_hex16(src + k, out);
        for (; k < n; ++k) out = Put(out, src[k], 4);
    }
    *out = '\0';
    return static_cast<int>(out - buffer);
}
