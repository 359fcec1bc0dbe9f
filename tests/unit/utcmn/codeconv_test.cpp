// JIS/EUC/Shift_JIS arithmetic and the half-width <-> full-width conversions.
// Expected full-width text comes from literals (the compiler turns them into
// EUC-JP), not from the converter's own tables.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <string>
#include <vector>

#include "ut_codeconv.h"

namespace {

std::string hk(int mode, const std::string& src) {
    std::vector<char> dst(2 * src.size() + 1, '\x55');
    int n = hkcvt(mode, src.data(), (int)src.size(), dst.data());
    EXPECT_GE(n, 0);
    EXPECT_LE((size_t)n, 2 * src.size());
    EXPECT_EQ(dst[2 * src.size()], '\x55') << "wrote past 2 * len";
    return std::string(dst.data(), n);
}

// Z2H on an input held in a buffer of exactly its size, so a sanitizer build
// sees any read past the terminator.
std::string z2h(const std::string& src) {
    std::vector<char> in(src.begin(), src.end());
    in.push_back(0);
    in.shrink_to_fit();
    std::vector<char> out(2 * src.size() + 1);
    int n = Z2H(in.data(), out.data());
    EXPECT_EQ((size_t)n, std::string(out.data()).size()) << "result is not the stored length";
    return std::string(out.data(), n);
}

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back((char)c);
    return s;
}

std::string sjis_bytes(unsigned short sjis) {
    return bytes({sjis >> 8, sjis & 0xFF});
}

// JIS X 0201 bytes of an EUC-JP half-width literal (each character 0x8E xx).
std::string x0201(const std::string& euc) {
    std::string out;
    for (size_t i = 0; i + 1 < euc.size(); i += 2) {
        EXPECT_EQ((unsigned char)euc[i], 0x8E) << "not a half-width literal";
        out.push_back(euc[i + 1]);
    }
    return out;
}

// Splits an EUC-JP full-width literal into its two-byte characters.
std::vector<std::string> chars2(const std::string& euc) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < euc.size(); i += 2) out.push_back(euc.substr(i, 2));
    return out;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
}

const char kNoForm[] = "\x80\x7F";  // full-width result of a byte without one

// The half-width bytes 0xA1-0xDF in order, and their full-width forms.
const char kHalfKana[] = "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
const char kKatakana[] =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
const char kHiragana[] =
    "。「」、・をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてとなにぬねの"
    "はひふへほまみむめもやゆよらりるれろわん゛゜";

// Kana with a voiced or semi-voiced mark, as pairs of half-width bytes.
const char kHalfVoiced[] = "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ";
const char kKataVoiced[] = "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ";
const char kHiraVoiced[] = "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";

// ASCII 0x20-0x7E and their full-width forms.
const char kWideAscii[] =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
    "｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";

// Former kana bytes 0xE0-0xE4, which have no half-width character of their own.
struct FormerKana {
    int byte;
    const char* kata;
    const char* hira;
};
const FormerKana kFormer[] = {
    {0xE0, "ヰ", "ゐ"}, {0xE1, "ヱ", "ゑ"}, {0xE2, "ヵ", "ヵ"},
    {0xE3, "ヶ", "ヶ"}, {0xE4, "ヮ", "ゎ"},
};

// Expected full-width text of every single byte 1-255 in one mode.
std::map<int, std::string> single_table(int mode) {
    std::map<int, std::string> t;
    std::string half = x0201(kHalfKana);
    std::vector<std::string> full = chars2(mode == 0 ? kKatakana : kHiragana);
    EXPECT_EQ(half.size(), full.size());
    for (size_t i = 0; i < half.size() && i < full.size(); i++) t[(unsigned char)half[i]] = full[i];
    std::vector<std::string> wide = chars2(kWideAscii);
    EXPECT_EQ(wide.size(), 0x7Fu - 0x20u);
    for (int c = 0x20; c < 0x7F && (size_t)(c - 0x20) < wide.size(); c++) t[c] = wide[c - 0x20];
    for (const FormerKana& f : kFormer) t[f.byte] = mode == 0 ? f.kata : f.hira;
    for (int c = 1; c < 256; c++)
        if (!t.count(c)) t[c] = kNoForm;
    return t;
}

// Expected full-width text of each voiced/semi-voiced half-width pair.
std::map<std::string, std::string> pair_table(int mode) {
    std::map<std::string, std::string> t;
    std::string half = x0201(kHalfVoiced);
    std::vector<std::string> full = chars2(mode == 0 ? kKataVoiced : kHiraVoiced);
    EXPECT_EQ(half.size(), 2 * full.size());
    for (size_t i = 0; i < full.size() && 2 * i + 1 < half.size(); i++)
        t[half.substr(2 * i, 2)] = full[i];
    if (mode == 0) t[x0201("ｳﾞ")] = "ヴ";  // paired in katakana mode only
    return t;
}

TEST(CodeArithmetic, ByteSwapAndEuc) {
    EXPECT_EQ(chg_hi_low(0xA4A2), 0xA2A4);
    EXPECT_EQ(chg_hi_low(0x12345678), 0x7856);  // only the low 16 bits
    EXPECT_EQ(jiseuc2(0x2422), 0xA4A2);
    EXPECT_EQ(jiseuc2(0xFFFF), 0x807F);  // wraps modulo 0x10000
    EXPECT_EQ(jissft2(0x2422), 0x82A0);
    EXPECT_EQ(mconve(0x82A0), 0x2422);
    EXPECT_EQ(eucsjis2(0xA5AC), 0x834B);
    EXPECT_EQ(eucsjis2(0x2422), 0x82A0);  // the high bits are masked first
}

// Shift_JIS arithmetic against glibc's own EUC-JP and Shift_JIS converters over
// every JIS X 0208 character both of them know.
TEST(CodeArithmetic, MatchesIconvOverJisPlane) {
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(cd, (iconv_t)-1);
    int compared = 0;
    for (int r = 0x21; r <= 0x7E; r++) {
        for (int c = 0x21; c <= 0x7E; c++) {
            unsigned short jis = (unsigned short)(r << 8 | c);
            char in[2] = {(char)(r | 0x80), (char)(c | 0x80)};
            char out[4];
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || op - out != 2) continue;
            unsigned short want =
                (unsigned short)((unsigned char)out[0] << 8 | (unsigned char)out[1]);
            ASSERT_EQ(eucsjis2(jiseuc2(jis)), want) << std::hex << jis;
            ASSERT_EQ(jissft2(jis), want) << std::hex << jis;
            ASSERT_EQ(mconve(want), jis) << std::hex << jis;
            compared++;
        }
    }
    iconv_close(cd);
    EXPECT_GT(compared, 6000);  // the JIS X 0208 plane holds 6,879 characters
}

TEST(HalfToFull, Examples) {
    EXPECT_EQ(hk(1, "\xB6\xDE"), "\xA4\xAC");  // ｶﾞ -> が
    EXPECT_EQ(hk(0, "\xB6\xDE"), "\xA5\xAC");  // ｶﾞ -> ガ
    EXPECT_EQ(hk(0, "\xB3\xDE"), "\xA5\xF4");  // ｳﾞ -> ヴ
    EXPECT_EQ(hk(1, "\xB1"), "\xA4\xA2");      // ｱ -> あ
    EXPECT_EQ(hk(1, "A"), "\xA3\xC1");         // A -> Ａ
    EXPECT_EQ(hk(0, " \\~-"), "\xA1\xA1\xA1\xEF\xA1\xB1\xA1\xDD");
    EXPECT_EQ(hk(0, "\x01"), kNoForm);
}

TEST(HalfToFull, EverySingleByteBothModes) {
    for (int mode = 0; mode <= 1; mode++) {
        std::map<int, std::string> want = single_table(mode);
        for (int c = 1; c < 256; c++)
            EXPECT_EQ(hk(mode, std::string(1, (char)c)), want[c])
                << "mode " << mode << " byte 0x" << std::hex << c;
    }
}

// Every byte followed by each mark: a known pair gives one character, any
// other combination the two bytes converted one by one.
TEST(HalfToFull, EveryVoicedAndSemiVoicedPair) {
    for (int mode = 0; mode <= 1; mode++) {
        std::map<int, std::string> single = single_table(mode);
        std::map<std::string, std::string> pairs = pair_table(mode);
        int paired = 0;
        for (int c = 1; c < 256; c++) {
            for (int mark : {0xDE, 0xDF}) {
                std::string src = bytes({c, mark});
                auto it = pairs.find(src);
                std::string want = it != pairs.end() ? it->second : single[c] + single[mark];
                paired += it != pairs.end();
                EXPECT_EQ(hk(mode, src), want)
                    << "mode " << mode << " 0x" << std::hex << c << " 0x" << mark;
            }
        }
        EXPECT_EQ(paired, mode == 0 ? 26 : 25);
    }
    EXPECT_EQ(hk(1, "\xB3\xDE"), "う゛");
}

TEST(HalfToFull, LengthAndTerminator) {
    // The mark just past len is not looked at.
    EXPECT_EQ(hkcvt(0, "\xB6\xDE", 1, std::vector<char>(4).data()), 2);
    EXPECT_EQ(hk(0, std::string("\xB6\xDE", 1)), "カ");
    // Conversion stops at a 0 byte inside len.
    EXPECT_EQ(hk(0, std::string("a\0b", 3)), "ａ");
    EXPECT_EQ(hk(1, ""), "");
    EXPECT_EQ(hk(0, "1-9"), "１－９");
}

TEST(HalfToFull, KconveOrders) {
    EXPECT_EQ(kconve(0xDEB6), 0x252C);  // katakana order: ガ
    EXPECT_EQ(kconve(0xB6DE), 0x242C);  // hiragana order: が
    EXPECT_EQ(kconve(0xE220), 0x2575);  // ヵ stays katakana in hiragana order
    EXPECT_EQ(kconve(0x2041), 0x2341);
    EXPECT_EQ(kconve(0x4120), 0x2341);  // found after the swap, not a kana row
    EXPECT_EQ(kconve(0xDE41), 0xFFFF);
    EXPECT_EQ(kconve(0x2000), 0xFFFF);
}

TEST(FullToHalf, Examples) {
    EXPECT_EQ(z2h("\x83\x4B"), "\xB6\xDE");  // ガ
    EXPECT_EQ(z2h("\x82\x60"), "a");         // Ａ
    EXPECT_EQ(z2h("\x8A\xBF"), "\xFF\xFF");  // 漢
    EXPECT_EQ(z2h("ABC\x83\x4B"
                  "1\x82\xA0Z"),
              "abc\xB6\xDE"
              "1\xB1z");
    EXPECT_EQ(z2h(""), "");
}

TEST(FullToHalf, EverySingleByte) {
    for (int c = 1; c <= 0x80; c++)
        EXPECT_EQ(z2h(std::string(1, (char)c)), std::string(1, lower((char)c))) << std::hex << c;
}

// A lead byte right before the terminator has no second byte: it yields the
// no-half-width mark and the conversion ends at the terminator.
TEST(FullToHalf, LeadByteBeforeTerminator) {
    for (int c = 0x81; c <= 0xFF; c++) {
        EXPECT_EQ(z2h(std::string(1, (char)c)), "\xFF\xFF") << std::hex << c;
        EXPECT_EQ(z2h(bytes({'A', 0x83, 0x4B, c})), "a\xB6\xDE\xFF\xFF") << std::hex << c;
    }
}

TEST(FullToHalf, EveryCharacterOfRowsOneToEight) {
    // Half-width form of each full-width character, from the same literal
    // tables as above.
    std::map<std::string, std::string> want;
    for (const char* full : {kKatakana, kHiragana}) {
        std::string half = x0201(kHalfKana);
        std::vector<std::string> f = chars2(full);
        for (size_t i = 0; i < f.size() && i < half.size(); i++) want[f[i]] = half.substr(i, 1);
    }
    for (const char* full : {kKataVoiced, kHiraVoiced}) {
        std::string half = x0201(kHalfVoiced);
        std::vector<std::string> f = chars2(full);
        for (size_t i = 0; i < f.size(); i++) want[f[i]] = half.substr(2 * i, 2);
    }
    std::vector<std::string> wide = chars2(kWideAscii);
    for (size_t i = 0; i < wide.size(); i++)
        want[wide[i]] = std::string(1, lower((char)(0x20 + i)));
    for (const FormerKana& f : kFormer) {
        want[f.kata] = std::string(1, (char)f.byte);
        want[f.hira] = std::string(1, (char)f.byte);
    }
    want["ヴ"] = "\xB3\xDE";
    // Row 4 is looked up by cell like row 5, so its three unassigned cells
    // after ん take the forms of ヴ ヵ ヶ.
    want["\xA4\xF4"] = "\xB3\xDE";
    want["\xA4\xF5"] = "\xE2";
    want["\xA4\xF6"] = "\xE3";

    int converted = 0;
    for (int r = 0x21; r <= 0x28; r++) {
        for (int c = 0x21; c <= 0x7E; c++) {
            std::string euc = bytes({r | 0x80, c | 0x80});
            auto it = want.find(euc);
            std::string expect = it != want.end() ? it->second : "\xFF\xFF";
            converted += it != want.end();
            EXPECT_EQ(z2h(sjis_bytes(jissft2((unsigned short)(r << 8 | c)))), expect)
                << std::hex << "JIS 0x" << (r << 8 | c);
        }
    }
    EXPECT_EQ(converted, (int)want.size());
}

// Whatever hkcvt gives a full-width form comes back through Z2H as the same
// half-width bytes (letters lower-cased).
TEST(FullToHalf, RoundTripsHalfToFullToHalf) {
    int checked = 0;
    for (int mode = 0; mode <= 1; mode++) {
        for (int c = 1; c < 256; c++) {
            for (const std::string& in :
                 {std::string(1, (char)c), bytes({c, 0xDE}), bytes({c, 0xDF})}) {
                std::string full = hk(mode, in);
                std::string sjis;
                bool all_converted = true;
                for (size_t i = 0; i + 1 < full.size(); i += 2) {
                    if (full.compare(i, 2, kNoForm) == 0) all_converted = false;
                    unsigned short euc =
                        (unsigned short)((unsigned char)full[i] << 8 | (unsigned char)full[i + 1]);
                    sjis += sjis_bytes(eucsjis2(euc));
                }
                if (!all_converted) continue;
                std::string expect;
                for (char ch : in) expect += lower(ch);
                EXPECT_EQ(z2h(sjis), expect) << "mode " << mode << " input 0x" << std::hex << c;
                checked++;
            }
        }
    }
    EXPECT_GT(checked, 2 * (95 + 68));  // at least every printable and kana byte alone
}

TEST(FullToHalf, HelperFunctions) {
    unsigned short code = 0x2574;
    sconve(&code);
    EXPECT_EQ(code, 0xDEB3);
    code = 0x2451;  // ぱ
    sconve(&code);
    EXPECT_EQ(code, 0xDFCA);
    code = 0x2500;  // no cell 0 even though a table ends in a zero pair
    sconve(&code);
    EXPECT_EQ(code, 0xFFFF);
    code = 0x2340;  // row 3 outside digits and letters
    sconve(&code);
    EXPECT_EQ(code, 0xFFFF);

    char s[] = "AB[\xC1Z";
    conve_lower_ank(s, 1);
    EXPECT_STREQ(s, "aB[\xC1Z");
    conve_lower_ank(s, 10);  // stops at the terminator
    EXPECT_STREQ(s, "ab[\xC1z");
}

}  // namespace
