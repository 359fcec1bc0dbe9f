// Byte-string helpers, number formatting and the lead-byte test.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ut_strlib.h"

namespace {

// The destination is filled with 'x' each time, so the untouched bytes show where the copy
// stopped. "abcde" with n of 8 gives five letters plus three zero bytes, and bytes 8 and 9 are
// left alone.
TEST(StrLib, StrncpyPadsOrLeavesUnterminated) {
    char dst[10];
    memset(dst, 'x', sizeof dst);
    aut_strncpy(dst, "abcde", 3);
    EXPECT_EQ(std::string(dst, 10), "abcxxxxxxx");  // 3 bytes, no terminator

    memset(dst, 'x', sizeof dst);
    aut_strncpy(dst, "abcde", 8);
    EXPECT_EQ(std::string(dst, 10), std::string("abcde\0\0\0xx", 10));

    memset(dst, 'x', sizeof dst);
    aut_strncpy(dst, "abcde", 5);  // exactly n bytes: still no terminator
    EXPECT_EQ(std::string(dst, 10), "abcdexxxxx");
}

TEST(StrLib, CopyAppendLength) {
    char buf[32];
    EXPECT_EQ(aut_strcpy(buf, "\xA4\xA2z"), buf);
    EXPECT_EQ(aut_strlen(buf), 3u);
    EXPECT_EQ(aut_strcat(buf, "12"), buf);
    EXPECT_STREQ(buf, "\xA4\xA2z12");
    aut_strcpy(buf, "");
    EXPECT_EQ(aut_strlen(buf), 0u);

    char m[6] = "abcde";
    // The fill value 0x1FF lands as 0xFF in each of the three bytes, and the bytes on either side
    // stay as they were.
    EXPECT_EQ(aut_memset(m + 1, 0x1FF, 3), m + 1);  // only the low byte of value
    EXPECT_EQ(std::string(m, 5),
              "a\xFF\xFF\xFF"
              "e");
    EXPECT_EQ(aut_memcpy(m, "XY", 2), m);
    EXPECT_EQ(std::string(m, 5),
              "XY\xFF\xFF"
              "e");
}

// The copy takes at most size - 1 bytes and always adds a terminator: "abcd" with size 4 gives
// "abc". The guard byte at buf[size] must stay 'G'.
TEST(StrLib, StrlcpyCutsAndAlwaysTerminates) {
    struct Case {
        const char* src;
        size_t size;
        std::string want;  // what dst holds; the guard byte after size stays 'G'
    } cases[] = {
        {"abc", 8, "abc"}, {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"abc", 1, ""}, {"", 3, ""},
    };
    for (const Case& c : cases) {
        char buf[10];
        std::memset(buf, 'G', sizeof buf);
        EXPECT_EQ(aut_strlcpy(buf, c.src, c.size), buf);
        EXPECT_EQ(std::string(buf), c.want);
        EXPECT_EQ(buf[c.size], 'G') << c.src << " " << c.size;
    }
    char untouched = 'G';
    // A size of 0 leaves even the first byte untouched.
    aut_strlcpy(&untouched, "abc", 0);
    EXPECT_EQ(untouched, 'G');
}

// Maps any comparison result to -1, 0 or 1, because only the sign of the result is checked.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// The case-insensitive column folds only letters. "ABC" and "abc" are equal there, but "[" and "{"
// differ by 0x20 like a letter pair, are not letters, and stay unequal.
TEST(StrLib, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        size_t n;
        int cmp, ncmp, nicmp;  // signs of aut_strcmp, aut_strncmp(n), aut_strnicmp(n)
    } cases[] = {
        {"abc", "abc", 3, 0, 0, 0},
        {"abc", "abd", 2, -1, 0, 0},
        {"abc", "abd", 3, -1, -1, -1},
        {"ab", "abc", 5, -1, -1, -1},
        {"ABC", "abc", 3, -1, -1, 0},
        {"abc", "ABD", 3, 1, 1, -1},
        {"\xA4\xA2", "a", 1, 1, 1, 1},  // bytes compare unsigned
        {"[", "{", 1, -1, -1, -1},      // only letters ignore case
        {"@", "`", 1, -1, -1, -1},
        {"\xC1", "\xE1", 1, -1, -1, -1},  // no case folding above ASCII
        {"a\0x", "a\0y", 3, 0, 0, 0},     // nothing compared past a terminator
        {"x", "y", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(aut_strcmp(c.a, c.b)), c.cmp);
        EXPECT_EQ(sign(aut_strncmp(c.a, c.b, c.n)), c.ncmp);
        EXPECT_EQ(sign(aut_strnicmp(c.a, c.b, c.n)), c.nicmp);
    }
}

TEST(StrLib, Itoa) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-12, "-12"},
        {30, "30"},
        {7, "7"},
        {-1, "-1"},
        {1000000000, "1000000000"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const Case& c : cases) {
        // The longest result, INT_MIN, takes 11 characters plus the terminator, so buf[12] is a
        // guard that must stay 'x'.
        char buf[13];
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(aut_itoa(c.value, buf), buf);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(buf[12], 'x') << "more than 12 bytes written";
    }
}

TEST(StrLib, IsKanjiOverEveryByte) {
    // Every byte above 0x80 counts as a lead byte; 0x00 to 0x80 do not.
    for (int c = 0; c < 256; c++) EXPECT_EQ(aut_iskanji((unsigned char)c), c > 0x80 ? 1 : 0) << c;
    EXPECT_EQ(aut_iskanji(0x8E), 1);  // half-width katakana prefix
}

TEST(StrLib, NumberInFullWidthDigits) {
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {30, "３０"},
        {0, "０"},
        {1234567890, "１２３４５６７８９０"},
        {-5, "－５"},
        {INT_MIN, "－２１４７４８３６４８"},
    };
    for (const Case& c : cases) {
        char buf[32];
        memset(buf, 'x', sizeof buf);
        cnvNoToZenstr(buf, c.number);
        EXPECT_STREQ(buf, c.text);
        // Each full-width digit or minus takes two bytes, so 30 gives four bytes and a terminator.
        // The byte right after the terminator must still be 'x'.
        EXPECT_EQ(buf[strlen(c.text) + 1], 'x');
    }
    char buf[8];
    cnvNoToZenstr(buf, 30);
    // An 8-byte buffer holds the five bytes of 30. The raw bytes are compared so the check does
    // not depend on how the source literal was encoded.
    EXPECT_EQ(std::string(buf), "\xA3\xB3\xA3\xB0");
}

}  // namespace
