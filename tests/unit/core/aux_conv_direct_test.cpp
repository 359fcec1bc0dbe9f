// The link text converts in one step between EUC-JP-MS and
// UCS-2 (and ASCII without iconv). It must give what the way through UTF-8
// gives: the same bytes for everything that converts, and for everything that
// does not the same result, errno and output as far as it got.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aux_conv.h"
#include "style_file.h"

namespace {

std::string Units(const std::vector<uint16_t>& units) {
    return std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size());
}

struct Outcome {
    int result;
    int err;
    std::string out;  // what lies before the output position
    size_t left;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.result == b.result && a.err == b.err && a.out == b.out && a.left == b.left;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "result " << o.result << " errno " << o.err << " left " << o.left << " out";
    for (unsigned char c : o.out) os << ' ' << std::hex << static_cast<int>(c) << std::dec;
    return os;
}

// to: EUC-JP-MS text -> UCS-2; direct: the converters in use, else the way
// through UTF-8 alone.
Outcome Convert(bool to, bool direct, const std::string& in, size_t space) {
    std::string buf(space + 1, '\x55');
    char* p = &buf[0];
    size_t left = space;
    errno = 0;
    int r;
    if (direct) {
        r = to ? IIimpConvertToUTF16(in.data(), in.size(), &p, &left)
               : IIimpConvertFromUTF16(in.data(), in.size(), &p, &left);
    } else {
        r = aux_conv_via_utf8(to ? 1 : 0, in.data(), in.size(), &p, &left);
    }
    Outcome o = {r, r == 0 ? 0 : errno,
                 std::string(buf.data(), static_cast<size_t>(p - buf.data())), left};
    EXPECT_EQ(static_cast<size_t>(p - buf.data()), space - left);
    EXPECT_EQ(buf[space], '\x55') << "written past the output space";
    return o;
}

// Space enough for either direction.
size_t Roomy(bool to, const std::string& in) {
    return to ? 2 * in.size() + 2 : in.size() / 2 * AUX_LINK_MAX_CHAR + 1;
}

class DirectConv : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        saved_ = setlocale(LC_ALL, nullptr);
        have_locale_ = setlocale(LC_ALL, "ja_JP.eucJP") != nullptr;
        aux_conv_close();
    }
    static void TearDownTestSuite() {
        aux_conv_close();
        setlocale(LC_ALL, saved_.c_str());
    }
    void SetUp() override {
        ASSERT_TRUE(have_locale_) << "locale ja_JP.eucJP is missing";
        // Otherwise every comparison below would compare a path with itself.
        ASSERT_EQ(aux_conv_is_direct(1), 1);
        ASSERT_EQ(aux_conv_is_direct(0), 1);
    }

    static void Same(bool to, const std::string& in, size_t space) {
        Outcome direct = Convert(to, true, in, space);
        Outcome utf8 = Convert(to, false, in, space);
        EXPECT_EQ(direct, utf8) << (to ? "to UCS-2, " : "from UCS-2, ") << in.size()
                                << " bytes in, space " << space;
    }

    static std::string saved_;
    static bool have_locale_;
};
std::string DirectConv::saved_;
bool DirectConv::have_locale_ = false;

// Texts that convert: the shipped style names and the corners of EUC-JP-MS.
std::vector<std::string> Convertible() {
    std::vector<std::string> t;
    for (int i = 0; i < STD_STYLE_COUNT; i++) t.push_back(std_Style[i].name);
    t.push_back("ｶﾀｶﾅ ﾃﾞｽ｡");                      // half-width katakana (0x8E)
    t.push_back("\x8F\xB0\xA1\x8F\xB0\xA2");       // JIS X 0212 kanji (0x8F)
    t.push_back("\x8F\xF3\xF3\x8F\xF4\xA1");       // IBM extensions, 3-byte form
    t.push_back("\x8F\xA2\xB7~\xA1\xC1\xA1\xDD");  // the characters EUC-JP-MS maps its own way
    t.push_back("\xF5\xA1\x8F\xF5\xA1");           // user-defined area
    t.push_back("①㈱ⅰ≒∵ｱ\x8F\xB0\xA1ア/u/x.sty");
    std::string ascii;
    for (int c = 0; c < 0x80; c++) ascii += static_cast<char>(c);
    t.push_back(ascii);         // every ASCII byte, NUL, 0x5C and 0x7E too
    t.push_back(ascii + "ア");  // the same with one kana at the end
    t.push_back("ア" + ascii);  // and at the start
    // Long enough to take the way through UTF-8 over several chunks.
    std::string table;
    for (int i = 0; i < 2000; i++) table += (i % 7 == 0) ? "Ⅲｱ\x8F\xB0\xA1" : "key=value\\~ ";
    t.push_back(table);
    t.push_back("");
    return t;
}

// Texts that do not.
std::vector<std::string> NotConvertible() {
    return {"bad\xFF",
            "\xA4",
            "ab\x8F\xB0",
            "\x8E",
            "\xA1\x41",
            "\x8F\xA1\xA1",
            std::string(5000, 'a') + "\xFF" + "ア"};
}

TEST_F(DirectConv, ConvertibleTextGivesTheSameBytesBothWays) {
    for (const std::string& text : Convertible()) {
        Outcome to = Convert(true, true, text, Roomy(true, text));
        ASSERT_EQ(to.result, 0) << text;
        EXPECT_EQ(to, Convert(true, false, text, Roomy(true, text))) << text;
        Outcome back = Convert(false, true, to.out, Roomy(false, to.out));
        ASSERT_EQ(back.result, 0) << text;
        EXPECT_EQ(back, Convert(false, false, to.out, Roomy(false, to.out))) << text;
    }
    // The style names come back as they went.
    for (int i = 0; i < STD_STYLE_COUNT; i++) {
        std::string name = std_Style[i].name;
        Outcome to = Convert(true, true, name, Roomy(true, name));
        EXPECT_EQ(Convert(false, true, to.out, Roomy(false, to.out)).out, name);
    }
}

TEST_F(DirectConv, RowThirteenAndAsciiGiveTheirCodePoints) {
    Outcome o = Convert(true, true, "Ⅲ\\~\x01", 8);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.out, Units({0x2162, 0x5C, 0x7E, 0x01}));
    o = Convert(false, true, Units({0x41, 0x5C, 0x7E, 0x00, 0x7F}), 5);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.out, std::string("A\\~\0\x7F", 5));
}

TEST_F(DirectConv, EveryCodeOfEucJpMsConvertsAsThroughUtf8) {
    std::vector<std::string> codes;
    for (int a = 0xA1; a <= 0xFE; a++) {
        codes.push_back(std::string(1, static_cast<char>(0x8E)) + static_cast<char>(a));
        for (int b = 0xA1; b <= 0xFE; b++) {
            std::string two = {static_cast<char>(a), static_cast<char>(b)};
            codes.push_back(two);
            codes.push_back("\x8F" + two);
        }
    }
    int converted = 0;
    for (const std::string& code : codes) {
        Outcome direct = Convert(true, true, code, 8);
        ASSERT_EQ(direct, Convert(true, false, code, 8))
            << std::hex
            << (static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]));
        converted += direct.result == 0;
    }
    // Far from all of them are holes.
    EXPECT_GT(converted, 10000);
}

TEST_F(DirectConv, EveryUcs2UnitConvertsAsThroughUtf8) {
    int converted = 0;
    for (uint32_t u = 0; u <= 0xFFFF; u++) {
        std::string in = Units({static_cast<uint16_t>(u)});
        Outcome direct = Convert(false, true, in, 4);
        ASSERT_EQ(direct, Convert(false, false, in, 4)) << std::hex << u;
        converted += direct.result == 0;
    }
    EXPECT_GT(converted, 10000);
}

TEST_F(DirectConv, TextThatFailsFailsTheSameWay) {
    for (const std::string& text : NotConvertible()) {
        Outcome direct = Convert(true, true, text, Roomy(true, text));
        EXPECT_EQ(direct.result, -1) << text;
        EXPECT_EQ(direct, Convert(true, false, text, Roomy(true, text))) << text;
    }
    // Thai, a lone surrogate, the euro sign, an odd byte count: none has an
    // EUC-JP form; ASCII before them is kept as far as it got.
    const std::vector<std::string> bad = {Units({0x41, 0x0E01}), Units({0x41, 0xD800}),
                                          Units({0x41, 0x42, 0x20AC}), Units({0x41, 0x42}) + "c",
                                          Units({0x30A2, 0x0E01})};
    for (const std::string& ucs2 : bad) {
        Outcome direct = Convert(false, true, ucs2, Roomy(false, ucs2));
        EXPECT_EQ(direct.result, -1);
        EXPECT_FALSE(direct.out.empty());
        EXPECT_EQ(direct, Convert(false, false, ucs2, Roomy(false, ucs2)));
    }
}

// Every output space from none to enough: E2BIG (and what fitted) must come
// out as it does through UTF-8, ASCII-only text included.
TEST_F(DirectConv, EveryOutputSpaceEndsTheSameWay) {
    const std::vector<std::string> texts = {"abcdef", "aｱbⅢc\x8F\xB0\xA1", "ab\xFF", "ア\xA4"};
    for (const std::string& text : texts) {
        for (size_t space = 0; space <= Roomy(true, text); space++) Same(true, text, space);
        Outcome ucs2 = Convert(true, false, text, Roomy(true, text));
        for (size_t space = 0; space <= Roomy(false, ucs2.out); space++) {
            Same(false, ucs2.out, space);
        }
    }
}

TEST_F(DirectConv, InputPositionMovesToTheEnd) {
    std::string text = "aアb";
    const char* from = text.data();
    size_t from_left = text.size();
    char buf[16];
    char* p = buf;
    size_t left = sizeof buf;
    ASSERT_EQ(mb_utf16(&from, &from_left, &p, &left), 0);
    EXPECT_EQ(from, text.data() + text.size());
    EXPECT_EQ(from_left, 0u);
    std::string ucs2(buf, static_cast<size_t>(p - buf));
    from = ucs2.data();
    from_left = ucs2.size();
    p = buf;
    left = sizeof buf;
    ASSERT_EQ(utf16_mb(&from, &from_left, &p, &left), 0);
    EXPECT_EQ(from, ucs2.data() + ucs2.size());
    EXPECT_EQ(from_left, 0u);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(p - buf)), text);
}

// The link text is the program's EUC-JP whatever the locale: a UTF-8 or C
// locale converts the same bytes the same way, in one step.
TEST_F(DirectConv, EveryLocaleConvertsEucJpMs) {
    const std::string name = "WXⅢ";  // NEC row 13, lost by plain EUC-JP
    const std::string ucs2 = Units({'W', 'X', 0x2162});
    for (const char* locale : {"ja_JP.UTF-8", "C.UTF-8", "C"}) {
        if (!setlocale(LC_ALL, locale)) continue;
        aux_conv_close();
        EXPECT_EQ(aux_conv_is_direct(1), 1) << locale;
        EXPECT_EQ(aux_conv_is_direct(0), 1) << locale;
        Outcome to = Convert(true, true, name, 16);
        ASSERT_EQ(to.result, 0) << locale;
        EXPECT_EQ(to.out, ucs2) << locale;
        Outcome back = Convert(false, true, ucs2, 16);
        ASSERT_EQ(back.result, 0) << locale;
        EXPECT_EQ(back.out, name) << locale;
        // UTF-8 bytes are not the program's text and do not convert as such.
        EXPECT_NE(Convert(true, true, u8"\u2162", 16).out, Units({0x2162})) << locale;
    }
    setlocale(LC_ALL, "ja_JP.eucJP");
    aux_conv_close();
    EXPECT_EQ(aux_conv_is_direct(1), 1);
}

}  // namespace
