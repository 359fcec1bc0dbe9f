// JIS X 0208 / EUC-JP / Shift_JIS arithmetic and the half-width <-> full-width
// conversions of kana and ASCII. Byte values only in this file: it is also
// built by clang for fuzzing, without the EUC-JP execution charset.
#include "ut_codeconv.h"

#include <cstddef>

namespace {

// One (byte, JIS cell) pair of the half-width tables.
struct HalfPair {
    unsigned char byte;
    unsigned char cell;
};

// Half-width code (katakana order: modifier high) to JIS code, tried before
// the tables.
struct CodePair {
    unsigned short half;
    unsigned short jis;
};

// Symbols and half-width punctuation to JIS row 0x21.
constexpr HalfPair bkfk21[] = {
    {0x20, 0x21}, {0x21, 0x2A}, {0x22, 0x49}, {0x23, 0x74}, {0x24, 0x70}, {0x25, 0x73},
    {0x26, 0x75}, {0x27, 0x47}, {0x28, 0x4A}, {0x29, 0x4B}, {0x2A, 0x76}, {0x2B, 0x5C},
    {0x2C, 0x24}, {0x2D, 0x5D}, {0x2E, 0x25}, {0x2F, 0x3F}, {0x3A, 0x27}, {0x3B, 0x28},
    {0x3C, 0x63}, {0x3D, 0x61}, {0x3E, 0x64}, {0x3F, 0x29}, {0x40, 0x77}, {0x5B, 0x4E},
    {0x5C, 0x6F}, {0x5D, 0x4F}, {0x5E, 0x30}, {0x5F, 0x32}, {0x60, 0x2E}, {0x7B, 0x50},
    {0x7C, 0x43}, {0x7D, 0x51}, {0x7E, 0x31}, {0xA1, 0x23}, {0xA2, 0x56}, {0xA3, 0x57},
    {0xA4, 0x22}, {0xA5, 0x26}, {0xDE, 0x2B}, {0xDF, 0x2C},
};

// Half-width kana without mark to the katakana row (0x25) cells.
constexpr HalfPair bkfk25[] = {
    {0xB1, 0x22}, {0xB2, 0x24}, {0xB3, 0x26}, {0xB4, 0x28}, {0xB5, 0x2A},  // a i u e o
    {0xB6, 0x2B}, {0xB7, 0x2D}, {0xB8, 0x2F}, {0xB9, 0x31}, {0xBA, 0x33},  // ka row
    {0xBB, 0x35}, {0xBC, 0x37}, {0xBD, 0x39}, {0xBE, 0x3B}, {0xBF, 0x3D},  // sa row
    {0xC0, 0x3F}, {0xC1, 0x41}, {0xC2, 0x44}, {0xC3, 0x46}, {0xC4, 0x48},  // ta row
    {0xC5, 0x4A}, {0xC6, 0x4B}, {0xC7, 0x4C}, {0xC8, 0x4D}, {0xC9, 0x4E},  // na row
    {0xCA, 0x4F}, {0xCB, 0x52}, {0xCC, 0x55}, {0xCD, 0x58}, {0xCE, 0x5B},  // ha row
    {0xCF, 0x5E}, {0xD0, 0x5F}, {0xD1, 0x60}, {0xD2, 0x61}, {0xD3, 0x62},  // ma row
    {0xD4, 0x64}, {0xD5, 0x66}, {0xD6, 0x68},                              // ya yu yo
    {0xD7, 0x69}, {0xD8, 0x6A}, {0xD9, 0x6B}, {0xDA, 0x6C}, {0xDB, 0x6D},  // ra row
    {0xDC, 0x6F}, {0xDD, 0x73},                                            // wa n
    {0xA6, 0x72},                                                          // wo
    {0xA7, 0x21}, {0xA8, 0x23}, {0xA9, 0x25}, {0xAA, 0x27}, {0xAB, 0x29},  // small a-o
    {0xAC, 0x63}, {0xAD, 0x65}, {0xAE, 0x67},                              // small ya yu yo
    {0xAF, 0x43},                                                          // small tsu
    {0xE0, 0x70}, {0xE1, 0x71}, {0xE2, 0x75}, {0xE3, 0x76}, {0xE4, 0x6E},  // former kana
};

// Kana followed by the voiced mark 0xDE.
constexpr HalfPair fksde[] = {
    {0xB3, 0x74},                                                          // vu
    {0xB6, 0x2C}, {0xB7, 0x2E}, {0xB8, 0x30}, {0xB9, 0x32}, {0xBA, 0x34},  // ga row
    {0xBB, 0x36}, {0xBC, 0x38}, {0xBD, 0x3A}, {0xBE, 0x3C}, {0xBF, 0x3E},  // za row
    {0xC0, 0x40}, {0xC1, 0x42}, {0xC2, 0x45}, {0xC3, 0x47}, {0xC4, 0x49},  // da row
    {0xCA, 0x50}, {0xCB, 0x53}, {0xCC, 0x56}, {0xCD, 0x59}, {0xCE, 0x5C},  // ba row
};

// Kana followed by the semi-voiced mark 0xDF.
constexpr HalfPair fksdf[] = {
    {0xCA, 0x51}, {0xCB, 0x54}, {0xCC, 0x57}, {0xCD, 0x5A}, {0xCE, 0x5D},  // pa row
};

// Exact half-width codes settled before any table, in both byte orders.
const CodePair toktbl[] = {
    {0x20E2, 0x2575}, {0xE220, 0x2575},  // small ka
    {0x20E3, 0x2576}, {0xE320, 0x2576},  // small ke
    {0x20DE, 0x212B}, {0xDE20, 0x212B},  // voiced mark
    {0x20DF, 0x212C}, {0xDF20, 0x212C},  // semi-voiced mark
    {0xDEB3, 0x2574},                    // vu
    {0x20B0, 0x213C}, {0xB020, 0x213C},  // prolonged sound mark
};

// JIS codes whose half-width form is settled before the row lookups.
const CodePair scnvtbl[] = {
    {0x20DE, 0x212B},
    {0x20DF, 0x212C},
    {0xDEB3, 0x2574},
    {0x20B0, 0x213C},
};

template <size_t N>
int find_cell(const HalfPair (&tbl)[N], unsigned char cell) {
    for (size_t i = 0; i < N; i++)
        if (tbl[i].cell == cell) return tbl[i].byte;
    return -1;
}

// The half-width tables by byte, for kconve: the cell of the first pair with
// that byte, 0 for none (no cell is 0). kconve runs per character of every
// converted text, so it indexes these rather than scanning the pairs.
struct ByteCells {
    unsigned char cell[256];
};

template <size_t N>
constexpr ByteCells by_byte(const HalfPair (&tbl)[N]) {
    ByteCells x{};
    for (size_t i = N; i-- > 0;) x.cell[tbl[i].byte] = tbl[i].cell;
    return x;
}

constexpr ByteCells bkfk21_cells = by_byte(bkfk21);
constexpr ByteCells bkfk25_cells = by_byte(bkfk25);
constexpr ByteCells fksde_cells = by_byte(fksde);
constexpr ByteCells fksdf_cells = by_byte(fksdf);

// Table steps of kconve on a code in katakana order. Sets *kana when the
// result lies in the kana row. Returns the JIS code or -1.
int kconve_tables(unsigned short code, bool* kana) {
    unsigned char hi = code >> 8;
    unsigned char lo = code & 0xFF;
    int cell;
    *kana = false;
    if (hi == 0x20) {
        if ((cell = bkfk21_cells.cell[lo]) != 0) return 0x2100 + cell;
        if ((cell = bkfk25_cells.cell[lo]) != 0) {
            *kana = true;
            return 0x2500 + cell;
        }
        if (lo >= 0x30 && lo <= 0x7A) return 0x2300 + lo;  // digits and letters
        return -1;
    }
    if (hi == 0xDE && (cell = fksde_cells.cell[lo]) != 0) {
        *kana = true;
        return 0x2500 + cell;
    }
    if (hi == 0xDF && (cell = fksdf_cells.cell[lo]) != 0) {
        *kana = true;
        return 0x2500 + cell;
    }
    return -1;
}

}  // namespace

unsigned short chg_hi_low(unsigned int x) {
    return (unsigned short)(((x & 0xFF) << 8) | ((x >> 8) & 0xFF));
}

unsigned short jiseuc2(unsigned short jis) {
    return (unsigned short)(jis + 0x8080);
}

unsigned short jissft2(unsigned short jis) {
    unsigned int j1 = jis >> 8;
    unsigned int j2 = jis & 0xFF;
    unsigned int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned int s2;
    if (j1 & 1)
        s2 = j2 + (j2 >= 0x60 ? 0x20 : 0x1F);
    else
        s2 = j2 + 0x7E;
    return (unsigned short)(((s1 & 0xFF) << 8) | (s2 & 0xFF));
}

unsigned short mconve(unsigned short sjis) {
    unsigned int s1 = sjis >> 8;
    unsigned int s2 = sjis & 0xFF;
    unsigned int j1 = (s1 - (s1 <= 0x9F ? 0x70 : 0xB0)) << 1;
    unsigned int j2;
    if (s2 < 0x9F) {
        j1 -= 1;
        j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    } else {
        j2 = s2 - 0x7E;
    }
    return (unsigned short)(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

unsigned short eucsjis2(unsigned short euc) {
    return jissft2(euc & 0x7F7F);
}

int dakschk2(unsigned char c, unsigned char next) {
    if (next == 0xDE && c >= 0xB6 && c <= 0xC4) return 1;
    if ((next == 0xDE || next == 0xDF) && c >= 0xCA && c <= 0xCE) return 1;
    return 0;
}

int chkdaku2(int mode, unsigned char c, unsigned char next) {
    if (dakschk2(c, next)) return 1;
    return mode == 0 && c == 0xB3 && next == 0xDE;
}

unsigned short kconve(unsigned short code) {
    for (const CodePair& p : toktbl)
        if (p.half == code) return p.jis;

    bool kana;
    int jis = kconve_tables(code, &kana);
    if (jis >= 0) return (unsigned short)jis;

    // Retry with the bytes exchanged: a code in hiragana order lands here,
    // and its kana go to the hiragana row.
    jis = kconve_tables(chg_hi_low(code), &kana);
    if (jis < 0) return 0xFFFF;
    if (kana) jis = 0x2400 | (jis & 0xFF);
    return (unsigned short)jis;
}

namespace {

// kconve of every byte standing alone (no mark after it) as hkcvt codes it,
// in katakana order [0] and hiragana order [1]: hkcvt converts texts of any
// length, so it looks these up rather than searching the tables per byte.
struct LoneCodes {
    unsigned short jis[2][256];
};

const LoneCodes& lone_codes() {
    static const LoneCodes codes = [] {
        LoneCodes x{};
        for (int order = 0; order < 2; order++) {
            for (int c = 0; c < 256; c++) {
                unsigned short code = (unsigned short)((c << 8) | 0x20);
                if (order == 0) code = chg_hi_low(code);
                x.jis[order][c] = kconve(code);
            }
        }
        return x;
    }();
    return codes;
}

}  // namespace

int hkcvt(int mode, const char* src, int len, char* dst) {
    if (src == nullptr || dst == nullptr) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    const unsigned short* lone = lone_codes().jis[mode == 0 ? 0 : 1];
    int out = 0;
    int i = 0;
    while (i < len && s[i] != 0) {
        unsigned char c = s[i];
        unsigned char n = (i + 1 < len) ? s[i + 1] : 0;
        unsigned short jis;
        if (chkdaku2(mode, c, n)) {
            unsigned short code = (unsigned short)((c << 8) | n);
            if (mode == 0) code = chg_hi_low(code);
            jis = kconve(code);
            i += 2;
        } else {
            jis = lone[c];
            i += 1;
        }
        unsigned short euc = jiseuc2(jis);
        dst[out++] = (char)(euc >> 8);
        dst[out++] = (char)(euc & 0xFF);
    }
    return out;
}

void sconve(unsigned short* code) {
    unsigned short jis = *code;
    for (const CodePair& p : scnvtbl) {
        if (p.jis == jis) {
            *code = p.half;
            return;
        }
    }
    unsigned char row = jis >> 8;
    unsigned char cell = jis & 0xFF;
    int byte;
    if (row == 0x24 || row == 0x25) {
        if ((byte = find_cell(bkfk25, cell)) >= 0) {
            *code = (unsigned short)(0x2000 | byte);
            return;
        }
        if ((byte = find_cell(fksde, cell)) >= 0) {
            *code = (unsigned short)(0xDE00 | byte);
            return;
        }
        if ((byte = find_cell(fksdf, cell)) >= 0) {
            *code = (unsigned short)(0xDF00 | byte);
            return;
        }
    } else if (row == 0x21) {
        if ((byte = find_cell(bkfk21, cell)) >= 0) {
            *code = (unsigned short)(0x2000 | byte);
            return;
        }
    } else if (row == 0x23) {
        bool digit = cell >= 0x30 && cell <= 0x39;
        bool letter = (cell >= 0x41 && cell <= 0x5A) || (cell >= 0x61 && cell <= 0x7A);
        if (digit || letter) {
            *code = (unsigned short)(0x2000 | cell);
            return;
        }
    }
    *code = 0xFFFF;
}

void lower_case_chr(unsigned char* c) {
    if (*c >= 'A' && *c <= 'Z') *c = (unsigned char)(*c + ('a' - 'A'));
}

void conve_lower_ank(char* p, int n) {
    if (p == nullptr) return;
    for (int i = 0; i < n && p[i] != 0; i++) {
        unsigned char c = (unsigned char)p[i];
        lower_case_chr(&c);
        p[i] = (char)c;
    }
}

int Z2H(const char* src, char* dst) {
    if (dst == nullptr) return 0;
    int out = 0;
    if (src == nullptr) {
        dst[0] = 0;
        return 0;
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    size_t i = 0;
    while (s[i] != 0) {
        unsigned short half;
        if (s[i] > 0x80) {
            if (s[i + 1] == 0) {
                // A lead byte cut off by the terminator: no character to
                // convert. It becomes the mark of a character without a
                // half-width form, so validation refuses the text.
                half = 0xFFFF;
                i += 1;
            } else {
                half = mconve((unsigned short)((s[i] << 8) | s[i + 1]));
                sconve(&half);
                i += 2;
            }
        } else {
            half = (unsigned short)(0x2000 | s[i]);
            i += 1;
        }
        unsigned char c = half & 0xFF;
        unsigned char mod = half >> 8;
        lower_case_chr(&c);
        dst[out++] = (char)c;
        if (mod != 0x20) dst[out++] = (char)mod;
    }
    dst[out] = 0;
    return out;
}
