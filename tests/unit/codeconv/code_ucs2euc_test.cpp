// Per-character UCS-2 to EUC-JP conversion, checked against glibc iconv.
#include "codeconv.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Case {
    uint16_t ucs;
    uint32_t euc;
};

TEST(CodeUcs2Euc, KnownCharacters) {
    const Case cases[] = {
        // ASCII, hiragana, half-width katakana, JIS X 0212 (before rows 89-92)
        {0x0041, 0x41},
        {0x007E, 0x7E},
        {0x3042, 0xA4A2},
        {0xFF71, 0x8EB1},
        {0xFF61, 0x8EA1},
        {0xFF9F, 0x8EDF},
        {0x4E28, 0x8FB0A9},
        // code page 932 reading of the JIS X 0208 plane
        {0xFF5E, 0xA1C1},
        {0xFF3C, 0xA1C0},
        {0x2225, 0xA1C2},
        {0xFF5C, 0xA1C3},
        {0xFF0D, 0xA1DD},
        {0xFFE5, 0xA1EF},
        {0xFFE0, 0xA1F1},
        {0xFFE1, 0xA1F2},
        {0xFFE2, 0xA2CC},
        {0x3013, 0xA2AE},
        {0x2460, 0xADA1},
        // rows 1-8 before row 13, row 13 before JIS X 0212
        {0x221A, 0xA2E5},
        {0x2116, 0xADE2},
        // like their full-width forms, and the near equivalents
        {0x00A2, 0xA1F1},
        {0x00A3, 0xA1F2},
        {0x00AC, 0xA2CC},
        {0x00A5, 0x5C},
        {0x00AD, 0x2D},
        {0x00B2, 0x32},
        {0x00B3, 0x33},
        {0x00B9, 0x31},
        {0x00D0, 0x44},
        {0x00B5, 0xA6CC},
        {0x00B7, 0xA1A6},
        {0x00AB, 0xA2E3},
        {0x00BB, 0xA2E4},
        // IBM extension characters without a JIS X 0212 code
        {0x2170, 0x93A1},
        {0xFFE4, 0x93B6},
        {0x9ED1, 0x97AC},
        // unmapped inside the blocks
        {0x0080, 0xA2AE},
        {0x2014, 0xA2AE},
        {0x9FFF, 0xA2AE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_ucs2euc(c.ucs, 0), c.euc) << std::hex << "U+" << c.ucs;
    }
}

TEST(CodeUcs2Euc, DefaultCharacter) {
    const uint16_t def = 0x2222;
    // Table value 0 and everything outside the five blocks give the default.
    for (uint16_t u :
         {0x2016, 0x203E, 0x2212, 0x301C, 0xFFFE, 0xFFFF,  // hold 0
          0x0460, 0x1FFF, 0x2680, 0x2FFF, 0x3400, 0x4DFF, 0xA000, 0xE000, 0xF929, 0xFA0E, 0xFEFF}) {
        EXPECT_EQ(code_ucs2euc(u, def), def) << std::hex << "U+" << u;
        EXPECT_EQ(code_ucs2euc(u, 0), 0u) << std::hex << "U+" << u;
    }
    // Below 0x80 the value itself, the NUL included; block edges use the tables.
    EXPECT_EQ(code_ucs2euc(0x0000, def), 0u);
    EXPECT_EQ(code_ucs2euc(0x007F, def), 0x7Fu);
    EXPECT_EQ(code_ucs2euc(0x045F, def), 0x8FA7FEu);  // last cell of the first block
    EXPECT_EQ(code_ucs2euc(0x2000, def), 0xA2AEu);
    EXPECT_EQ(code_ucs2euc(0x4E00, def), 0xB0ECu);
    EXPECT_EQ(code_ucs2euc(0xFF00, def), 0xA2AEu);
}

// iconv of one character, as a big-endian number; -1 when it does not convert.
long iconv_one(iconv_t cd, uint16_t u) {
    char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = sizeof in, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return -1;
    long v = 0;
    for (char* p = out; p < op; ++p) v = v << 8 | static_cast<unsigned char>(*p);
    return v;
}

bool in_blocks(uint32_t u) {
    return (u >= 0x0080 && u <= 0x045F) || (u >= 0x2000 && u <= 0x267F) ||
           (u >= 0x3000 && u <= 0x33FF) || (u >= 0x4E00 && u <= 0x9FFF) || u >= 0xFF00;
}

// IBM extension Shift_JIS code (0xFA40-0xFC4B) to JIS by the Shift_JIS
// arithmetic, with 0x8080 set.
uint32_t ibm_value(uint32_t sjis) {
    uint32_t s1 = sjis >> 8, s2 = sjis & 0xFF;
    uint32_t pair = s1 - (s1 < 0xA0 ? 0x70 : 0xB0);
    uint32_t j1, j2;
    if (s2 < 0x9F) {
        j1 = pair * 2 - 1;
        j2 = s2 - (s2 < 0x7F ? 0x1F : 0x20);
    } else {
        j1 = pair * 2;
        j2 = s2 - 0x7E;
    }
    return (j1 << 8 | j2) | 0x8080;
}

// Where our reading departs from glibc's EUC-JP-MS. -2 stands for "the IBM
// value of the character's code page 932 code".
struct Departure {
    uint16_t first, last;
    long euc;
};
const long kIbm = -2;
const Departure kDepartures[] = {
    // C1 controls are no EUC characters here
    {0x0080, 0x009F, 0xA2AE},
    // near equivalents
    {0x00AB, 0x00AB, 0xA2E3},
    {0x00BB, 0x00BB, 0xA2E4},
    {0x00AD, 0x00AD, 0x2D},
    {0x00B2, 0x00B2, 0x32},
    {0x00B3, 0x00B3, 0x33},
    {0x00B9, 0x00B9, 0x31},
    {0x00B5, 0x00B5, 0xA6CC},
    {0x00B7, 0x00B7, 0xA1A6},
    {0x00D0, 0x00D0, 0x44},
    // 0xA1BD reads as U+2015 in code page 932
    {0x2014, 0x2014, 0xA2AE},
    // characters that hold 0
    {0x2016, 0x2016, 0},
    {0x203E, 0x203E, 0},
    {0x2212, 0x2212, 0},
    {0x301C, 0x301C, 0},
    {0xFFFE, 0xFFFF, 0},
    // EUC-JP-MS gives the JIS X 0212 broken bar; JIS0212 holds U+00A6 there
    {0xFFE4, 0xFFE4, kIbm},
};

// Every code point against an independent derivation through iconv: outside
// the five blocks the default; inside, EUC-JP-MS's encoding, with 0xA2AE where
// it has none, the IBM value where it falls back on its IBM extension area
// (0x8FF3F3-0x8FF4FE: characters JIS X 0212 lacks), and the departures above.
TEST(CodeUcs2Euc, WholeRangeAgainstIconv) {
    iconv_t ms = iconv_open("EUC-JP-MS", "UCS-2LE");
    iconv_t cp = iconv_open("CP932", "UCS-2LE");
    ASSERT_NE(ms, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(cp, reinterpret_cast<iconv_t>(-1));

    const uint16_t def = 0x2222;
    std::vector<std::string> bad;
    int ibm_count = 0, fill_count = 0;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const uint16_t ucs = static_cast<uint16_t>(u);
        long want;
        if (u < 0x80) {
            want = u;
        } else if (!in_blocks(u)) {
            want = def;
        } else {
            want = iconv_one(ms, ucs);
            for (const Departure& d : kDepartures)
                if (u >= d.first && u <= d.last) want = d.euc;
            if (want == -1) want = 0xA2AE;
            if (want >= 0x8FF3F3 && want <= 0x8FF4FE) want = kIbm;
            if (want == kIbm) {
                long sjis = iconv_one(cp, ucs);
                ASSERT_TRUE(sjis >= 0xFA40 && sjis <= 0xFC4B) << std::hex << "U+" << u;
                want = ibm_value(static_cast<uint32_t>(sjis));
                ++ibm_count;
            }
            if (want == 0) want = def;
            if (want == 0xA2AE && u != 0x3013) ++fill_count;
        }
        long got = code_ucs2euc(ucs, def);
        if (got != want && bad.size() < 20) {
            char line[64];
            snprintf(line, sizeof line, "U+%04X: got %lX, want %lX", u, got, want);
            bad.push_back(line);
        }
    }
    iconv_close(ms);
    iconv_close(cp);
    for (const std::string& b : bad) ADD_FAILURE() << b;
    EXPECT_EQ(ibm_count, 60);
    EXPECT_GT(fill_count, 10000);  // the fill is real, not an iconv outage
}

}  // namespace
