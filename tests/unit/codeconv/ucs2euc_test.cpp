// UCS-2 string to EUC-JP: measuring, converting, terminator and bounds.
#include "codeconv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// UCS-2 copy of a UTF-16 literal, terminator included.
std::vector<uint16_t> U(const char16_t* s) {
    std::vector<uint16_t> v;
    while (*s != 0) v.push_back(static_cast<uint16_t>(*s++));
    v.push_back(0);
    return v;
}

const unsigned char kGuard = 0xCC;

TEST(MultiBytes, LengthAndBytes) {
    struct {
        uint32_t code;
        int len;
        const char* bytes;
    } cases[] = {
        {0x00, 1, "\x00"},
        {0x41, 1, "A"},
        {0xFF, 1, "\xFF"},
        {0x100, 2, "\x01\x00"},
        {0xA4A2, 2, "\xA4\xA2"},
        {0x10000, 3, "\x01\x00\x00"},
        {0x8FB0A9, 3, "\x8F\xB0\xA9"},
        {0x1000000, 4, "\x01\x00\x00\x00"},
        {0x80000000, 4, "\x80\x00\x00\x00"},
        {0xFFFFFFFF, 4, "\xFF\xFF\xFF\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getMultiBytesLen(c.code), c.len) << std::hex << c.code;
        char buf[8];
        memset(buf, kGuard, sizeof buf);
        setMultiBytes(buf, c.code);
        EXPECT_EQ(std::string(buf, c.len), std::string(c.bytes, c.len)) << std::hex << c.code;
        EXPECT_EQ(static_cast<unsigned char>(buf[c.len]), kGuard) << std::hex << c.code;
    }
}

TEST(Ucs2Euc, NullSource) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ucs2euc(nullptr, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(ucs2euc(nullptr, 3, buf, sizeof buf, 0), 0);
    EXPECT_EQ(buf[0], 'x');
}

TEST(Ucs2Euc, Measuring) {
    std::vector<uint16_t> a = U(u"あ");
    EXPECT_EQ(ucs2euc(a.data(), 0, nullptr, 0, 0), 3);  // two bytes and the terminator
    EXPECT_EQ(ucs2euc(a.data(), -5, nullptr, 0, 0), 3);
    EXPECT_EQ(ucs2euc(a.data(), 1, nullptr, 0, 0), 2);  // no terminator within srcLen

    std::vector<uint16_t> mix = U(u"Aあｱ丨");  // 1 + 2 + 2 + 3 bytes
    EXPECT_EQ(ucs2euc(mix.data(), 0, nullptr, 0, 0), 9);
    EXPECT_EQ(ucs2euc(mix.data(), 4, nullptr, 0, 0), 8);

    // The output ends at the first character that converts to 0, as converting does.
    const uint16_t gap[] = {0x3042, 0x301C, 0x3044, 0};
    EXPECT_EQ(ucs2euc(gap, 3, nullptr, 0, 0), 3);
    EXPECT_EQ(ucs2euc(gap, 0, nullptr, 0, 0), 3);
    EXPECT_EQ(ucs2euc(gap, 0, nullptr, 0, '?'), 6);  // default '?' keeps it going
    std::vector<uint16_t> empty = U(u"");
    EXPECT_EQ(ucs2euc(empty.data(), 0, nullptr, 0, 0), 1);
}

TEST(Ucs2Euc, ConvertsAndTerminates) {
    std::vector<uint16_t> mix = U(u"Aあｱ丨ー");
    const std::string want = "Aあｱ\x8F\xB0\xA9ー";  // narrow literals are EUC-JP
    char buf[32];

    memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(ucs2euc(mix.data(), 0, buf, sizeof buf, 0), static_cast<int>(want.size()));
    EXPECT_EQ(std::string(buf), want);  // terminated

    // srcLen short of the terminator: same bytes, no terminator written.
    memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(ucs2euc(mix.data(), 5, buf, sizeof buf, 0), static_cast<int>(want.size()));
    EXPECT_EQ(std::string(buf, want.size()), want);
    EXPECT_EQ(static_cast<unsigned char>(buf[want.size()]), kGuard);

    // A character converting to 0 ends the output like a terminator.
    const uint16_t gap[] = {0x3042, 0x301C, 0x3044};
    memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(ucs2euc(gap, 3, buf, sizeof buf, 0), 2);
    EXPECT_EQ(std::string(buf, 3), std::string("あ", 2) + '\0');
    EXPECT_EQ(static_cast<unsigned char>(buf[3]), kGuard);

    // A non-zero default stands in for unmapped characters.
    memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(ucs2euc(gap, 3, buf, sizeof buf, 0xA2A3), 6);
    EXPECT_EQ(std::string(buf, 6), "あ\xA2\xA3い");
}

// For every dstMax, only whole characters that fit are stored, nothing lands
// at or past dstMax, and the result is the count of bytes stored.
TEST(Ucs2Euc, NeverWritesPastDstMax) {
    std::vector<uint16_t> mix = U(u"Aあ丨ｱ");  // sizes 1, 2, 3, 2 and the terminator
    const std::string full("Aあ\x8F\xB0\xA9ｱ", 8);
    const int ends[] = {1, 3, 6, 8};  // byte counts after each whole character
    for (int max = 1; max <= 12; ++max) {
        int fit = 0;
        for (int e : ends)
            if (e <= max) fit = e;
        for (int srcLen : {0, 4}) {
            unsigned char buf[16];
            memset(buf, kGuard, sizeof buf);
            int n = ucs2euc(mix.data(), srcLen, reinterpret_cast<char*>(buf), max, 0);
            EXPECT_EQ(n, fit) << "dstMax " << max << " srcLen " << srcLen;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), fit), full.substr(0, fit));
            // The terminator is stored only when it fits and was asked for.
            bool terminated = srcLen == 0 && max >= 9;
            EXPECT_EQ(buf[fit], terminated ? 0 : kGuard) << "dstMax " << max;
            for (int i = fit + 1; i < 16; ++i)
                ASSERT_EQ(buf[i], kGuard) << "dstMax " << max << " byte " << i;
        }
    }
}

// Reference model: whole characters from code_ucs2euc while they fit, up to
// and including the first 0 code.  Returns the bytes that must be stored and
// sets *count to the expected result.
std::string model(const std::vector<uint16_t>& src, int srcLen, int dstMax, uint16_t def,
                  int* count) {
    std::string out;
    *count = 0;
    for (int i = 0; i < srcLen; ++i) {
        uint32_t code = code_ucs2euc(src[i], def);
        int n = getMultiBytesLen(code);
        if (static_cast<int>(out.size()) + n > dstMax) break;
        char b[4];
        setMultiBytes(b, code);
        out.append(b, n);
        if (code == 0) return out;
        *count += n;
    }
    return out;
}

// Long mixed text (one to three bytes, unmapped characters, a NUL inside)
// against the model for many room sizes, lengths and default characters.
TEST(Ucs2Euc, LongTextMatchesPerCharacterModel) {
    const uint16_t pool[] = {0x41,   0x7E,   0x3042, 0x6F22, 0xFF71, 0x4E28, 0x9ED1,
                             0x2170, 0x301C, 0x0460, 0x00A5, 0x20,   0x8FBC, 0xFF9F};
    std::vector<uint16_t> text;
    uint32_t seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        text.push_back(pool[(seed >> 16) % (sizeof pool / sizeof pool[0])]);
    }
    text.push_back(0);
    text.push_back(0x3042);  // after the NUL: never reached when srcLen covers the NUL
    const int total = static_cast<int>(text.size());
    std::vector<unsigned char> buf(2000);
    for (uint16_t def : {uint16_t(0), uint16_t('?'), uint16_t(0xA2A3)}) {
        for (int srcLen : {1, 2, 3, 7, 64, 300, 301, total}) {
            for (int max = 1; max <= 1000; max += (max < 40 ? 1 : 37)) {
                int want_count;
                std::string want = model(text, srcLen, max, def, &want_count);
                std::fill(buf.begin(), buf.end(), kGuard);
                int got =
                    ucs2euc(text.data(), srcLen, reinterpret_cast<char*>(buf.data()), max, def);
                ASSERT_EQ(got, want_count)
                    << "def " << def << " srcLen " << srcLen << " dstMax " << max;
                ASSERT_EQ(std::string(reinterpret_cast<char*>(buf.data()), want.size()), want)
                    << "def " << def << " srcLen " << srcLen << " dstMax " << max;
                for (size_t k = want.size(); k < buf.size(); ++k)
                    ASSERT_EQ(buf[k], kGuard) << "dstMax " << max << " byte " << k;
            }
            // Measuring agrees with what converting into ample room stores.
            int want_count;
            std::string want = model(text, srcLen, 1 << 20, def, &want_count);
            EXPECT_EQ(ucs2euc(text.data(), srcLen, nullptr, 0, def), static_cast<int>(want.size()))
                << "def " << def << " srcLen " << srcLen;
        }
    }
}

// Every code point through the string function gives code_ucs2euc's bytes.
TEST(Ucs2Euc, EveryCodePointAsString) {
    for (uint16_t def : {uint16_t(0), uint16_t(0x2222)}) {
        for (uint32_t u = 1; u <= 0xFFFF; ++u) {
            const uint16_t src[] = {static_cast<uint16_t>(u), 0x41, 0x41, 0x41};
            uint32_t code = code_ucs2euc(src[0], def);
            int n = code == 0 ? 0 : getMultiBytesLen(code);
            char want[8], got[8];
            setMultiBytes(want, code);
            ASSERT_EQ(ucs2euc(src, 1, got, sizeof got, def), n) << std::hex << "U+" << u;
            ASSERT_EQ(memcmp(got, want, code == 0 ? 1 : n), 0) << std::hex << "U+" << u;
            // Inside a run of following characters too.
            ASSERT_EQ(ucs2euc(src, 4, got, sizeof got, def), code == 0 ? 0 : n + 3)
                << std::hex << "U+" << u;
            ASSERT_EQ(memcmp(got, want, code == 0 ? 1 : n), 0) << std::hex << "U+" << u;
        }
    }
}

// A destination without room receives nothing, instead of an unbounded write.
TEST(Ucs2Euc, NoRoomStoresNothing) {
    std::vector<uint16_t> a = U(u"あい");
    for (int max : {0, -1}) {
        char buf[8];
        memset(buf, kGuard, sizeof buf);
        EXPECT_EQ(ucs2euc(a.data(), 0, buf, max, 0), 0);
        for (char c : buf) EXPECT_EQ(static_cast<unsigned char>(c), kGuard);
    }
}

}  // namespace
